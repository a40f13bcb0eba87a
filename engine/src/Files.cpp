#include "orvane/engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"

namespace Orvane::Files {
namespace {
std::string g_dataFolder = ".";
std::string g_assetsFolder = "assets";

bool WriteFd(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

std::optional<std::string> ReadAllText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return out;
}

bool WriteAllText(const std::string& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

namespace {
constexpr std::string_view kTemporaryMark = ".tmp-";

// "<path>.tmp-<pid>-<16 hex digits>": the process id tells a leftover from a live writer's file,
// the random part keeps writers of one process (and reused ids) apart.
std::string TemporaryName(const std::string& path) {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    static std::atomic<std::uint64_t> counter{0};
    // splitmix64 of the seed and a counter: distinct within the process, unpredictable across.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1, std::memory_order_relaxed) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(z));
    std::string name = path;
    name += kTemporaryMark;
    name += std::to_string(static_cast<long>(::getpid()));
    name += '-';
    name += random;
    return name;
}

// Creates a new temporary beside path (never opening an existing file); -1 when none can be made.
int CreateTemporary(const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = TemporaryName(path);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The writer's process id when name is one of path's temporaries ("<file>.tmp-<pid>-<hex>").
std::optional<long> TemporaryOwner(std::string_view name, std::string_view file) {
    if (name.size() <= file.size() + kTemporaryMark.size() || name.substr(0, file.size()) != file ||
        name.substr(file.size(), kTemporaryMark.size()) != kTemporaryMark)
        return std::nullopt;
    std::string_view rest = name.substr(file.size() + kTemporaryMark.size());
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') return std::nullopt;
    std::string_view random(end + 1, static_cast<std::size_t>(rest.data() + rest.size() - (end + 1)));
    if (random.empty() || random.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
    return pid;
}

bool ProcessIsAlive(long pid) {
    if (pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;  // EPERM: alive, someone else's
}
}  // namespace

namespace {
// Drops replaced files on a thread of its own. Removing the last name of a file of a few hundred
// kilobytes releases its blocks in the file system's journal, which costs about as much as the
// rest of a replace; the caller of a save need not wait for it.
class Releaser {
public:
    ~Releaser() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Release(std::string name) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(name));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping, and everything is released
            std::string name = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            lock.unlock();
            ::unlink(name.c_str());
            lock.lock();
            busy_ = false;
            if (pending_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::string> pending_;
    bool busy_ = false, stopping_ = false;
    std::thread thread_;
};

Releaser& Released() {
    static Releaser releaser;
    return releaser;
}
}  // namespace

bool ReplaceAtomically(const std::string& path, std::string_view text) {
    std::string tmp;
    int fd = CreateTemporary(path, tmp);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // The previous file keeps a second name (one of our temporaries, so a kill leaves nothing a
    // later start does not tidy) until the rename is durable; then the rename drops only a name,
    // and the file itself goes on the releasing thread. Without hard links it goes with the rename.
    std::string previous;
    if (ok) {
        previous = TemporaryName(path);
        if (::link(path.c_str(), previous.c_str()) != 0) previous.clear();
    }
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (!previous.empty()) ::unlink(previous.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (!previous.empty()) Released().Release(std::move(previous));
    return true;
}

void WaitForReleasedFiles() { Released().Wait(); }

std::size_t RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string file = target.filename().string();
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const long self = static_cast<long>(::getpid());
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
        // The single fixed name older builds wrote through has no owner to ask.
        bool stale = name == file + ".tmp";
        if (!stale) {
            std::optional<long> owner = TemporaryOwner(name, file);
            // This process has no replace of the file under way while it tidies up.
            stale = owner && (*owner == self || !ProcessIsAlive(*owner));
        }
        if (stale && ::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool Remove(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

const std::string& DataFolder() { return g_dataFolder; }
void SetDataFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_dataFolder = std::move(path);
}

const std::string& AssetsFolder() { return g_assetsFolder; }
void SetAssetsFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_assetsFolder = std::move(path);
}

std::string AssetPath(std::string_view relativePath) {
    std::string p = g_assetsFolder;
    p += '/';
    p += relativePath;
    return p;
}

bool AssetExists(std::string_view relativePath) { return Platform::AssetFileExists(AssetPath(relativePath)); }

std::optional<std::string> ReadAsset(std::string_view relativePath) {
    return Platform::ReadAssetFile(AssetPath(relativePath));
}

}  // namespace Orvane::Files
