#pragma once
// One run of the real game scene, headless, on a data folder, with the shipped catalogue.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit::Testing {

// One run of the game on a data folder: the real scene, the shipped catalogue.
class GameRun {
public:
    // assetsDir: the shipped assets unless it names another folder.
    GameRun(const std::string& dataDir, bool autoplay, const GameConfig& config = {}, int width = 540, int height = 960,
            const std::string& assetsDir = {}) {
        App::ResetQuit();
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.dataDir = dataDir;
        o.assetsDir = assetsDir.empty() ? std::string(SHARDFIT_SOURCE_DIR) + "/assets" : assetsDir;
        engine_ = std::make_unique<Engine>(o);
        BuildGameScene(engine_->GetScene(), config, autoplay);
        Frames(2);
    }
    ~GameRun() { Close(); }
    bool Frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!engine_->Step()) return false;
        return true;
    }
    // Steps until the condition holds; false if it never does within the frames.
    template <class F>
    bool Until(F condition, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            if (!engine_->Step()) return condition();
        }
        return condition();
    }
    void Close() {
        engine_.reset();
        App::ResetQuit();
    }
    Engine& E() { return *engine_; }
    GameManager& Gm() { return *GameManager::Instance(); }
    template <class T>
    T* Find() {
        return engine_->GetScene().FindComponent<T>(true);
    }
    void Drag(Vector2 from, Vector2 to) {
        engine_->PointerDown(from);
        Frames(1);
        for (int i = 1; i <= 8; ++i) {
            engine_->PointerMove(from + (to - from) * (static_cast<float>(i) / 8.f));
            Frames(1);
        }
        engine_->PointerUp(to);
        Frames(2);
    }
    // Writes the frame to DIR/NAME.png when the variable SHARDFIT_SHOTS names a folder DIR.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SHARDFIT_SHOTS");
        if (!dir || !*dir) return;
        engine_->WriteScreenshot(std::string(dir) + "/" + name + ".png");
    }
    void Tap(const Object& o) {
        const Vector2 p = o.Transform().TransformPoint(o.Transform().GetRect().center());
        engine_->PointerDown(p);
        Frames(1);
        engine_->PointerUp(p);
        Frames(2);
    }

private:
    std::unique_ptr<Engine> engine_;
};

// The first object of that name in the scene, active or not.
inline Object* FindObject(Scene& s, const std::string& name) {
    std::vector<Object*> stack(s.Roots().begin(), s.Roots().end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->Name() == name) return o;
        for (Object* c : o->Children()) stack.push_back(c);
    }
    return nullptr;
}

}  // namespace Orvane::Shardfit::Testing
