#pragma once
// A headless engine on a temporary data folder, and a component that writes its callbacks to a
// journal. Shared by the scene, layout, ui, routine, prefs and files tests.

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempPath.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane::TestScene {

using TempDir = TestSupport::TempFolder;

// The callbacks of every Probe, in the order they ran: "name.Callback".
using Journal = std::vector<std::string>;

class Probe : public Component {
    ORVANE_COMPONENT(Probe)
public:
    explicit Probe(Journal* journal = nullptr, std::string tag = {}) : journal_(journal), tag_(std::move(tag)) {}
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

    void Note(const char* what) {
        if (journal_) journal_->push_back((tag_.empty() ? Name() : tag_) + "." + what);
    }

private:
    Journal* journal_;
    std::string tag_;
};

// Only the journal lines that end in ".<callback>".
inline Journal Only(const Journal& j, const std::string& callback) {
    Journal out;
    const std::string suffix = "." + callback;
    for (const auto& l : j)
        if (l.size() > suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

// A headless engine with a manual clock. The frame time is a power of two, so clock sums are exact.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 64.f;

    void SetUp() override { Start(1080, 1920); }
    void TearDown() override { engine_.reset(); }

    void Start(int width, int height) {
        engine_.reset();
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.dataDir = dir_.Path();
        o.fixedFrameTime = kFrame;
        engine_ = std::make_unique<Engine>(o);
    }
    Engine& E() { return *engine_; }
    Scene& S() { return engine_->GetScene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(engine_->Step());
    }
    // A root panel centred on the canvas.
    Panel& AddPanel(const std::string& name, Vector2 size, Object* parent = nullptr, Vector2 pos = {}) {
        Object& o = S().CreateObject(name, parent);
        o.Transform().sizeDelta = size;
        o.Transform().anchoredPosition = pos;
        return o.AddComponent<Panel>();
    }
    // The screen point at the centre of an object's rectangle.
    static Vector2 Centre(const Object& o) { return o.Transform().TransformPoint(o.Transform().GetRect().center()); }
    void Click(Vector2 p, int pointer = kMousePointerId) {
        E().PointerDown(p, pointer);
        Step();
        E().PointerUp(p, pointer);
        Step();
    }

    TempDir dir_;
    CaptureSink log_;
    Journal j;  // outlives the engine, whose shutdown still writes to it
    std::unique_ptr<Engine> engine_;
};

}  // namespace Orvane::TestScene
