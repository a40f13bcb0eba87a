#pragma once
// A headless engine on a manual clock for the framework tests: real frames, real tweens and
// pointer events delivered through the event system.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempPath.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane::Testing {

using TempFolder = TestSupport::TempFolder;

class Harness {
public:
    // An eighth of a second per frame: tween times add up exactly in binary floating point.
    static constexpr float kFrame = 0.125f;

    explicit Harness(const std::string& dataDir = {}, float frameTime = kFrame) {
        EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir.empty() ? folder_.Path() : dataDir;
        o.fixedFrameTime = frameTime;
        engine_ = std::make_unique<Engine>(o);
    }
    Engine& E() { return *engine_; }
    Scene& S() { return engine_->GetScene(); }
    // Runs frames; false once the app asked to quit.
    bool Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            if (!engine_->Step()) return false;
        return true;
    }
    // A tap at the object's pivot, press and release on two frames.
    void Tap(const Object& o) {
        Vector2 p = o.Transform().Position();
        engine_->PointerDown(p);
        engine_->Step();
        engine_->PointerUp(p);
        engine_->Step();
    }
    // Drops the engine (the scene is destroyed, progress written).
    void Close() { engine_.reset(); }

    Object& Rect(const std::string& name, Object* parent = nullptr, Vector2 size = {100, 100}) {
        Object& o = S().CreateObject(name, parent);
        o.Transform().sizeDelta = size;
        return o;
    }

private:
    TempFolder folder_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace Orvane::Testing
