// Preferences and the device id live in the data folder and survive a restart on it.

#include "orvane/engine/Prefs.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "orvane/engine/App.h"
#include "orvane/engine/Files.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

class PrefsRestart : public ::testing::Test {
protected:
    // A fresh engine on a data folder, as a new run of the game would make.
    void Run(const TempDir& dir) {
        engine_.reset();
        EngineOptions o;
        o.headless = true;
        o.dataDir = dir.Path();
        engine_ = std::make_unique<Engine>(o);
        ASSERT_TRUE(engine_->Step());
    }
    void TearDown() override { engine_.reset(); }

    TempDir a_, b_;
    CaptureSink log_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(PrefsRestart, ValuesSurviveARestartOnTheSameFolderOnly) {
    Run(a_);
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_EQ(Prefs::GetInt("volume", 5), 5);
    Prefs::SetInt("volume", 7);
    Prefs::SetInt("muted", -1);
    Prefs::SetInt("gone", 3);
    Prefs::DeleteKey("gone");

    Run(a_);
    EXPECT_EQ(Prefs::GetInt("volume"), 7);
    EXPECT_EQ(Prefs::GetInt("muted"), -1);
    EXPECT_FALSE(Prefs::HasKey("gone"));

    Run(b_);
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_EQ(Prefs::GetInt("volume", 1), 1);
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// Each write replaces the file with a new one, so its inode tells whether a write happened.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(PrefsRestart, OnlyChangesAreWritten) {
    const std::string file = a_ / "prefs.json";
    Run(a_);
    Prefs::SetInt("flag", 0);  // new key: written
    const ino_t first = InodeOf(file);
    ASSERT_NE(first, 0u);
    Prefs::SetInt("flag", 0);  // unchanged: no write
    Prefs::DeleteKey("absent");
    EXPECT_EQ(InodeOf(file), first);

    Run(a_);  // read back, set to what was read: still no write
    Prefs::SetInt("flag", 0);
    EXPECT_EQ(InodeOf(file), first);
    Prefs::SetInt("flag", 1);  // a change: written at once, and it survives a restart
    const ino_t second = InodeOf(file);
    EXPECT_NE(second, first);
    Run(a_);
    EXPECT_EQ(Prefs::GetInt("flag"), 1);
    Prefs::DeleteKey("flag");
    EXPECT_NE(InodeOf(file), second);
    Run(a_);
    EXPECT_FALSE(Prefs::HasKey("flag"));
}

TEST_F(PrefsRestart, UnreadableFileStartsEmptyWithAWarning) {
    ASSERT_TRUE(Files::WriteAllText(a_ / "prefs.json", "{ not json"));
    Run(a_);
    EXPECT_EQ(Prefs::GetInt("volume", 4), 4);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "[Prefs] Preferences file is unreadable; starting empty"), 1u);
    // The next write replaces the broken file with a good one.
    Prefs::SetInt("volume", 2);
    Run(a_);
    EXPECT_EQ(Prefs::GetInt("volume"), 2);
}

TEST_F(PrefsRestart, DeviceIdIsStablePerDataFolder) {
    Run(a_);
    const std::string first = App::DeviceId();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(App::DeviceId(), first);

    Run(b_);
    const std::string other = App::DeviceId();
    EXPECT_EQ(other.size(), 32u);
    EXPECT_NE(other, first);

    Run(a_);
    EXPECT_EQ(App::DeviceId(), first);
    EXPECT_EQ(Files::ReadAllText(a_ / "device_id").value_or(""), first);
}

}  // namespace
}  // namespace Orvane::TestScene
