/*
 * Runs play of a level from start to completion and keeps the progress that decides what is
 * unlocked. StartLevel points the active pack, level and record at the chosen level, and the
 * placing, removing, hint and reset calls then work on that record, so they log an error and do
 * nothing when no level is active. The placement that puts the last piece on the board leads to
 * CompleteActiveLevel, which pays rewards, updates the pack's highest completed level and shows a
 * popup whose answer may start the next level. The lock and progress queries derive their answers
 * from that same progress, plus the star balance for star packs.
 */
#include "orvane/game/GameManager.h"

#include <limits>

#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/Utilities.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"
#include "orvane/game/GameEventManager.h"

namespace Orvane::Shardfit {

namespace {
constexpr const char* kTag = "GameManager";
// The square of 0.00001: closer than this to its solution a piece counts as placed correctly.
constexpr float kCorrectPlacementSqr = 9.99999944e-11f;

// Pieces moved on the board may wait this long for the next save; a kill costs at most that much
// of a level in progress, and a level of many quick moves is not written move by move.
constexpr double kPlacementSaveDelay = 3.0;

void SendGameEvent(const char* eventId) {
    if (auto* events = GameEventManager::Instance()) events->SendEvent(eventId, DataList{});
}

// Written at the end of the frame (or within `seconds`), together with whatever else changed in it.
void RequestSave(double seconds = 0) {
    if (SaveManager::Exists()) SaveManager::Instance()->RequestSaveWithin(seconds);
}
}  // namespace

// The three debug switches take effect in a development build with the matching flag set; in other
// builds a flag left on changes nothing.
bool GameManager::DebugUnlockAllPacks() const { return App::IsDevelopmentBuild() && unlockAllPacks; }
bool GameManager::DebugUnlockAllLevels() const { return App::IsDevelopmentBuild() && unlockAllLevels; }
bool GameManager::DebugFreeHints() const { return App::IsDevelopmentBuild() && freeHints; }

void GameManager::Awake() {
    SingletonComponent<GameManager>::Awake();
    // A duplicate component stops here, so it neither registers with the save manager nor loads
    // progress.
    if (!IsInstance()) return;
    if (auto* saves = SaveManager::Instance()) saves->Register(*this);
    // Without a usable save the ad pacing starts from full values: the whole level count has to
    // pass, and the minimum time runs from this first start instead of from zero.
    if (!LoadSave()) {
        progress_.NumLevelsTillAd = numLevelsBetweenAds;
        progress_.LastAdTimestamp = Utilities::SystemTimeInMilliseconds();
    }
}

bool GameManager::LoadSave() {
    SaveManager* saves = SaveManager::Instance();
    return saves && progress_.LoadSave(saves->LoadSave(*this));
}

// Guards the methods that dereference the active pointers. The operation name goes into the log so
// that a call made outside a level can be traced to its method.
bool GameManager::CheckActive(const char* operation) const {
    if (IsActiveDataAvailable()) return true;
    Log::Error(kTag, std::string(operation) + " | Data is null");
    return false;
}

bool GameManager::StartLevel(PackInfo& packInfo, LevelData& levelData) {
    // Parsing and checking come before any member changes, so a level that cannot be read leaves
    // the previous level active and sends no event.
    levelData.ParseLevelFile();
    if (levelData.GridSize() <= 0 || levelData.PolygonDatas().empty()) {
        Log::Error(kTag, "StartLevel | The level file of " + levelData.Id() + " cannot be read");
        return false;
    }
    activePack_ = &packInfo;
    activeLevel_ = &levelData;
    activeRecord_ = &progress_.RecordFor(levelData);
    // Emptied after activeRecord_ has moved on, because that pointer may have been aimed into it
    // by the last completion. An empty value also allows the new level to complete.
    completedRecord_.reset();

    SendGameEvent(GameEventManager::LevelStartedEventId);
    if (auto* screens = ScreenManager::Instance()) screens->Show(kGameScreenId);
    levelStartHook.Invoke();
    return true;
}

void GameManager::NextLevel() {
    if (!CheckActive("NextLevel")) return;
    const std::size_t next = static_cast<std::size_t>(activeLevel_->LevelIndex()) + 1;
    std::vector<LevelData>& levels = activePack_->LevelDatas();
    // On the last level of the pack there is no next one, and the current level stays active.
    if (next >= levels.size()) return;
    StartLevel(*activePack_, levels[next]);
}

void GameManager::PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) {
    if (!CheckActive("PolygonPlacedOnBoard")) return;
    // Keyed by piece, so moving a piece already on the board overwrites its position and does not
    // raise the count.
    activeRecord_->placedPositions[polygonIndex] = gridPosition;
    RequestSave(kPlacementSaveDelay);
    // Completion counts pieces of this level only: a stray index cannot complete it early.
    const std::size_t pieces = activeLevel_->PolygonDatas().size();
    // Counts the pieces on the board without comparing their positions to the solution. In a level
    // of 4 pieces, entries 0, 1, 2 and 7 give placed = 3, so the level goes on.
    std::size_t placed = 0;
    for (const auto& [index, position] : activeRecord_->placedPositions)
        if (index >= 0 && static_cast<std::size_t>(index) < pieces) ++placed;
    // completedRecord_ is set by the completion itself, so moving a piece on the finished board
    // does not pay or show the popup a second time.
    if (placed == pieces && !completedRecord_) CompleteActiveLevel();
}

void GameManager::PolygonRemovedFromBoard(std::int32_t polygonIndex) {
    if (!CheckActive("PolygonRemovedFromBoard")) return;
    activeRecord_->placedPositions.erase(polygonIndex);
    RequestSave(kPlacementSaveDelay);
}

// Expects an active level and an empty completedRecord_, as its caller has checked. The order
// matters: the old values are read first, then rewards are paid, then progress is updated, and the
// popup comes after all of it because it reads the new balances and counts.
void GameManager::CompleteActiveLevel() {
    const std::string& packId = activePack_->packId;
    auto entry = progress_.packLastCompletedLevel.find(packId);
    // With -1 standing for no completed level, level 0 of an untouched pack passes last < index
    // and counts as a first completion.
    const std::int32_t last = entry == progress_.packLastCompletedLevel.end() ? -1 : entry->second;
    const std::int32_t index = activeLevel_->LevelIndex();
    const std::int32_t before = progress_.NumLevelsCompleted;
    const bool firstTime = last < index;

    CurrencyManager* currencies = CurrencyManager::Instance();
    if (firstTime) {
        ++progress_.NumLevelsCompleted;
        if (currencies) currencies->Give(kStars, 1);
    }
    completionHook.Invoke();
    // Taken before the counter is reset, so the popup can show a full bar. With a reward every 5
    // levels and 4 completed, before is 4 and after is 5, the coins are given and the stored
    // counter returns to 0. On a replay both values are equal.
    const std::int32_t after = progress_.NumLevelsCompleted;
    if (progress_.NumLevelsCompleted >= numLevelsForReward) {
        progress_.NumLevelsCompleted = 0;
        if (currencies) currencies->Give(kCoins, numCoinsRewarded);
    }
    // Replaying an earlier level must not lower the mark: with last = 4, finishing level 1 again
    // leaves 4.
    if (index > last) progress_.packLastCompletedLevel[packId] = index;

    // The record leaves the progress (a completed level keeps none) but stays the active record.
    if (auto it = progress_.levelSaveDatas.find(activeLevel_->Id()); it != progress_.levelSaveDatas.end()) {
        // Moved out before the erase, which would otherwise destroy the record while the board
        // still uses it.
        completedRecord_ = std::move(it->second);
        progress_.levelSaveDatas.erase(it);
    } else {
        completedRecord_ = *activeRecord_;
    }
    // The old pointer may refer to the entry just erased, so it is aimed at the kept copy before
    // anything else can use it.
    activeRecord_ = &*completedRecord_;
    RequestSave();

    if (auto* sounds = SoundManager::Instance()) sounds->Play(kLevelCompletedSoundId);
    const bool lastOfPack = static_cast<std::size_t>(index) + 1 == activePack_->levelFiles.size();
    // LevelCompletePopup reads these six values by position and type, so a change in order or type
    // has to be made in both places.
    DataList data{firstTime, lastOfPack, before, after, numLevelsForReward, numCoinsRewarded};
    if (auto* popups = PopupManager::Instance()) {
        popups->Show(
            kLevelCompletePopupId, std::move(data),
            [this](bool cancelled, const std::optional<DataList>& out) { OnLevelCompletePopupClosed(cancelled, out); });
    }
    SendGameEvent(GameEventManager::ActiveLevelCompletedEventId);
}

// The first value of the popup's answer names the action. A missing answer, one that does not
// start with a string, or an unknown name leaves the player where they are.
void GameManager::OnLevelCompletePopupClosed(bool /*cancelled*/, const std::optional<DataList>& outData) {
    if (!outData || outData->empty()) return;
    const std::string* action = outData->front().Get<std::string>();
    if (!action) return;
    if (*action == "next_level") {
        NextLevel();
    } else if (*action == "back_to_level_list") {
        if (auto* screens = ScreenManager::Instance()) screens->Back();
    } else if (*action == "back_to_bundle_list") {
        if (auto* screens = ScreenManager::Instance()) screens->BackTo(kBundlesScreenId);
    }
}

// Picks a random piece among those neither hinted before nor already in place, charges for it and
// remembers it. On failure polygonIndex is -1 and no coins have been taken.
bool GameManager::TryUseHint(std::int32_t& polygonIndex) {
    polygonIndex = -1;
    if (!CheckActive("TryUseHint")) return false;
    const std::vector<PolygonData>& pieces = activeLevel_->PolygonDatas();
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(pieces.size()); ++i) {
        if (activeRecord_->hintsDisplayed.count(i)) continue;
        auto placed = activeRecord_->placedPositions.find(i);
        if (placed != activeRecord_->placedPositions.end()) {
            // The solution position is the x and y of the piece's grid bounds. The test compares
            // squared distances, which needs no square root.
            const Rect& solution = pieces[static_cast<std::size_t>(i)].gridBounds;
            const float dx = placed->second.x - solution.x, dy = placed->second.y - solution.y;
            if (dx * dx + dy * dy < kCorrectPlacementSqr) continue;
        }
        candidates.push_back(i);
    }
    if (candidates.empty()) return false;
    // Payment comes after the candidate check, so a player with nothing left to reveal is not
    // charged.
    if (!DebugFreeHints()) {
        CurrencyManager* currencies = CurrencyManager::Instance();
        if (!currencies || !currencies->TrySpend(kCoins, hintCoinCost)) {
            if (auto* popups = PopupManager::Instance()) popups->Show(kNotEnoughCoinsPopupId);
            return false;
        }
    }
    polygonIndex = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    activeRecord_->hintsDisplayed.insert(polygonIndex);
    RequestSave();
    return true;
}

void GameManager::PaceInterstitial(double nowMilliseconds, const std::function<bool()>& showInterstitial) {
    std::int32_t& left = progress_.NumLevelsTillAd;
    // The counter keeps falling below zero while the time limit holds the ad back; the guard stops
    // it at the smallest value, since going further would be signed overflow.
    if (left > std::numeric_limits<std::int32_t>::min()) --left;
    // Both conditions must be met, the level count and the time. minTimeBetweenAds is in seconds:
    // 90 means 90000 milliseconds since the last ad.
    if (left > 0 || nowMilliseconds - progress_.LastAdTimestamp < static_cast<double>(minTimeBetweenAds) * 1000.0)
        return;
    if (showInterstitial && showInterstitial()) {
        // Pacing restarts only when the callback reports success. After a failure the count stays
        // at or below zero, so the next call tries again.
        left = numLevelsBetweenAds;
        progress_.LastAdTimestamp = nowMilliseconds;
    }
}

void GameManager::ResetActiveLevel() {
    if (!CheckActive("ResetActiveLevel")) return;
    // Displayed hints stay in the record, so TryUseHint does not offer the same pieces again after
    // a reset.
    activeRecord_->placedPositions.clear();
    RequestSave(kPlacementSaveDelay);
}

// Clears completed levels, level records and stars, while packs unlocked with coins and the ad
// pacing are kept.
void GameManager::ResetProgress() {
    progress_.packLastCompletedLevel.clear();
    progress_.levelSaveDatas.clear();
    progress_.NumLevelsCompleted = 0;
    // The record pointer may refer into the map just cleared, so the active level is dropped with
    // it and later calls stop at CheckActive.
    activePack_ = nullptr;
    activeLevel_ = nullptr;
    activeRecord_ = nullptr;
    if (CurrencyManager* currencies = CurrencyManager::Instance()) {
        const std::int32_t stars = currencies->GetAmount("stars");
        if (stars > 0) currencies->TrySpend("stars", stars);
    }
    // Saves at once instead of requesting a save for later.
    if (SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr) saves->Save();
}

bool GameManager::IsLevelCompleted(const LevelData& levelData) const {
    auto it = progress_.packLastCompletedLevel.find(levelData.PackId());
    // One index per pack describes its progress: a stored 2 means that levels 0, 1 and 2 count as
    // completed.
    return it != progress_.packLastCompletedLevel.end() && levelData.LevelIndex() <= it->second;
}

bool GameManager::IsLevelLocked(const LevelData& levelData) const {
    if (DebugUnlockAllLevels() || levelData.LevelIndex() == 0) return false;
    auto it = progress_.packLastCompletedLevel.find(levelData.PackId());
    if (it == progress_.packLastCompletedLevel.end()) return true;
    // The level right after the highest completed one is open. With 2 stored, level 3 is open and
    // level 4 is locked.
    return it->second + 1 < levelData.LevelIndex();
}

bool GameManager::IsPackLocked(const PackInfo& packInfo) const {
    if (DebugUnlockAllPacks()) return false;
    switch (packInfo.unlockType) {
        case PackUnlockType::None: return false;
        case PackUnlockType::Coins: return progress_.unlockedPacks.count(packInfo.packId) == 0;
        case PackUnlockType::Stars: {
            CurrencyManager* currencies = CurrencyManager::Instance();
            // Compares the current balance and spends nothing, so one star total can open several
            // packs. Without a currency manager the pack stays locked.
            return !currencies || currencies->GetAmount(kStars) < packInfo.unlockAmount;
        }
    }
    // Reached for a value outside the listed unlock types, which counts as locked.
    return true;
}

bool GameManager::TryUnlockPackWithCoins(const PackInfo& packInfo) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    // The coins are taken first, so a failed payment leaves the pack locked.
    if (!currencies || !currencies->TrySpend(kCoins, packInfo.unlockAmount)) return false;
    progress_.unlockedPacks.insert(packInfo.packId);
    RequestSave();
    return true;
}

std::int32_t GameManager::GetNumCompletedLevels(const PackInfo& packInfo) const {
    auto it = progress_.packLastCompletedLevel.find(packInfo.packId);
    // The stored value is a zero-based index, hence the plus one: index 2 gives 3 completed
    // levels.
    return it == progress_.packLastCompletedLevel.end() ? 0 : it->second + 1;
}

float GameManager::GetPackProgress(const PackInfo& packInfo) const {
    // An empty pack reports no progress and avoids a division by zero. Otherwise 3 of 12 levels
    // give 0.25.
    if (packInfo.levelFiles.empty()) return 0;
    return static_cast<float>(GetNumCompletedLevels(packInfo)) / static_cast<float>(packInfo.levelFiles.size());
}

// Returns the first pack with this id, or null. The bundle keeps ownership, so the pointer must
// not be deleted.
PackInfo* GameManager::FindPack(const std::string& packId) const {
    for (BundleInfo& bundle : *bundleInfos)
        for (auto& pack : bundle.packInfos)
            if (pack->packId == packId) return pack.get();
    return nullptr;
}

}  // namespace Orvane::Shardfit
