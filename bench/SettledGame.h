#pragma once
// The game scene on a fresh data folder, settled (nothing asks for frames) on the home screen or in
// the first level: what the benchmarks of idle frames and of drawing a frame start from.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameConfig.h"
#include "GameScene.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GameManager.h"

namespace Orvane::BenchGame {

inline const std::string kGameAssets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";

enum Where { Home = 0, InLevel = 1 };

// The game scene on a fresh data folder, settled (nothing asks for frames) where asked.
class SettledGame {
public:
    explicit SettledGame(Where where) {
        static const bool registered = [] {
            Shardfit::RegisterGameScene(Shardfit::GameConfig{}, false);
            return true;
        }();
        benchmark::DoNotOptimize(registered);
        Log::SetConsole(false);
        data_ = (std::filesystem::temp_directory_path() / "shardfit_bench_idle").string();
        std::filesystem::remove_all(data_);
        EngineOptions o;
        o.headless = true;
        o.dataDir = data_;
        o.assetsDir = kGameAssets;
        engine_ = std::make_unique<Engine>(o);
        engine_->LoadScene(Shardfit::kGameSceneName);
        Settle();
        if (where == InLevel) {
            auto* gm = Shardfit::GameManager::Instance();
            Shardfit::PackInfo& pack = *gm->BundleInfos().front().packInfos.front();
            gm->StartLevel(pack, pack.LevelDatas().front());
            Settle();
        }
    }
    ~SettledGame() {
        engine_.reset();
        std::filesystem::remove_all(data_);
        Log::SetConsole(true);
    }
    Engine& E() { return *engine_; }
    // False when the scene never came to rest.
    bool Settled() const { return settled_; }
    const char* Screen() const {
        return ScreenManager::Instance() ? ScreenManager::Instance()->CurrentScreenId().c_str() : "";
    }

private:
    void Settle() {
        settled_ = false;
        for (int i = 0; i < 1200 && !settled_; ++i) {
            engine_->Step();
            settled_ = !engine_->NeedsFrame();
        }
    }
    std::string data_;
    std::unique_ptr<Engine> engine_;
    bool settled_ = false;
};

}  // namespace Orvane::BenchGame
