#pragma once
// The game's progression: the catalogue, the level being played and its pieces, completion with its
// star, coin reward and popup, hints and their price, locks of levels and packs. The save file
// participant "game". Two hook points (level start, completion) let the advertising and
// remote-reward services attach their calls without the game knowing them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvane/core/DataList.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Types.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/SavedProgress.h"

namespace Orvane::Shardfit {

class GameManager : public SingletonComponent<GameManager>, public ISaveable {
    ORVANE_COMPONENT(GameManager)
public:
    static constexpr const char* kCoins = "coins";
    static constexpr const char* kStars = "stars";
    static constexpr const char* kGameScreenId = "game";
    static constexpr const char* kBundlesScreenId = "bundles";
    static constexpr const char* kLevelCompletePopupId = "level_complete";
    static constexpr const char* kNotEnoughCoinsPopupId = "not_enough_coins";
    static constexpr const char* kLevelCompletedSoundId = "level-completed";

    // The catalogue, in display order. Shared so that a copy of the manager sees the same records
    // (packs and levels are referred to by address from events and screens).
    std::shared_ptr<std::vector<BundleInfo>> bundleInfos = std::make_shared<std::vector<BundleInfo>>();
    std::int32_t hintCoinCost = 50;
    std::int32_t numLevelsForReward = 10;
    std::int32_t numCoinsRewarded = 100;
    std::int32_t numLevelsBetweenAds = 0;
    std::int32_t minTimeBetweenAds = 0;  // seconds
    bool unlockAllPacks = false;
    bool unlockAllLevels = false;
    bool freeHints = false;

    // Hook points: the level-start hook runs after the game screen is shown, the completion hook
    // after the star and before the coin reward. Nothing attached: nothing happens.
    Event<> levelStartHook;
    Event<> completionHook;

    GameManager() = default;

    std::vector<BundleInfo>& BundleInfos() const { return *bundleInfos; }
    std::int32_t HintCoinCost() const { return hintCoinCost; }
    PackInfo* ActivePackInfo() const { return activePack_; }
    LevelData* ActiveLevelData() const { return activeLevel_; }
    LevelSaveData* ActiveLevelSaveData() const { return activeRecord_; }
    bool IsActiveDataAvailable() const { return activePack_ && activeLevel_ && activeRecord_; }
    std::int32_t NumLevelsCompleted() const { return progress_.NumLevelsCompleted; }
    std::int32_t NumLevelsTillAd() const { return progress_.NumLevelsTillAd; }
    double LastAdTimestamp() const { return progress_.LastAdTimestamp; }
    void SetNumLevelsTillAd(std::int32_t value) { progress_.NumLevelsTillAd = value; }
    void SetLastAdTimestamp(double value) { progress_.LastAdTimestamp = value; }
    const GameProgress& Progress() const { return progress_; }
    // The level-start pacing of paced interstitials: one level start fewer till the next; once none
    // is left and minTimeBetweenAds seconds have passed since the last, `showInterstitial` is
    // asked, and only when it reports one shown do the counter and the time start again. So a
    // refused request asks again at every later start.
    void PaceInterstitial(double nowMilliseconds, const std::function<bool()>& showInterstitial);

    bool DebugUnlockAllPacks() const;
    bool DebugUnlockAllLevels() const;
    bool DebugFreeHints() const;

    // Makes the level active and shows the game screen. A level whose file cannot be read is not
    // started (an error line; false) and the player stays where they are.
    bool StartLevel(PackInfo& packInfo, LevelData& levelData);
    void NextLevel();
    void PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition);
    void PolygonRemovedFromBoard(std::int32_t polygonIndex);
    bool TryUseHint(std::int32_t& polygonIndex);
    void ResetActiveLevel();
    // Forgets every completed level, every level in progress and the stars earned (the settings'
    // "reset progress"); coins and packs bought with them stay. The active level is dropped.
    void ResetProgress();
    void OnLevelCompletePopupClosed(bool cancelled, const std::optional<DataList>& outData);

    bool IsLevelCompleted(const LevelData& levelData) const;
    bool IsLevelLocked(const LevelData& levelData) const;
    bool IsPackLocked(const PackInfo& packInfo) const;
    bool TryUnlockPackWithCoins(const PackInfo& packInfo);
    std::int32_t GetNumCompletedLevels(const PackInfo& packInfo) const;
    float GetPackProgress(const PackInfo& packInfo) const;

    // Finds a pack by id in the catalogue; none when there is no such pack.
    PackInfo* FindPack(const std::string& packId) const;

    std::string SaveId() const override { return GameProgress::kSaveId; }
    WriteMap Save() override { return progress_.Save(); }
    void WriteSave(JsonTextWriter& out) override { progress_.Write(out); }
    bool LoadSave();

protected:
    void Awake() override;

private:
    void CompleteActiveLevel();
    bool CheckActive(const char* operation) const;

    GameProgress progress_;
    PackInfo* activePack_ = nullptr;
    LevelData* activeLevel_ = nullptr;
    LevelSaveData* activeRecord_ = nullptr;
    // A completed level's record leaves the progress but stays the active record until the next
    // start, so the active record never points into a map entry that is gone.
    std::optional<LevelSaveData> completedRecord_;
};

}  // namespace Orvane::Shardfit
