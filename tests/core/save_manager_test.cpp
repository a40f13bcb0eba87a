#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "TestSupport.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/Utilities.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Time.h"

namespace Orvane {
namespace {

// A participant with one text value, as a component beside the save manager.
class NoteKeeper : public Component, public ISaveable {
    ORVANE_COMPONENT(NoteKeeper)
public:
    std::string id = "notes";
    std::string note = "default";
    bool loaded = false;
    int written = 0;  // times asked for its part

    std::string SaveId() const override { return id; }
    WriteMap Save() override {
        ++written;
        return WriteMap{{"note", note}};
    }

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
    const std::string texts[] = {"", "{\"game\":{}}",
                                 "gr\xC3\xBC\xC3\x9F"
                                 "e \xE4\xB8\xAD\xE6\x96\x87",
                                 "emoji \xF0\x9F\x98\x80 and \xF0\x90\x8D\x88 outside the BMP",
                                 "\xEF\xBF\xBF\xEF\xBF\xBE"};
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
            if (c < 0x10000)
                units.push_back(static_cast<char16_t>(c));
            else {
                units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
        std::string text = Utilities::Utf16ToUtf8(units);
        ASSERT_EQ(Utilities::Utf8ToUtf16(text), units);
        std::string scrambled = SaveManager::EncryptDecrypt(text, SaveManager::kDefaultKey);
        ASSERT_EQ(Utilities::Utf8ToUtf16(scrambled).size(), units.size());  // same length in code units
        ASSERT_EQ(scrambled.size(), text.size());                           // and in bytes
        ASSERT_EQ(SaveManager::EncryptDecrypt(scrambled, SaveManager::kDefaultKey), text);
    }
}

// The scramble by its definition: decode to UTF-16 (invalid bytes become U+FFFD), XOR every code
// unit, encode again.
std::string ScrambleByDefinition(const std::string& text, std::int32_t key) {
    std::u16string units = Utilities::Utf8ToUtf16(text);
    for (char16_t& u : units) u = static_cast<char16_t>(u ^ (key & 0xFFFF));
    return Utilities::Utf16ToUtf8(units);
}

TEST(Scramble, InPlaceMatchesTheDefinitionOnAnyBytes) {
    // Mostly ASCII with characters of every length and invalid bytes at random places, so the fast
    // paths, the per-character path and the switch to the copying path for invalid text all run.
    std::mt19937 rng(99);
    const std::string pieces[] = {"a",    "{\"game\":", "0123456789",   "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                                  "\xFF", "\xC0\xAF",   "\xED\xA0\x80", "\xE4\xB8", "\x80"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (std::int32_t key : {SaveManager::kDefaultKey, 0x01, 0x7F}) {
        for (int round = 0; round < 300; ++round) {
            std::string text;
            const int length = static_cast<int>(rng() % 80);
            for (int i = 0; i < length; ++i) text += rng() % 3 ? std::string(1 + rng() % 12, 'x') : pieces[pick(rng)];
            const std::string expected = ScrambleByDefinition(text, key);
            ASSERT_EQ(SaveManager::EncryptDecrypt(text, key), expected) << "key " << key << " round " << round;
            std::string inPlace = text;
            SaveManager::EncryptDecryptInPlace(inPlace, key);
            ASSERT_EQ(inPlace, expected) << "key " << key << " round " << round;
        }
        // Bytes of every value, as a damaged file holds them: the copying path throughout.
        for (int round = 0; round < 300; ++round) {
            std::string bytes(rng() % 200, '\0');
            for (char& c : bytes) c = static_cast<char>(rng() % 256);
            ASSERT_EQ(SaveManager::EncryptDecrypt(bytes, key), ScrambleByDefinition(bytes, key))
                << "key " << key << " round " << round;
        }
    }
}

TEST(Utf, InvalidUtf8DecodesToReplacementCharacters) {
    EXPECT_EQ(Utilities::Utf8ToUtf16("a\xFF"
                                     "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");    // encoded surrogate
    EXPECT_EQ(Utilities::Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");        // truncated
    EXPECT_EQ(Utilities::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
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
    Files::WriteAllText(SavePath(),
                        SaveManager::EncryptDecrypt("{\"notes\":{\"note\":\"other\"}}", SaveManager::kDefaultKey));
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
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[SaveManager] Save file does not parse; kept as " + SavePath() + ".corrupt"));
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

    keeper.note = "second";
    // Files may grow to 4 bytes only (a full disk): the temporary beside the save is cut short.
    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    ASSERT_NE(std::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
    rlimit normal{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &normal), 0);
    rlimit full = normal;
    full.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool written = saves.Save();
    ::setrlimit(RLIMIT_FSIZE, &normal);
    EXPECT_FALSE(written);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[SaveManager] Save file could not be written, the previous one is kept: " + SavePath()));
    EXPECT_EQ(Files::ReadAllText(SavePath()), before);
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, PartsWithoutTheirParticipantAreWrittenBackWithTheirValues) {
    // Written by hand, in forms the writer would not choose: each value comes back as the reader
    // reads it, in the writer's spelling (numbers in their shortest exact form).
    const std::string b =
        "{ \"level\" : 1.50, \"list\":[1e2, -2.50, \"\\u00e9\\n\", 18446744073709551615, -9007199254740993, 0.1], "
        "\"deep\":{\"x\":[[{}]]} }";
    const std::string bWritten =
        "{\"level\":1.5,\"list\":[100,-2.5,\"\xC3\xA9\\n\",18446744073709551615,-9007199254740993,0.1],\"deep\":{\"x\":"
        "[[{}]]}}";
    const std::string c = "[true,null,\"} ] , {\"]";
    const std::string text =
        "{\"b\":" + b + ", \"a\":{\"note\":\"old\"},\n \"c\" : " + c + ",\"d\\u00e9\":{\"note\":\"kept\"}}";
    for (const char* start : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*start ? "after a byte order mark" : "plain");
        ASSERT_TRUE(
            Files::WriteAllText(SavePath(), SaveManager::EncryptDecrypt(start + text, SaveManager::kDefaultKey)));
        {
            // A run where no participant is there at all writes every part back.
            Scene scene;
            scene.CreateObject("managers").AddComponent<SaveManager>();
            scene.DestroyAll();
        }
        EXPECT_EQ(ReadSaveText(), "{\"b\":" + bWritten + ",\"a\":{\"note\":\"old\"},\"c\":" + c +
                                      ",\"d\xC3\xA9\":{\"note\":\"kept\"}}");
    }
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    // Only "a" and "d\u00e9" are here: their fresh parts replace the kept ones, the others stay
    // as they were, after the participants'.
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    auto& saves = managers.AddComponent<SaveManager>();
    auto& a = managers.AddComponent<NoteKeeper>();
    a.id = "a";
    a.note = "new";
    auto& accented = managers.AddComponent<NoteKeeper>();
    accented.id = "d\xC3\xA9";
    accented.note = "fresh";
    ASSERT_TRUE(saves.Save());
    EXPECT_EQ(ReadSaveText(),
              "{\"a\":{\"note\":\"new\"},\"d\xC3\xA9\":{\"note\":\"fresh\"},\"b\":" + bWritten + ",\"c\":" + c + "}");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, ParticipantDestroyedAfterASaveKeepsItsLastPart) {
    {
        Scene scene;
        Object& managers = scene.CreateObject("managers");
        auto& saves = managers.AddComponent<SaveManager>();
        managers.AddComponent<NoteKeeper>().note = "stays";
        Object& other = scene.CreateObject("other");
        auto& leaving = other.AddComponent<NoteKeeper>();
        leaving.id = "leaving";
        leaving.note = "last saved";
        ASSERT_TRUE(saves.Save());
        leaving.note = "never saved";
        other.Destroy();
        scene.FlushDestroyed();
        EXPECT_EQ(saves.SaveableCount(), 1u);
        ASSERT_TRUE(saves.Save());
        EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"stays\"},\"leaving\":{\"note\":\"last saved\"}}");
        scene.DestroyAll();
    }
    // The next run has no such participant: its part still goes through every write.
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    managers.AddComponent<SaveManager>();
    auto& keeper = managers.AddComponent<NoteKeeper>();
    EXPECT_EQ(keeper.note, "stays");
    keeper.note = "changed";
    scene.SendApplicationPause(true);
    EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"changed\"},\"leaving\":{\"note\":\"last saved\"}}");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, StartRemovesStaleTemporariesOfTheSaveOnly) {
    const std::string stale = SavePath() + ".tmp-4194305-0123456789abcdef";  // no such process
    const std::string other = folder.Path() + "/notes.tmp";
    ASSERT_TRUE(Files::WriteAllText(stale, "half a save"));
    ASSERT_TRUE(Files::WriteAllText(other, "someone else's"));
    Scene scene;
    scene.CreateObject("managers").AddComponent<SaveManager>();
    EXPECT_TRUE(Files::Exists(stale));  // tidied when the manager starts, not when it wakes
    scene.RunStarts();
    EXPECT_FALSE(Files::Exists(stale));
    EXPECT_TRUE(Files::Exists(other));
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

TEST_F(SaveManagerTest, EveryDamagedSaveIsKeptUnderANameOfItsOwnAndThePlayerToldOnce) {
    const std::string first =
        SaveManager::EncryptDecrypt("{\"notes\":{\"note\":\"all my progr", SaveManager::kDefaultKey);
    const std::string second = SaveManager::EncryptDecrypt("{\"notes\":{\"note\":\"def", SaveManager::kDefaultKey);
    const std::string third = SaveManager::EncryptDecrypt("\x01\x02", SaveManager::kDefaultKey);
    struct Run {
        const std::string* damaged;
        std::string copy;
    };
    const Run runs[] = {{&first, ".corrupt"}, {&second, ".corrupt-2"}, {&third, ".corrupt-3"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.copy);
        ASSERT_TRUE(Files::WriteAllText(SavePath(), *run.damaged));
        Scene scene;
        Object& managers = scene.CreateObject("managers");
        auto& saves = managers.AddComponent<SaveManager>();
        auto& keeper = managers.AddComponent<NoteKeeper>();
        EXPECT_FALSE(keeper.loaded);
        EXPECT_EQ(saves.KeptCorruptCopy(), SavePath() + run.copy);
        EXPECT_TRUE(saves.TakeCorruptCopyNotice());
        EXPECT_FALSE(saves.TakeCorruptCopyNotice());  // once
        scene.DestroyAll();                           // writes a fresh save over the damaged one
        EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"default\"}}");
    }
    EXPECT_EQ(Files::ReadAllText(SavePath() + ".corrupt"), first);
    EXPECT_EQ(Files::ReadAllText(SavePath() + ".corrupt-2"), second);
    EXPECT_EQ(Files::ReadAllText(SavePath() + ".corrupt-3"), third);

    // A save that reads well tells nothing.
    Scene scene;
    auto& saves = scene.CreateObject("managers").AddComponent<SaveManager>();
    EXPECT_TRUE(saves.LoadSave("notes"));
    EXPECT_EQ(saves.KeptCorruptCopy(), "");
    EXPECT_FALSE(saves.TakeCorruptCopyNotice());
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, NumberBeyondWhatTheReaderHoldsReadsAsOutOfRangeAndTheRestLoads) {
    struct Case {
        const char* text;
        double n;               // the participant reads its number as this
        const char* keptOther;  // the part of an absent participant, as written back
    };
    const double top = std::numeric_limits<double>::max();
    const Case cases[] = {
        {R"({"notes":{"note":"kept","n":1e400},"other":[-1E+999,"1e400",2]})", top,
         R"([-1.7976931348623157e+308,"1e400",2])"},
        {R"({"notes":{"n":-123456789e999999,"note":"kept"},"other":{"s":"\"1e400"}})", -top, R"({"s":"\"1e400"})"},
        {R"({"notes":{"note":"kept","n":1e-400},"other":[]})", 0, "[]"},  // below the range: the reader reads 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Files::WriteAllText(SavePath(), SaveManager::EncryptDecrypt(c.text, SaveManager::kDefaultKey)));
        Scene scene;
        Object& managers = scene.CreateObject("managers");
        auto& saves = managers.AddComponent<SaveManager>();
        auto& keeper = managers.AddComponent<NoteKeeper>();
        EXPECT_TRUE(keeper.loaded);
        EXPECT_EQ(keeper.note, "kept");
        EXPECT_EQ((*saves.LoadSave("notes"))["n"].AsDouble(), c.n);
        EXPECT_EQ(saves.KeptCorruptCopy(), "");
        EXPECT_FALSE(Files::Exists(SavePath() + ".corrupt"));
        EXPECT_EQ(saves.BuildSaveText(), std::string("{\"notes\":{\"note\":\"kept\"},\"other\":") + c.keptOther + "}");
        scene.DestroyAll();
    }
    // Out of range inside a text that is broken anyway: still unreadable, and kept.
    ASSERT_TRUE(Files::WriteAllText(SavePath(),
                                    SaveManager::EncryptDecrypt(R"({"notes":{"n":1e400,})", SaveManager::kDefaultKey)));
    Scene scene;
    auto& saves = scene.CreateObject("managers").AddComponent<SaveManager>();
    EXPECT_FALSE(saves.LoadSave("notes"));
    EXPECT_EQ(saves.KeptCorruptCopy(), SavePath() + ".corrupt");
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, EveryWriteFirstRemovesTheTemporariesOfDeadWriters) {
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    auto& saves = managers.AddComponent<SaveManager>();
    managers.AddComponent<NoteKeeper>();
    scene.RunStarts();
    const std::string live = SavePath() + ".tmp-1-00ff";  // process 1 is always there
    const std::string other = folder.Path() + "/notes.txt.tmp-4194305-0a";
    ASSERT_TRUE(Files::WriteAllText(live, "a live writer's"));
    ASSERT_TRUE(Files::WriteAllText(other, "another file's"));
    for (const char* random : {"0123456789abcdef", "fe"}) {
        // Killed mid-write while this run goes on, as a second process on the same folder would be.
        const std::string stale = SavePath() + ".tmp-4194305-" + random;
        ASSERT_TRUE(Files::WriteAllText(stale, "half a save"));
        ASSERT_TRUE(saves.Save());
        EXPECT_FALSE(Files::Exists(stale));
    }
    EXPECT_TRUE(Files::Exists(live));
    EXPECT_TRUE(Files::Exists(other));
    scene.DestroyAll();
}

TEST_F(SaveManagerTest, RequestedSavesAreWrittenOnceAtTheEndOfTheFrameAndMovesWithinTheirDelay) {
    Time::Reset();
    Scene scene;
    Object& managers = scene.CreateObject("managers");
    auto& saves = managers.AddComponent<SaveManager>();
    auto& keeper = managers.AddComponent<NoteKeeper>();
    scene.RunStarts();
    auto frame = [&](double now) {
        Time::BeginFrame(now, 0.016f);
        scene.RunUpdates();
        scene.RunLateUpdates();
        saves.WaitForWrites();
    };
    frame(1);
    EXPECT_FALSE(Files::Exists(SavePath()));

    // A level completed, a reward and a star in one frame: one write, after all of them.
    Time::BeginFrame(2, 0.016f);
    keeper.note = "level done";
    saves.RequestSave();
    saves.RequestSave();
    saves.RequestSaveWithin(5);
    EXPECT_FALSE(Files::Exists(SavePath()));
    scene.RunUpdates();
    scene.RunLateUpdates();
    EXPECT_EQ(keeper.written, 1);  // on disk as the frame ends, not later on the writing thread
    EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"level done\"}}");
    EXPECT_FALSE(saves.SavePending());
    frame(2.1);
    EXPECT_EQ(keeper.written, 1);

    // Pieces moved: they wait for their deadline, counted from the first unsaved move.
    keeper.note = "moved";
    saves.RequestSaveWithin(3);
    frame(4);
    saves.RequestSaveWithin(3);  // a later move does not push the write back
    frame(5.05);
    EXPECT_EQ(keeper.written, 1);
    frame(5.2);
    EXPECT_EQ(keeper.written, 2);
    EXPECT_EQ(ReadSaveText(), "{\"notes\":{\"note\":\"moved\"}}");

    // A pause writes at once and leaves nothing pending.
    keeper.note = "paused";
    saves.RequestSaveWithin(3);
    scene.SendApplicationPause(true);
    EXPECT_EQ(keeper.written, 3);
    EXPECT_FALSE(saves.SavePending());
    frame(9);
    EXPECT_EQ(keeper.written, 3);
    scene.DestroyAll();
    Time::Reset();
}

}  // namespace
}  // namespace Orvane
