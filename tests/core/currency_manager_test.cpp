/*
 * Exercises the currency manager in a small scene with a save manager, two currencies and a text
 * for each. Every test builds that scene with Make, changes balances through Give or TrySpend, and
 * then looks at four results: the amount, the shown text, the change notifications and the error
 * log. A temporary data folder outlives the scene, so a test can tear the scene down and call Make
 * again to act out a restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {
namespace {

// Builds the full error line expected for an unknown id, so the tests compare the whole text.
const std::string kMissing(const std::string& id) {
    return "[CurrencyManager] CheckCurrencyExists : The given currencyId \"" + id + "\" does not exist";
}

// The data folder and the log are declared before the scene, so they are destroyed after it and
// are still there while its objects go away.
class CurrencyTest : public ::testing::Test {
protected:
    Testing::TempDataFolder folder;
    CaptureSink log;
    std::unique_ptr<Scene> scene;
    CurrencyManager* currencies = nullptr;
    Text* coinText = nullptr;
    Text* starText = nullptr;
    std::vector<std::string> notified;

    // Managers as the first scene holds them: the save manager wakes first.
    void Make(int coins = 100, bool coinsAuto = true) {
        // A second call replaces the scene but keeps the folder, the log and the notified list, so
        // a restart sees the files of the run before.
        scene = std::make_unique<Scene>();
        Object& managers = scene->CreateObject("managers");
        managers.AddComponent<SaveManager>();
        coinText = &scene->CreateObject("coinText").AddComponent<Text>();
        starText = &scene->CreateObject("starText").AddComponent<Text>();
        Object& currencyObject = scene->CreateObject("currency");
        currencyObject.SetActive(false);  // configured before it wakes
        currencies = &currencyObject.AddComponent<CurrencyManager>();
        // Only the coins' starting amount and auto-update flag can be chosen; stars start at 0
        // with auto-update off.
        currencies->currencyInfos = {{"coins", coins, {coinsAuto, coinText}}, {"stars", 0, {false, starText}}};
        currencyObject.SetActive(true);
        // Added once the manager is awake, so the list holds only the changes a test makes itself.
        currencies->OnCurrencyChanged.Add([this](const std::string& id) { notified.push_back(id); });
    }
    void TearDown() override {
        // The scene is still null when a test stops before Make, as the restart test does if its
        // save file cannot be written.
        if (scene) scene->DestroyAll();
    }
};

TEST_F(CurrencyTest, FirstRunStartsEveryCurrencyAndSavesInConfigurationOrder) {
    Make(100);
    EXPECT_EQ(currencies->GetAmount("coins"), 100);
    EXPECT_EQ(coinText->GetText(), "100");
    EXPECT_EQ(starText->GetText(), "0");
    EXPECT_EQ(Utilities::ConvertToJsonString(currencies->Save()), "{\"amounts\":{\"coins\":100,\"stars\":0}}");
}

TEST_F(CurrencyTest, TrySpendNeedsEnough) {
    Make(49, /*coinsAuto=*/false);
    EXPECT_FALSE(currencies->TrySpend("coins", 50));
    EXPECT_EQ(currencies->GetAmount("coins"), 49);
    EXPECT_TRUE(notified.empty());

    // Brings the balance to exactly 50, so the spend below also shows that a price equal to the
    // balance is accepted.
    currencies->Give("coins", 1);
    EXPECT_EQ(coinText->GetText(), "49");  // auto-update off: a plain give leaves the text
    // Drops the notification from Give, leaving only the one from the spend to be compared.
    notified.clear();
    EXPECT_TRUE(currencies->TrySpend("coins", 50));
    EXPECT_EQ(currencies->GetAmount("coins"), 0);
    EXPECT_EQ(coinText->GetText(), "0");  // spending always updates the text
    EXPECT_EQ(notified, std::vector<std::string>{"coins"});
}

TEST_F(CurrencyTest, GiveFromTextCases) {
    Make(0);
    const std::string formatError = "[CurrencyManager] Give(string data) : Data format incorrect: \"";
    const std::string intError = "[CurrencyManager] Give(string data) : Amount must be an integer, given data: \"";
    struct Case {
        std::string data;
        int coinsAfter;
        std::string error;  // empty: none
    };
    // The cases share one manager, so coinsAfter is a running balance: 0 + 25 + 25 - 5 = 45, which
    // the failing entries leave alone, and the last one makes 46. A negative amount is accepted
    // and takes coins away.
    const std::vector<Case> cases = {
        {"  coins;25  ", 25, ""},
        {"coins;+25", 50, ""},
        {"coins; -5 ", 45, ""},
        {"coins", 45, formatError + "coins\", should be \"id;amount\""},
        {"coins;abc", 45, intError + "coins;abc\""},
        {"a;b;c", 45, formatError + "a;b;c\", should be \"id;amount\""},
        {"coins;2.5", 45, intError + "coins;2.5\""},
        {"coins;99999999999", 45, intError + "coins;99999999999\""},
        {"coins;", 45, intError + "coins;\""},
        {"gems;5", 45, kMissing("gems")},
        {" coins;1", 46, ""},
    };
    for (const Case& c : cases) {
        log.Clear();
        currencies->Give(c.data);
        EXPECT_EQ(currencies->GetAmount("coins"), c.coinsAfter) << c.data;
        std::vector<std::string> expected;
        if (!c.error.empty()) expected.push_back(c.error);
        // The whole list of errors is compared, so a good entry must log nothing and a bad one
        // exactly one line.
        EXPECT_EQ(log.Texts(LogLevel::Error), expected) << c.data;
    }
}

TEST_F(CurrencyTest, GiveFromTextAlwaysUpdatesTheText) {
    Make(10, /*coinsAuto=*/false);
    // With the same setting, Give with a separate id and amount leaves the text alone; the
    // single-string form does not.
    currencies->Give("coins;5");
    EXPECT_EQ(currencies->GetAmount("coins"), 15);
    EXPECT_EQ(coinText->GetText(), "15");
    EXPECT_EQ(notified, std::vector<std::string>{"coins"});
}

TEST_F(CurrencyTest, GiveWithAutoUpdateOffNotifiesButLeavesText) {
    Make();
    currencies->Give("stars", 1);
    EXPECT_EQ(currencies->GetAmount("stars"), 1);
    EXPECT_EQ(starText->GetText(), "0");
    EXPECT_EQ(notified, std::vector<std::string>{"stars"});
    // An explicit amount changes only what is shown. The call without one goes back to the real
    // balance, still 1.
    currencies->UpdateCurrencyText("stars", 7);
    EXPECT_EQ(starText->GetText(), "7");
    currencies->UpdateCurrencyText("stars");
    EXPECT_EQ(starText->GetText(), "1");
    EXPECT_EQ(notified.size(), 1u);  // text updates notify nobody
}

TEST_F(CurrencyTest, UnknownCurrencyLogsAndReadsZero) {
    Make();
    EXPECT_EQ(currencies->GetAmount("gems"), 0);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{kMissing("gems")});
    currencies->Give("gems", 5);
    // Even a price of 0 is refused for an unknown id. GetAmount, Give and TrySpend log one line
    // each, which makes the three counted below.
    EXPECT_FALSE(currencies->TrySpend("gems", 0));
    EXPECT_EQ(log.Count(LogLevel::Error, kMissing("gems")), 3u);
    EXPECT_TRUE(notified.empty());
}

TEST_F(CurrencyTest, AmountsStayWithinThirtyTwoBits) {
    Make(2147483000);
    // The sum would be 2147485000, which is 1353 above the largest 32-bit value, so the balance
    // stops at that value instead of wrapping to a negative one.
    currencies->Give("coins", 2000);
    EXPECT_EQ(currencies->GetAmount("coins"), 2147483647);
    // The lowest 32-bit value has no positive counterpart in 32 bits, so negating it would
    // overflow; such a price must be refused.
    EXPECT_FALSE(currencies->TrySpend("coins", -2147483647 - 1));
}

TEST_F(CurrencyTest, CurrencyTextShowsZeroStringAndFollowsItsCurrencyOnly) {
    Make(0);
    Object& label = scene->CreateObject("label");
    Text& text = label.AddComponent<Text>();
    CurrencyText& shown = label.AddComponent<CurrencyText>();
    shown.currencyId = "coins";
    shown.displayZeroString = true;
    shown.zeroString = "Free";
    // The label's fields are set before its start runs, which is when it first shows the balance.
    scene->RunStarts();
    EXPECT_EQ(text.GetText(), "Free");
    currencies->Give("coins", 30);
    EXPECT_EQ(text.GetText(), "30");
    // A marker text: it would be overwritten if the label also reacted to a change in stars.
    text.SetText("untouched");
    currencies->Give("stars", 1);
    EXPECT_EQ(text.GetText(), "untouched");
    currencies->TrySpend("coins", 30);
    EXPECT_EQ(text.GetText(), "Free");

    shown.displayZeroString = false;
    // The balance has not changed since the flag did, so the label is asked to redraw.
    shown.ShowAmount();
    EXPECT_EQ(text.GetText(), "0");
}

TEST_F(CurrencyTest, RestartReadsSavedAmountsIgnoresUnknownAndStartsNewOnes) {
    // The save has to be on disk before Make, which is when the balances are read. It holds an id
    // that is not configured, a fractional amount, and no entry for stars.
    ASSERT_TRUE(Files::WriteAllText(
        folder.Path() + "/save.txt",
        SaveManager::EncryptDecrypt("{\"currency_manager\":{\"amounts\":{\"gems\":9,\"coins\":350.9}}}",
                                    SaveManager::kDefaultKey)));
    Make(100);
    EXPECT_EQ(currencies->GetAmount("coins"), 350);  // truncated
    EXPECT_EQ(currencies->GetAmount("stars"), 0);    // not in the save: its starting amount
    EXPECT_EQ(coinText->GetText(), "350");
    EXPECT_EQ(Utilities::ConvertToJsonString(currencies->Save()), "{\"amounts\":{\"coins\":350,\"stars\":0}}");

    currencies->Give("stars", 12);
    // The first scene goes away before the second is built, as in a real restart. The test never
    // saves by itself, so the 12 stars must have reached the disk through Give or the teardown.
    scene->DestroyAll();
    Make(100);
    EXPECT_EQ(currencies->GetAmount("coins"), 350);
    EXPECT_EQ(currencies->GetAmount("stars"), 12);
}

}  // namespace
}  // namespace Orvane
