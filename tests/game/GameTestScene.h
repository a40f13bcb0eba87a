/*
 * Builds a catalogue as JSON text, writes the level files it names, and starts an engine on them,
 * so a test can drive the game code without a window. The constructor does all the setup in a
 * fixed order: assets folder, level files, catalogue, engine, managers, screens, popups, then
 * activation. After that a test steps frames, looks up packs and levels by id, or plays a level
 * through, and reads the results from the managers and from the data the popups recorded. The
 * assets folder is set through a static call, so scenes that overlap in time would share it.
 */
#pragma once
// A headless scene with the game's managers, screens and popups over a small catalogue of
// two-piece levels written into a temporary assets folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempPath.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit::Testing {

using TestSupport::TempFolder;

// Two pieces on a 2 x 2 board: the lower half at (0, 0) and the upper half at (0, 1).
inline constexpr const char* kTwoPieces =
    R"({"timestamp":"1700000000000","grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

// Keeps the data of each showing in order, so a test can check both how often a popup appeared and
// what it was given.
class RecordingPopup : public Popup {
    ORVANE_COMPONENT(RecordingPopup)
public:
    std::vector<std::optional<DataList>> shownWith;

protected:
    void OnShowing(const std::optional<DataList>& inData) override { shownWith.push_back(inData); }
};

// The text fields go into the catalogue JSON unescaped, so they must not hold quotes or
// backslashes. Every level file of the pack gets the same levelText.
struct PackSpec {
    std::string id;
    std::string unlockType;
    int amount;
    int levels;
    std::string levelText = kTwoPieces;
};

// Level files and a catalogue in a temporary assets folder, and a scene with the game's managers.
class GameScene {
public:
    explicit GameScene(const std::string& dataDir, std::vector<PackSpec> packs = DefaultPacks(), bool dev = false) {
        Files::SetAssetsFolder(assets_.Path());
        std::string catalogue = R"({"bundles":[{"bundleName":"Woods","packs":[)";
        for (std::size_t p = 0; p < packs.size(); ++p) {
            const PackSpec& packSpec = packs[p];
            std::string files;
            for (int i = 0; i < packSpec.levels; ++i) {
                // The path is relative to the assets folder, as the catalogue lists it; "shop"
                // with 2 levels gives levels/shop_0.json and levels/shop_1.json.
                const std::string path = "levels/" + packSpec.id + "_" + std::to_string(i) + ".json";
                std::filesystem::create_directories(assets_.Path() + "/levels");
                Files::WriteAllText(assets_.Path() + "/" + path, packSpec.levelText);
                // The comma goes before each entry but the first, so the list has no trailing
                // comma, which JSON forbids.
                files += (i ? "," : "") + ("\"" + path + "\"");
            }
            catalogue += (p ? "," : "") + std::string(R"({"packId":")") + packSpec.id + R"(","packName":")" +
                         packSpec.id + R"(","packDescription":"","unlockType":")" + packSpec.unlockType +
                         R"(","unlockAmount":)" + std::to_string(packSpec.amount) + R"(,"levelFiles":[)" + files + "]}";
        }
        catalogue += "]}]}";
        auto bundles = LoadCatalogue(catalogue);
        EXPECT_TRUE(bundles.has_value());

        EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.dev = dev;
        engine_ = std::make_unique<Engine>(o);
        Scene& s = engine_->GetScene();
        Object& managers = s.CreateObject("managers");
        // Stays inactive until every manager is added and its fields are filled, so that
        // activation finds the complete set.
        managers.SetActive(false);
        managers.AddComponent<SaveManager>();
        managers.AddComponent<GameEventManager>();
        auto& currencies = managers.AddComponent<CurrencyManager>();
        currencies.currencyInfos = {{"coins", 0, {}}, {"stars", 0, {}}};
        managers.AddComponent<SoundManager>();
        std::vector<Ref<Orvane::Screen>> screens;
        for (const char* id : {"main", "bundles", "pack_levels", "game"}) {
            Object& o2 = s.CreateObject(std::string("screen_") + id);
            Orvane::Screen& screen = o2.AddComponent<Orvane::Screen>();
            screen.id = id;
            screens.emplace_back(screen);
        }
        auto& screenManager = managers.AddComponent<ScreenManager>();
        screenManager.screens = screens;
        auto& popups = managers.AddComponent<PopupManager>();
        for (const char* id : {"level_complete", "not_enough_coins"}) {
            Object& o2 = s.CreateObject(id);
            RecordingPopup& popup = o2.AddComponent<RecordingPopup>();
            popup.animDuration = 0;
            popups.popupInfos.push_back({id, &popup});
            popup_[id] = &popup;
        }
        gm = &managers.AddComponent<GameManager>();
        *gm->bundleInfos = std::move(*bundles);
        managers.SetActive(true);
        Frames(2);
    }
    ~GameScene() { Files::SetAssetsFolder({}); }

    // One free pack and two locked ones, for 30 coins and 2 stars, with 3, 2 and 2 levels.
    static std::vector<PackSpec> DefaultPacks() {
        return {{"forest", "None", 0, 3}, {"shop", "Coins", 30, 2}, {"sky", "Stars", 2, 2}};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
    PackInfo& Pack(const std::string& id) { return *gm->FindPack(id); }
    // The index counts from 0 and must be below the pack's level count.
    LevelData& Level(const std::string& pack, int i) { return Pack(pack).LevelDatas()[static_cast<std::size_t>(i)]; }
    CurrencyManager& Currencies() { return *CurrencyManager::Instance(); }
    // The id must be one of the two registered in the constructor, as operator[] yields a null
    // pointer for any other.
    RecordingPopup& PopupOf(const std::string& id) { return *popup_[id]; }
    std::string CurrentScreen() { return ScreenManager::Instance()->CurrentScreenId(); }
    // Plays a level to the end with every piece at its solution.
    void Solve(const std::string& pack, int i) {
        // A failed ASSERT_TRUE leaves only this function, so the calling test carries on.
        ASSERT_TRUE(gm->StartLevel(Pack(pack), Level(pack, i)));
        // The cells match the bounds in kTwoPieces, so a pack with another levelText needs the
        // same two-piece layout to be solved here.
        gm->PolygonPlacedOnBoard(0, {0, 0});
        gm->PolygonPlacedOnBoard(1, {0, 1});
        // Closed as a player would, so the next completion can show it again.
        PopupOf("level_complete").Hide(true);
        Frames(2);
    }
    // Destroys the engine early while the level files stay on disk. From then on gm, the popup
    // pointers and the accessors that go through the engine must not be used.
    void Close() { engine_.reset(); }
    Engine& E() { return *engine_; }
    Scene& S() { return engine_->GetScene(); }

    GameManager* gm = nullptr;

private:
    // Declared before the engine because members are destroyed in reverse order, so the folder
    // object outlives the engine.
    TempFolder assets_;
    std::unique_ptr<Engine> engine_;
    // Non-owning pointers to components that live in the engine's scene.
    std::map<std::string, RecordingPopup*> popup_;
};

}  // namespace Orvane::Shardfit::Testing
