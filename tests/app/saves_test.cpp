// The game's saves as a player meets them: the real binary killed as a phone or a crash would, and a
// save that cannot be read.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GameRun.h"
#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/Files.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {
namespace {

// Runs the game binary autoplaying on the data folder, kills it with SIGKILL as soon as it prints
// its first completed level, and returns that level's id (empty when none came within the limit).
std::string KillAfterFirstCompletedLevel(const std::string& dataDir, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const std::string assets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::execl(SHARDFIT_GAME_BINARY, "shardfit", "--headless", "--autoplay", "--data-dir", dataDir.c_str(), "--assets",
                assets.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    const std::string mark = "[Autoplay] Completed ";
    std::string levelId;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (levelId.empty() && std::chrono::steady_clock::now() < limit) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the game ended by itself
        output.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = output.find(mark);
        const std::size_t end = at == std::string::npos ? at : output.find(' ', at + mark.size());
        if (end != std::string::npos) levelId = output.substr(at + mark.size(), end - at - mark.size());
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    return levelId;
}

TEST(KilledGame, TheNextStartHasTheStarAndTheLevelCompletedRightBeforeTheKill) {
    if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
        GTEST_SKIP() << "no shipped catalogue";
    TestSupport::TempFolder data;
    std::string output;
    const std::string levelId = KillAfterFirstCompletedLevel(data.Path(), output);
    ASSERT_FALSE(levelId.empty()) << "no level completed; the game said:\n" << output;
    ASSERT_TRUE(Files::Exists(data / "save.txt")) << "no save; the game said:\n" << output;

    Testing::GameRun again(data.Path(), false);
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("stars"), 1);
    const LevelData* completed = nullptr;
    for (BundleInfo& bundle : *again.Gm().bundleInfos)
        for (auto& pack : bundle.packInfos)
            for (LevelData& level : pack->LevelDatas())
                if (level.Id() == levelId) completed = &level;
    ASSERT_NE(completed, nullptr) << levelId;
    EXPECT_TRUE(again.Gm().IsLevelCompleted(*completed)) << levelId;
}

// The save file as text, or "" when there is none.
std::string SavedText(const TestSupport::TempFolder& data) {
    auto raw = Files::ReadAllText(data / "save.txt");
    return raw ? SaveManager::EncryptDecrypt(*raw, SaveManager::kDefaultKey) : std::string();
}

TEST(SavePoints, PaidProgressIsOnDiskAtTheEndOfItsFrameAndMovedPiecesWithinSeconds) {
    if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
        GTEST_SKIP() << "no shipped catalogue";
    TestSupport::TempFolder data;
    Testing::GameRun run(data.Path(), false);
    GameManager& gm = run.Gm();
    PackInfo* pack = gm.FindPack("first_steps");
    ASSERT_NE(pack, nullptr);
    LevelData& level = pack->LevelDatas()[0];
    ASSERT_TRUE(gm.StartLevel(*pack, level));
    run.Frames(30);
    SaveManager::Instance()->WaitForWrites();
    const std::string before = SavedText(data);

    // A piece placed waits for the next save point, a few seconds on.
    gm.PolygonPlacedOnBoard(0, Vector2(0, 0));
    run.Frames(1);
    SaveManager::Instance()->WaitForWrites();
    EXPECT_EQ(SavedText(data), before);
    run.Frames(200);  // 3.3 s of game time
    SaveManager::Instance()->WaitForWrites();
    EXPECT_NE(SavedText(data).find(R"("placed_positions":[{"index":0,"x":0,"y":0}])"), std::string::npos)
        << SavedText(data);

    // A hint bought and a pack bought: each on disk as its frame ends.
    std::int32_t hinted = -1;
    ASSERT_TRUE(gm.TryUseHint(hinted));
    run.Frames(1);
    EXPECT_NE(SavedText(data).find(R"("hints_displayed":[)" + std::to_string(hinted) + "]"), std::string::npos)
        << SavedText(data);
    const std::int32_t coins = CurrencyManager::Instance()->GetAmount("coins");
    EXPECT_NE(SavedText(data).find(R"("coins":)" + std::to_string(coins)), std::string::npos) << SavedText(data);
    PackInfo* bought = gm.FindPack("pottery_class");
    ASSERT_NE(bought, nullptr);
    CurrencyManager::Instance()->Give("coins", bought->unlockAmount);
    ASSERT_TRUE(gm.TryUnlockPackWithCoins(*bought));
    run.Frames(1);
    EXPECT_NE(SavedText(data).find(R"("unlocked_packs":["pottery_class"])"), std::string::npos) << SavedText(data);
}

bool NoticeShown() {
    for (Popup* p : PopupManager::Instance()->ActivePopups())
        if (p->GetObject().Name() == "popup_save_not_read") return true;
    return false;
}

TEST(UnreadableSave, TheHomeScreenSaysOnceThatACopyWasKept) {
    if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
        GTEST_SKIP() << "no shipped catalogue";
    TestSupport::TempFolder data;
    {
        Testing::GameRun run(data.Path(), false);
        EXPECT_FALSE(NoticeShown());  // a first start has nothing to say
    }
    for (const char* copy : {"save.txt.corrupt", "save.txt.corrupt-2"}) {
        SCOPED_TRACE(copy);
        ASSERT_TRUE(Files::WriteAllText(data / "save.txt", "{\"game\":{\"unlocked_pa"));
        Testing::GameRun run(data.Path(), false);
        run.Frames(30);
        EXPECT_TRUE(Files::Exists(data / copy));
        EXPECT_TRUE(NoticeShown());
        ASSERT_TRUE(PopupManager::Instance()->CloseActivePopup());
        run.Frames(30);
        ScreenManager::Instance()->Show("bundles");
        run.Frames(30);
        ScreenManager::Instance()->Back();  // home again: not a second time
        run.Frames(30);
        EXPECT_FALSE(NoticeShown());
    }
    // The fresh save written since reads well: nothing to say.
    Testing::GameRun run(data.Path(), false);
    run.Frames(30);
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(Files::Exists(data / "save.txt.corrupt-3"));
}

}  // namespace
}  // namespace Orvane::Shardfit
