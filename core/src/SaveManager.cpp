#include "orvane/core/SaveManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "orvane/core/Utilities.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

namespace {
constexpr const char* kTag = "SaveManager";
}

ISaveable::~ISaveable() {
    if (*registeredWith_) (*registeredWith_)->Unregister(*this);
}

SaveManager::~SaveManager() {
    for (ISaveable* s : state_->saveables) *s->registeredWith_ = nullptr;
}

void SaveManager::Register(ISaveable& saveable) {
    if (*saveable.registeredWith_ && *saveable.registeredWith_ != this)
        (*saveable.registeredWith_)->Unregister(saveable);
    *saveable.registeredWith_ = this;
    state_->saveables.push_back(&saveable);
}

void SaveManager::Unregister(ISaveable& saveable) {
    std::erase(state_->saveables, &saveable);
    *saveable.registeredWith_ = nullptr;
}

std::string SaveManager::SaveFilePath() { return Files::DataFolder() + "/save.txt"; }

namespace {
// One code point's UTF-16 units XORed with the mask, appended as UTF-8. A unit the XOR moves into
// the surrogate range (only with a key that breaks the rule) becomes U+FFFD.
void AppendScrambled(const char16_t* units, std::size_t count, char16_t mask, std::string& out) {
    const char16_t scrambled[2] = {static_cast<char16_t>(units[0] ^ mask),
                                   count > 1 ? static_cast<char16_t>(units[1] ^ mask) : u'\0'};
    Utilities::AppendUtf8(std::u16string_view(scrambled, count), out);
}

// The scramble into a new string, for text whose bytes do not map one to one (invalid UTF-8, or a
// key that moves characters across UTF-8 lengths).
std::string ScrambleCopy(std::string_view text, char16_t mask) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    Utilities::ForEachUtf16Unit(
        text, [&](const char16_t* units, std::size_t count) { AppendScrambled(units, count, mask, out); });
    return out;
}

// The largest double of either sign, which reads as beyond the range of every key.
constexpr std::string_view kBeyondRange = "1.7976931348623157e308";
constexpr std::string_view kBelowRange = "-1.7976931348623157e308";

bool StartsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }
bool InNumber(char c) { return StartsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// The reader refuses a text with a number a double cannot hold (1e400). In a save that is one
// value beyond the range of its key: each such number becomes the largest double of its sign, for
// the participant's rules for values out of range, and the rest of the save reads as written.
// True when a number was replaced. Outside strings only letters, punctuation and numbers occur,
// so a number is a run of number characters that starts with a digit or a minus sign.
bool HoldNumbersBeyondRange(std::string& text) {
    std::string out;
    bool replaced = false;
    const std::size_t n = text.size();
    std::size_t copied = 0;
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (!StartsNumber(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && InNumber(text[end])) ++end;
        const std::string_view token = std::string_view(text).substr(i, end - i);
        if (Json::ReadNumber(token).length == 0 &&
            std::isinf(Json::ReadOutOfRange(token.data(), token.data() + token.size()))) {
            out.append(text, copied, i - copied);
            out += c == '-' ? kBelowRange : kBeyondRange;
            copied = end;
            replaced = true;
        }
        i = end;
    }
    if (!replaced) return false;
    out.append(text, copied, std::string::npos);
    text = std::move(out);
    return true;
}

// A part read from the file, as JSON text again: numbers in their shortest exact form.
void AppendNodeText(const JsonNode& node, std::string& out) {
    if (node.IsObject()) {
        out += '{';
        for (auto [name, value] : node.Members()) {
            if (out.back() != '{') out += ',';
            Utilities::AppendJsonQuoted(name, out);
            out += ':';
            AppendNodeText(value, out);
        }
        out += '}';
    } else if (node.IsArray()) {
        out += '[';
        for (JsonNode element : node.Elements()) {
            if (out.back() != '[') out += ',';
            AppendNodeText(element, out);
        }
        out += ']';
    } else if (node.IsString()) {
        Utilities::AppendJsonQuoted(node.AsString(), out);
    } else if (node.IsBool()) {
        out += node.AsBool() ? "true" : "false";
    } else if (node.IsNumber()) {
        if (node.IsUnsigned() || node.IsInteger()) {
            char digits[24];
            const std::to_chars_result r = node.IsUnsigned()
                                               ? std::to_chars(digits, digits + sizeof digits, node.AsExactUInt64())
                                               : std::to_chars(digits, digits + sizeof digits, node.AsExactInt64());
            out.append(digits, r.ptr);
        } else {
            Utilities::AppendShortest(node.AsDouble(), out);
        }
    } else {
        out += "null";
    }
}
}  // namespace

void SaveManager::EncryptDecryptInPlace(std::string& text, std::int32_t key) {
    const auto mask = static_cast<char16_t>(static_cast<std::uint32_t>(key) & 0xFFFFu);
    if (mask >= 0x80) {
        // Such a key moves characters across UTF-8 lengths (and breaks the surrogate rule).
        text = ScrambleCopy(text, mask);
        return;
    }
    // Below 0x80 the XOR changes only the low 7 bits of each code unit, so every character keeps
    // its UTF-8 length and the bytes can be replaced where they are. ASCII, nearly all of a save
    // text, is XORed eight bytes at a time.
    const std::uint64_t wordMask = 0x0101010101010101ull * mask;
    char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::string units;  // one character's bytes: within the short-string buffer, no allocation
    while (i < n) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            word ^= wordMask;
            std::memcpy(p + i, &word, 8);
        }
        if (i >= n) break;
        auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            p[i] = static_cast<char>(c ^ mask);
            ++i;
            continue;
        }
        std::size_t length = 1;
        Utilities::detail::DecodeUtf8(text, i, length);
        units.clear();
        Utilities::ForEachUtf16Unit(
            std::string_view(text).substr(i, length),
            [&](const char16_t* u, std::size_t count) { AppendScrambled(u, count, mask, units); });
        if (units.size() != length) {
            // Invalid UTF-8 here: a replacement character is longer than the bytes it stands for.
            text.replace(i, std::string::npos, ScrambleCopy(std::string_view(text).substr(i), mask));
            return;
        }
        std::memcpy(p + i, units.data(), length);
        i += length;
    }
}

std::string SaveManager::EncryptDecrypt(std::string_view inText, std::int32_t key) {
    std::string out(inText);
    EncryptDecryptInPlace(out, key);
    return out;
}

void SaveManager::ReadFile() {
    if (state_->loadedSave || state_->unreadable) return;
    const std::string path = SaveFilePath();
    if (!Files::Exists(path)) return;  // first run; looked for again next time
    std::optional<std::string> raw = Files::ReadAllText(path);
    if (!raw) {
        Log::Error(kTag, "Save file could not be read: " + path);
        state_->unreadable = true;
        return;
    }
    std::string text = EncryptDecrypt(*raw, key);
    std::optional<JsonNode> root = JsonNode::Parse(text);
    if (!root && HoldNumbersBeyondRange(text)) {
        root = JsonNode::Parse(text);
        if (root)
            Log::Warning(kTag,
                         "Save file holds numbers beyond what can be read; each reads as out of range for its key");
    }
    if (root && root->IsObject()) {
        state_->loadedSave = std::move(root);
        // Once this run has written, its own parts are newer than the file's.
        if (!state_->wroteThisRun) {
            state_->keptParts.clear();
            state_->keptParts.reserve(state_->loadedSave->Count());
            for (auto [id, part] : state_->loadedSave->Members()) {
                std::string partText;
                AppendNodeText(part, partText);
                state_->keptParts.emplace_back(std::string(id), std::move(partText));
            }
        }
        return;
    }
    state_->unreadable = true;
    // The next write replaces the file; keep the damaged one so that it is never silently lost.
    KeepCorruptCopy(path, *raw);
}

void SaveManager::KeepCorruptCopy(const std::string& path, const std::string& raw) {
    // Each damaged file under a name of its own: an earlier copy may hold all the progress.
    std::string kept = path + ".corrupt";
    for (int n = 2; Files::Exists(kept); ++n) kept = path + ".corrupt-" + std::to_string(n);
    if (!Files::ReplaceAtomically(kept, raw)) {
        Log::Error(kTag, "Save file does not parse and could not be kept as " + kept);
        return;
    }
    Log::Warning(kTag, "Save file does not parse; kept as " + kept);
    state_->keptCopy = kept;
    state_->copyNoticeTaken = false;
}

bool SaveManager::TakeCorruptCopyNotice() {
    ReadFile();
    if (state_->keptCopy.empty() || state_->copyNoticeTaken) return false;
    state_->copyNoticeTaken = true;
    return true;
}

std::optional<JsonNode> SaveManager::LoadSave(const ISaveable& saveable) { return LoadSave(saveable.SaveId()); }

std::optional<JsonNode> SaveManager::LoadSave(std::string_view saveId) {
    ReadFile();
    if (!state_->loadedSave) return std::nullopt;
    JsonNode part = (*state_->loadedSave)[saveId];
    if (part.IsMissing()) return std::nullopt;
    return part;
}

void SaveManager::KeepPart(std::string_view saveId, std::string_view text) {
    for (auto& [id, kept] : state_->keptParts) {
        if (id == saveId) {
            kept.assign(text);
            return;
        }
    }
    state_->keptParts.emplace_back(std::string(saveId), std::string(text));
}

void SaveManager::ComposeText(bool commit, std::string& out) {
    // The parts of participants missing from this run come from the file, unless it was written since.
    if (!state_->wroteThisRun) ReadFile();
    const std::vector<ISaveable*>& saveables = state_->saveables;
    std::vector<std::string> ids;
    ids.reserve(saveables.size());
    for (ISaveable* s : saveables) ids.push_back(s->SaveId());

    out.clear();
    struct Span {
        std::size_t id, begin, end;
    };
    std::vector<Span> fresh;
    fresh.reserve(saveables.size());
    out += '{';
    for (std::size_t i = 0; i < saveables.size(); ++i) {
        // A repeated save id keeps its first place and its last participant's part.
        if (std::find(ids.begin(), ids.end(), ids[i]) - ids.begin() != static_cast<std::ptrdiff_t>(i)) continue;
        const std::size_t last =
            ids.size() - 1 - static_cast<std::size_t>(std::find(ids.rbegin(), ids.rend(), ids[i]) - ids.rbegin());
        if (out.size() > 1) out += ',';
        Utilities::AppendJsonQuoted(ids[i], out);
        out += ':';
        const std::size_t begin = out.size();
        {
            JsonTextWriter writer(out);
            saveables[last]->WriteSave(writer);
        }
        fresh.push_back({i, begin, out.size()});
    }
    for (const auto& [id, text] : state_->keptParts) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        if (out.size() > 1) out += ',';
        Utilities::AppendJsonQuoted(id, out);
        out += ':';
        out += text;
    }
    out += '}';
    if (commit) {
        for (const Span& f : fresh) KeepPart(ids[f.id], std::string_view(out).substr(f.begin, f.end - f.begin));
        state_->wroteThisRun = true;
    }
}

std::string SaveManager::BuildSaveText() {
    std::string text;
    ComposeText(false, text);
    return text;
}

// Scrambles save texts and writes them durably on a thread of its own, so that a frame pays only
// for collecting the text. Only the newest text matters: one handed over while an older one still
// waits replaces it.
class SaveWriter {
public:
    SaveWriter() = default;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    ~SaveWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Write(std::string path, std::string text, std::int32_t key) {
        {
            std::lock_guard lock(mutex_);
            pending_ = Job{std::move(path), std::move(text), key};
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    // On the calling thread, after the one under way; a text still waiting is older and dropped.
    bool WriteNow(const std::string& path, std::string& text, std::int32_t key) {
        std::unique_lock lock(mutex_);
        pending_.reset();
        idle_.wait(lock, [this] { return !busy_; });
        return WriteFile(path, text, key);
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !busy_; });
    }

    static bool WriteFile(const std::string& path, std::string& text, std::int32_t key) {
        SaveManager::EncryptDecryptInPlace(text, key);
        Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        // Writes cut short by a kill leave their temporaries behind; a run that is never restarted
        // would otherwise gather one per kill. Only this thread (or the caller holding it idle)
        // replaces the save, as the tidying asks.
        Files::RemoveStaleTemporaries(path);
        if (Files::ReplaceAtomically(path, text)) return true;
        Log::Error(kTag, "Save file could not be written, the previous one is kept: " + path);
        return false;
    }

private:
    struct Job {
        std::string path, text;
        std::int32_t key = 0;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (!pending_) return;  // stopping, and everything is written
            Job job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
            lock.unlock();
            WriteFile(job.path, job.text, job.key);
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool busy_ = false, stopping_ = false;
    std::thread thread_;
};

SaveWriter& SaveManager::Writer() {
    if (!state_->writer) state_->writer = std::make_shared<SaveWriter>();
    return *state_->writer;
}

bool SaveManager::Save() {
    state_->saveDue.reset();
    state_->saveUrgent = false;
    // The text of the last save stays allocated: the next one is about as long and is written
    // into the same memory instead of fresh pages.
    std::string& text = state_->text;
    ComposeText(true, text);
    const std::string path = SaveFilePath();
    if (!state_->writer) return SaveWriter::WriteFile(path, text, key);
    return state_->writer->WriteNow(path, text, key);
}

void SaveManager::WaitForWrites() {
    if (state_->writer) state_->writer->Wait();
}

void SaveManager::RequestSave() {
    state_->saveDue = Time::TimeSinceStart();
    state_->saveUrgent = true;
}

void SaveManager::RequestSaveWithin(double seconds) {
    const double due = Time::TimeSinceStart() + seconds;
    if (!state_->saveDue || due < *state_->saveDue) state_->saveDue = due;
}

void SaveManager::Start() {
    Log::Info("Save file path: " + SaveFilePath());
    Files::RemoveStaleTemporaries(SaveFilePath());
}

void SaveManager::LateUpdate() {
    if (!state_->saveDue || Time::TimeSinceStart() < *state_->saveDue || !IsInstance()) return;
    if (state_->saveUrgent) {
        // Durable before the frame ends: a kill from the next frame on keeps it.
        Save();
        return;
    }
    state_->saveDue.reset();
    std::string text;
    ComposeText(true, text);
    Writer().Write(SaveFilePath(), std::move(text), key);
}
// Only the registered instance writes: a duplicate manager has no participants and would
// replace the save with an empty one.
void SaveManager::OnApplicationPause(bool paused) {
    if (paused && IsInstance()) Save();
}

void SaveManager::OnDestroy() {
    if (IsInstance()) Save();
    SingletonComponent<SaveManager>::OnDestroy();
}

}  // namespace Orvane
