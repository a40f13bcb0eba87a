#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/Utilities.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {
namespace {

// A participant with one text value, as a component beside the save manager.
class NoteKeeper : public Component, public ISaveable {
    ORVANE_COMPONENT(NoteKeeper)
public:
    std::string id = "notes";
    std::string note = "default";
    bool loaded = false;

    std::string SaveId() const override { return id; }
    WriteMap Save() override { return WriteMap{{"note", note}}; }

protected:
    void Awake() override {
        SaveManager* saves = SaveManager::Instance();
        ASSERT_NE(saves, nullptr);
        saves->Register(*this);
        if (auto part = saves->LoadSave(*this)) {
            note = (*part)["note"].AsString();
            loaded = true;
        }
    }
};

class SaveManagerTest : public ::testing::Test {
protected:
    Testing::TempDataFolder folder;
    CaptureSink log;

    std::string SavePath() const { return folder.Path() + "/save.txt"; }
    std::string ReadSaveText() const {
        auto raw = Files::ReadAllText(SavePath());
        return raw ? SaveManager::EncryptDecrypt(*raw, SaveManager::kDefaultKey) : std::string("<missing>");
    }
};

TEST(Scramble, TwiceWithTheSameKeyGivesTheTextBack) {
    const std::string texts[] = {"", "{\"game\":{}}", "gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87",
                                 "emoji \xF0\x9F\x98\x80 and \xF0\x90\x8D\x88 outside the BMP", "\xEF\xBF\xBF\xEF\xBF\xBE"};
    for (const std::string& t : texts) {
        std::string once = SaveManager::EncryptDecrypt(t, SaveManager::kDefaultKey);
        if (!t.empty()) {
            EXPECT_NE(once, t);
        }
        EXPECT_EQ(SaveManager::EncryptDecrypt(once, SaveManager::kDefaultKey), t);
    }
}

TEST(Scramble, KeyKeepsEveryCodeUnitOnItsSideOfTheSurrogateRange) {
    const auto mask = static_cast<char16_t>(SaveManager::kDefaultKey & 0xFFFF);
    ASSERT_NE(mask, 0);     // every character changes
    ASSERT_LT(mask, 0x80);  // and keeps its UTF-8 length
    auto kind = [](char32_t u) { return u < 0xD800 || u > 0xDFFF ? 0 : (u < 0xDC00 ? 1 : 2); };
    for (char32_t u = 0; u <= 0xFFFF; ++u) ASSERT_EQ(kind(u), kind(u ^ mask)) << std::hex << static_cast<unsigned>(u);
}

TEST(Scramble, RandomTextsAcrossAllPlanesSurviveUtf8) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> plane(0, 3);
    for (int round = 0; round < 200; ++round) {
        std::u32string chars;
        for (int i = 0; i < 40; ++i) {
            char32_t c;
            switch (plane(rng)) {
                case 0: c = std::uniform_int_distribution<char32_t>(0, 0x7F)(rng); break;
                case 1: c = std::uniform_int_distribution<char32_t>(0x80, 0xD7FF)(rng); break;
                case 2: c = std::uniform_int_distribution<char32_t>(0xE000, 0xFFFF)(rng); break;
                default: c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng); break;
            }
            chars.push_back(c);
        }
        std::u16string units;
        for (char32_t c : chars) {
            if (c < 0x10000) units.push_back(static_cast<char16_t>(c));
            else {
                units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
        std::string text = Utilities::Utf16ToUtf8(units);
        ASSERT_EQ(Utilities::Utf8ToUtf16(text), units);
        std::string scrambled = SaveManager::EncryptDecrypt(text, SaveManager::kDefaultKey);
        ASSERT_EQ(Utilities::Utf8ToUtf16(scrambled).size(), units.size());  // same length in code units
        ASSERT_EQ(scrambled.size(), text.size());                            // and in bytes
        ASSERT_EQ(SaveManager::EncryptDecrypt(scrambled, SaveManager::kDefaultKey), text);
    }
}

TEST(Utf, InvalidUtf8DecodesToReplacementCharacters) {
    EXPECT_EQ(Utilities::Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");        // overlong
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");          // encoded surrogate
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");              // truncated
    EXPECT_EQ(Utilities::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");        // lone surrogate
}

TEST_F(SaveManagerTest, NoFileGivesNoneThenPauseWritesEveryParticipant) {
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    managers.AddComponent<SaveManager>();
    auto& first = managers.AddComponent<NoteKeeper>();
    auto& second = managers.AddComponent<NoteKeeper>();
    second.id = "other";  // (registered under its id at wake time, read at save time)
    EXPECT_FALSE(first.loaded);
    EXPECT_FALSE(SaveManager::Instance()->LoadSave("notes"));
    EXPECT_FALSE(Files::Exists(SavePath()));

    scene.RunStarts();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Save file path: " + SavePath()));

    first.note = "hello \"you\"";
    scene.SendApplicationPause(true);
    EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"hello \\\"you\\\"\"},\"other\":{\"note\":\"default\"}}");
    // The stored bytes are scrambled, not the plain text.
    EXPECT_EQ(Files::ReadAllText(SavePath())->find("notes"), std::string::npos);

    // A resume does not write.
    first.note = "changed";
    scene.SendApplicationPause(false);
    EXPECT_EQ(ReadSaveText().find("changed"), std::string::npos);
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, RestartReadsBackAndLateParticipantFindsCachedPart) {
    {
        Scene scene;
        Object& managers = scene.CreateObject("managers");
        managers.AddComponent<SaveManager>();
        managers.AddComponent<NoteKeeper>().note = "from the first run";
        scene.DestroyAll();  // the manager writes when it is destroyed
    }
    ASSERT_TRUE(Files::Exists(SavePath()));
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    managers.AddComponent<SaveManager>();
    auto& keeper = managers.AddComponent<NoteKeeper>();
    EXPECT_TRUE(keeper.loaded);
    EXPECT_EQ(keeper.note, "from the first run");
    EXPECT_FALSE(SaveManager::Instance()->LoadSave("absent"));  // an id the file does not hold

    // The document is cached: a file change during the run is not seen by a late participant.
    Files::WriteAllText(SavePath(), SaveManager::EncryptDecrypt("{\"notes\":{\"note\":\"other\"}}", SaveManager::kDefaultKey));
    auto& late = scene.CreateObject("late").AddComponent<NoteKeeper>();
    EXPECT_EQ(late.note, "from the first run");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, TextThatDoesNotParseIsKeptAsCorruptBeforeTheNextWrite) {
    const std::string damaged = SaveManager::EncryptDecrypt("{\"notes\":{\"note\":\"trunc", SaveManager::kDefaultKey);
    ASSERT_TRUE(Files::WriteAllText(SavePath(), damaged));
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    managers.AddComponent<SaveManager>();
    auto& keeper = managers.AddComponent<NoteKeeper>();
    EXPECT_FALSE(keeper.loaded);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SaveManager] Save file does not parse; kept as " + SavePath() + ".corrupt"));
    EXPECT_EQ(Files::ReadAllText(SavePath() + ".corrupt"), damaged);

    // Asked again, the damaged file is not read (or kept) a second time.
    log.Clear();
    EXPECT_FALSE(SaveManager::Instance()->LoadSave("notes"));
    EXPECT_TRUE(log.Lines().empty());

    scene.SendApplicationPause(true);
    EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"default\"}}");
    EXPECT_EQ(Files::ReadAllText(SavePath() + ".corrupt"), damaged);
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, FailedWriteLogsAndKeepsThePreviousFile) {
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    auto& saves = managers.AddComponent<SaveManager>();
    auto& keeper = managers.AddComponent<NoteKeeper>();
    keeper.note = "first";
    ASSERT_TRUE(saves.Save());
    const auto before = Files::ReadAllText(SavePath());

    // The temporary file beside the save cannot be made (a folder is in its place).
    std::filesystem::create_directory(SavePath() + ".tmp");
    keeper.note = "second";
    EXPECT_FALSE(saves.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[SaveManager] Save file could not be written, the previous one is kept: " + SavePath()));
    EXPECT_EQ(Files::ReadAllText(SavePath()), before);
    std::filesystem::remove(SavePath() + ".tmp");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, ParticipantDestroyedFirstIsNoLongerAsked) {
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    auto& saves = managers.AddComponent<SaveManager>();
    Object& other = scene.CreateObject("other");
    other.AddComponent<NoteKeeper>();
    EXPECT_EQ(saves.SaveableCount(), 1u);
    other.Destroy();
    scene.FlushDestroyed();
    EXPECT_EQ(saves.SaveableCount(), 0u);
    EXPECT_EQ(saves.BuildSaveText(), "{}");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, RootThatIsNotAnObjectGivesNone) {
    ASSERT_TRUE(Files::WriteAllText(SavePath(), SaveManager::EncryptDecrypt("[1,2]", SaveManager::kDefaultKey)));
    Scene scene;
    auto& saves = scene.CreateObject("managers").AddComponent<SaveManager>();
    EXPECT_FALSE(saves.LoadSave("0"));
    EXPECT_TRUE(Files::Exists(SavePath() + ".corrupt"));
    scene.DestroyAll();
}

}  // namespace
}  // namespace Orvane
