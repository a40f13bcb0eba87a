// Whole-file I/O and the atomic replace that guards the player's progress.

#include "orvane/engine/Files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    TempDir dir_;
};

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FilesTest, ReplaceWritesTheWholeTextAndLeavesNoTemporaryFile) {
    const std::string path = dir_ / "save.json";
    ASSERT_TRUE(Files::ReplaceAtomically(path, "first"));
    const std::string big(200000, 'x');  // more than one read buffer
    ASSERT_TRUE(Files::ReplaceAtomically(path, big));
    EXPECT_EQ(Files::ReadAllText(path).value_or(""), big);
    ASSERT_TRUE(Files::ReplaceAtomically(path, ""));
    EXPECT_EQ(Files::ReadAllText(path).value_or("missing"), "");
    Files::WaitForReleasedFiles();
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"save.json"}));
}

TEST_F(FilesTest, ReplacedFilesAreReleasedInTheBackgroundAndNeverTheCurrentOne) {
    // The file a replace makes has one name only, whatever is still waiting to be released; once
    // the releases are done only the target is left, holding the last text.
    const std::string path = dir_ / "save.json";
    for (int round = 0; round < 20; ++round) {
        const std::string text(static_cast<std::size_t>(200000 + round), static_cast<char>('a' + round));
        ASSERT_TRUE(Files::ReplaceAtomically(path, text));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u) << "round " << round;
        EXPECT_EQ(Files::ReadAllText(path).value_or(""), text) << "round " << round;
    }
    Files::WaitForReleasedFiles();
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"save.json"}));
}

// Sets a soft resource limit and puts it back when it goes.
class SoftLimit {
public:
    SoftLimit(int resource, rlim_t value) : resource_(resource) {
        ::getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = value;
        ok_ = ::setrlimit(resource_, &lowered) == 0;
    }
    ~SoftLimit() { ::setrlimit(resource_, &saved_); }
    bool Ok() const { return ok_; }

private:
    int resource_;
    rlimit saved_{};
    bool ok_ = false;
};

struct Obstacle {
    const char* name;
    // Makes the write impossible while the returned guard lives; none when this machine cannot be
    // made to refuse it.
    std::shared_ptr<void> (*block)(const TempDir& dir);
};

const Obstacle kObstacles[] = {
    {"the disk takes only a few bytes (the write stops half way)",
     [](const TempDir&) -> std::shared_ptr<void> {
         // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
         static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
         auto limit = std::make_shared<SoftLimit>(RLIMIT_FSIZE, 4);
         return ignored && limit->Ok() ? limit : nullptr;
     }},
    {"the folder is not writable",
     [](const TempDir& dir) -> std::shared_ptr<void> {
         fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
         auto restore = std::shared_ptr<void>(
             nullptr, [&dir](void*) { fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add); });
         return ::access(dir.Path().c_str(), W_OK) != 0 ? restore : nullptr;  // a superuser writes anyway
     }},
};

TEST_F(FilesTest, FailedReplaceLeavesTheOldFileWholeAndNoTemporary) {
    for (const Obstacle& o : kObstacles) {
        SCOPED_TRACE(o.name);
        TempDir dir;
        const std::string path = dir / "save.json";
        ASSERT_TRUE(Files::ReplaceAtomically(path, "old progress"));
        {
            std::shared_ptr<void> blocked = o.block(dir);
            if (!blocked) {
                std::cout << "[ SKIPPED  ] " << o.name << ": cannot be arranged here\n";
                continue;
            }
            EXPECT_FALSE(Files::ReplaceAtomically(path, "new progress"));
        }
        EXPECT_EQ(Files::ReadAllText(path).value_or(""), "old progress");
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"save.json"}));
    }
}

TEST_F(FilesTest, DirectoryInTheWayOfTheTargetFailsAndCleansUp) {
    const std::string path = dir_ / "save.json";
    ASSERT_TRUE(fs::create_directory(path));
    ASSERT_TRUE(fs::create_directory(path + "/inside"));
    EXPECT_FALSE(Files::ReplaceAtomically(path, "data"));
    EXPECT_TRUE(fs::is_directory(path + "/inside"));
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"save.json"}));
    EXPECT_FALSE(Files::ReplaceAtomically(dir_ / "missing/save.json", "data"));
}

TEST_F(FilesTest, WritersAtTheSameTimeEachUseTheirOwnTemporary) {
    // With one shared temporary name, a writer renames another's half-written file over the target
    // or finds its own temporary already renamed away.
    const std::string path = dir_ / "save.json";
    ASSERT_TRUE(fs::create_directory(path + ".tmp"));  // what older builds wrote through no longer matters
    constexpr int kWriters = 4, kRounds = 25;
    std::vector<std::string> texts;
    for (int w = 0; w < kWriters; ++w)
        texts.push_back(std::string(static_cast<std::size_t>(64 * 1024 + w), static_cast<char>('a' + w)));
    std::atomic<int> failures{0}, torn{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                if (!Files::ReplaceAtomically(path, texts[static_cast<std::size_t>(w)])) ++failures;
                std::string now = Files::ReadAllText(path).value_or("");
                if (std::find(texts.begin(), texts.end(), now) == texts.end()) ++torn;
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    Files::WaitForReleasedFiles();
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"save.json", "save.json.tmp"}));
}

TEST_F(FilesTest, StaleTemporariesOfDeadWritersAreRemovedAndNothingElse) {
    // Process ids stay below 2^22 on Linux, so this one never runs; the parent (the test runner)
    // is alive for as long as this test is.
    const std::string dead = "4194305", self = std::to_string(::getpid()), alive = std::to_string(::getppid());
    struct Entry {
        std::string name;
        bool removed;
    };
    const std::vector<Entry> files = {
        {"save.txt.tmp-" + dead + "-0123456789abcdef", true},    // its writer is gone
        {"save.txt.tmp-" + self + "-00ff", true},                // this process is not writing
        {"save.txt.tmp", true},                                  // the fixed name of older builds
        {"save.txt.tmp-" + alive + "-0123456789abcdef", false},  // a live writer's
        {"save.txt", false},
        {"other.txt.tmp-" + dead + "-0123456789abcdef", false},  // another file's
        {"save.txt.tmp-" + dead + "-", false},
        {"save.txt.tmp-" + dead + "-0123ABCD", false},
        {"save.txt.tmp-" + dead + "-0123.bak", false},
        {"save.txt.tmp-x" + dead + "-0123", false},
        {"save.txt.tmp-0-0123", false},
        {"save.txt.tmpl", false},
    };
    for (const Entry& e : files) ASSERT_TRUE(Files::WriteAllText(dir_ / e.name, "x")) << e.name;
    // Only regular files: a folder or a link with a matching name is left alone.
    ASSERT_TRUE(fs::create_directory(dir_ / ("save.txt.tmp-" + dead + "-aa")));
    fs::create_symlink(dir_ / "save.txt", dir_ / ("save.txt.tmp-" + dead + "-bb"));

    EXPECT_EQ(Files::RemoveStaleTemporaries(dir_ / "save.txt"), 3u);
    std::vector<std::string> expected = {"save.txt.tmp-" + dead + "-aa", "save.txt.tmp-" + dead + "-bb"};
    for (const Entry& e : files)
        if (!e.removed) expected.push_back(e.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir_.Path()), expected);
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir_ / "absent/save.txt"), 0u);
}

TEST_F(FilesTest, ReadAndWriteBasics) {
    EXPECT_FALSE(Files::ReadAllText(dir_ / "nothing").has_value());
    const std::string bytes("a\0b\nc", 5);
    ASSERT_TRUE(Files::WriteAllText(dir_ / "f", bytes));
    EXPECT_EQ(Files::ReadAllText(dir_ / "f").value_or(""), bytes);
    EXPECT_TRUE(Files::Rename(dir_ / "f", dir_ / "g"));
    EXPECT_FALSE(Files::Exists(dir_ / "f"));
    EXPECT_TRUE(Files::Remove(dir_ / "g"));
    EXPECT_FALSE(Files::Remove(dir_ / "g"));
    EXPECT_TRUE(Files::CreateDirectories(dir_ / "x/y/z"));
    EXPECT_FALSE(Files::WriteAllText(dir_ / "x", "a folder"));
}

}  // namespace
}  // namespace Orvane::TestScene
