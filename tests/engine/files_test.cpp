// Whole-file I/O and the atomic replace that guards the player's progress.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "orvane/engine/Files.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(FilesTest, ReplaceWritesTheWholeTextAndLeavesNoTemporaryFile) {
    const std::string path = dir_ / "save.json";
    ASSERT_TRUE(Files::ReplaceAtomically(path, "first"));
    const std::string big(200000, 'x');  // more than one read buffer
    ASSERT_TRUE(Files::ReplaceAtomically(path, big));
    EXPECT_EQ(Files::ReadAllText(path).value_or(""), big);
    ASSERT_TRUE(Files::ReplaceAtomically(path, ""));
    EXPECT_EQ(Files::ReadAllText(path).value_or("missing"), "");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"save.json"}));
}

struct Obstacle {
    const char* name;
    // Makes the write impossible; returns false when this machine cannot be made to refuse it.
    bool (*block)(const TempDir& dir, const std::string& target);
};

const Obstacle kObstacles[] = {
    {"a directory where the temporary file goes",
     [](const TempDir&, const std::string& target) { return fs::create_directory(target + ".tmp"); }},
    {"the folder is not writable",
     [](const TempDir& dir, const std::string&) {
         fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
         return ::access(dir.Path().c_str(), W_OK) != 0;  // a superuser writes anyway
     }},
};

TEST_F(FilesTest, FailedReplaceLeavesTheOldFileWhole) {
    for (const Obstacle& o : kObstacles) {
        SCOPED_TRACE(o.name);
        TempDir dir;
        const std::string path = dir / "save.json";
        ASSERT_TRUE(Files::ReplaceAtomically(path, "old progress"));
        if (!o.block(dir, path)) {
            std::cout << "[ SKIPPED  ] " << o.name << ": cannot be arranged here\n";
            continue;
        }
        EXPECT_FALSE(Files::ReplaceAtomically(path, "new progress"));
        EXPECT_EQ(Files::ReadAllText(path).value_or(""), "old progress");
        fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST_F(FilesTest, DirectoryInTheWayOfTheTargetFailsAndCleansUp) {
    const std::string path = dir_ / "save.json";
    ASSERT_TRUE(fs::create_directory(path));
    ASSERT_TRUE(fs::create_directory(path + "/inside"));
    EXPECT_FALSE(Files::ReplaceAtomically(path, "data"));
    EXPECT_TRUE(fs::is_directory(path + "/inside"));
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
    EXPECT_FALSE(Files::ReplaceAtomically(dir_ / "missing/save.json", "data"));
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
