// The engine around the scene: quitting ends the run with its exit code, scenes load by name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempPath.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Time.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

using ::testing::ElementsAre;

// Calls a hook in its Update.
class Hook : public Component {
    ORVANE_COMPONENT(Hook)
public:
    // An empty hook is skipped, so a test can add the component first and assign the callback
    // through the returned reference.
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class SceneEngine : public EngineTest {};

TEST_F(SceneEngine, QuitEndsRunWithTheExitCodeAfterThatFrame) {
    Object& o = S().CreateObject("Q");
    o.AddComponent<Probe>(&j, "q");
    o.AddComponent<Hook>().onUpdate = [] {
        // The count already reads 3 inside the third Update, so the run ends with three finished
        // frames and not four.
        if (Time::FrameCount() == 3) App::Quit(7);
    };
    EXPECT_EQ(E().Run(), 7);
    EXPECT_EQ(Time::FrameCount(), 3u);
    EXPECT_EQ(Only(j, "LateUpdate").size(), 3u);  // the frame that asked still finishes
    // Run tears the scene down before it returns: the fixture still holds the engine here, yet
    // OnDestroy is already the last line written.
    EXPECT_EQ(j.back(), "q.OnDestroy");
    // After the run has ended Step returns false, so the fixture's own Step, which asserts true,
    // would fail here.
    EXPECT_FALSE(E().Step());
}

TEST_F(SceneEngine, AQuitDuringTheRunStillWritesTheScreenshotOfTheLastFrame) {
    // The last frame draws text, whose texture goes with the scene: the shot must come first.
    Object& label = S().CreateObject("label");
    label.AddComponent<Text>().SetText("bye");
    label.AddComponent<Hook>().onUpdate = [] {
        if (Time::FrameCount() == 2) App::Quit(0);
    };
    const std::string png = TestSupport::TempPath("quit-shot.png");
    // A picture left by an earlier run would satisfy the exists check even if nothing were
    // written.
    std::filesystem::remove(png);
    // The hook decides the end here, in frame 2, and the result is the 0 it gave to Quit.
    EXPECT_EQ(E().Run(0, png), 0);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(E().LastDrawList().commands.empty());  // nothing left pointing at freed textures
}

TEST(EngineWindow, AWindowThatCannotOpenEndsTheRunWithAnError) {
    // A video driver that does not exist stands for a device without a display.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the old
    // pointer serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    TestSupport::TempFolder folder;
    // Declared outside the engine's block, so the messages can still be read once the engine is
    // gone.
    CaptureSink log;
    int code = 0;
    {
        EngineOptions o;
        // A headless engine would not ask for a window, and the driver name would go unnoticed.
        o.headless = false;
        o.dataDir = folder.Path();
        Engine engine(o);
        code = engine.Run(0);
    }
    // A variable that was unset is removed again, since an empty value is a different state for
    // later tests in this process.
    if (old)
        ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Engine] Could not open the game window; nothing to show, quitting"));
}

TEST_F(SceneEngine, RunForAFixedNumberOfFrames) {
    S().CreateObject("P").AddComponent<Probe>(&j, "p");
    EXPECT_EQ(E().Run(5), 0);
    EXPECT_EQ(Only(j, "Update").size(), 5u);
    EXPECT_EQ(j.back(), "p.OnDestroy");
}

TEST_F(SceneEngine, UnknownSceneIsAnErrorAndChangesNothing) {
    Object& keep = S().CreateObject("Keep");
    EXPECT_FALSE(E().LoadScene("nowhere"));
    // The fixture's sink must hold this exact message once, so a repeated report fails as well.
    EXPECT_EQ(log_.Count(LogLevel::Error, "[Engine] No scene is registered with the name nowhere"), 1u);
    // Comparing addresses shows that the same object is still there, not a rebuilt one of the same
    // name.
    EXPECT_EQ(S().Find("Keep"), &keep);
}

TEST_F(SceneEngine, LoadingASceneReplacesTheObjects) {
    // The builder copies the journal's address and does not run until LoadScene below, while the
    // fixture's journal is alive.
    Journal* jp = &j;
    Engine::RegisterScene("scene-engine-test.menu",
                          [jp](Scene& s) { s.CreateObject("Menu").AddComponent<Probe>(jp, "menu"); });
    S().CreateObject("Old").AddComponent<Probe>(&j, "old");
    // Uses up the old probe's Awake, OnEnable and Start, so that after the clear the journal holds
    // just the change of scene.
    Step();
    j.clear();
    ASSERT_TRUE(E().LoadScene("scene-engine-test.menu"));
    // Checked before the next Step: outside a frame, LoadScene has swapped the objects by the time
    // it returns.
    ASSERT_EQ(S().Roots().size(), 1u);
    EXPECT_EQ(S().Roots()[0]->Name(), "Menu");
    Step();
    // The order matters: the old scene is disabled and destroyed before the new one wakes, and
    // Start comes ahead of the first Update.
    EXPECT_THAT(j, ElementsAre("old.OnDisable", "old.OnDestroy", "menu.Awake", "menu.OnEnable", "menu.Start",
                               "menu.Update", "menu.LateUpdate"));
}

TEST_F(SceneEngine, RootsKeptAcrossLoadsSurviveWithTheirStateAndRoutines) {
    Engine::RegisterScene("scene-engine-test.next", [](Scene& s) { s.CreateObject("Next"); });
    Object& service = S().CreateObject("Service");
    service.AddComponent<Probe>(&j, "service");
    service.SetKeepAcrossSceneLoads(true);
    // The child has no flag of its own and survives through its root.
    S().CreateObject("child", &service);
    Object& plain = S().CreateObject("Plain");
    plain.AddComponent<Probe>(&j, "plain");
    Object& nested = S().CreateObject("Nested", &plain);
    nested.SetKeepAcrossSceneLoads(true);  // only roots are kept
    Step();
    j.clear();
    ASSERT_TRUE(E().LoadScene("scene-engine-test.next"));
    std::vector<std::string> names;
    for (Object* r : S().Roots()) names.push_back(r->Name());
    // Kept roots stay ahead of those the new scene adds. Nested is missing because it went with
    // Plain, despite its flag.
    EXPECT_THAT(names, ElementsAre("Service", "Next"));
    EXPECT_EQ(service.ChildCount(), 1u);
    // No line from service: a kept object is not disabled, destroyed or woken again by the load.
    EXPECT_THAT(j, ElementsAre("plain.OnDisable", "plain.OnDestroy"));
    Step();
    EXPECT_THAT(j, ::testing::Contains("service.Update"));
}

TEST_F(SceneEngine, SceneMayBeLoadedFromAnUpdateOrARoutine) {
    Journal* jp = &j;
    // The test above uses the same name with a builder that adds no probe. When both run in one
    // process this registration has to take over, or no next.Start would be written.
    Engine::RegisterScene("scene-engine-test.next",
                          [jp](Scene& s) { s.CreateObject("Next").AddComponent<Probe>(jp, "next"); });
    // From an Update, with other components still to update after it.
    Object& a = S().CreateObject("A");
    // The load is asked for by a component of the scene being replaced, so that component must not
    // be destroyed under its own running Update.
    a.AddComponent<Hook>().onUpdate = [this] { E().LoadScene("scene-engine-test.next"); };
    // These probes have no journal and write nothing, which leaves the lines of next alone in it.
    for (int i = 0; i < 5; ++i) S().CreateObject("Filler" + std::to_string(i)).AddComponent<Probe>();
    Step();
    ASSERT_NE(S().Find("Next"), nullptr);
    Step();
    // One Start over two frames: the new scene was not loaded again, as the hook left with its
    // object.
    EXPECT_EQ(Only(j, "Start"), (Journal{"next.Start"}));

    // From a routine that is running when its own scene goes away.
    j.clear();
    Engine* e = &E();
    // The engine is a parameter and not a capture: a coroutine copies its parameters into its
    // frame, while captures stay in the lambda object.
    auto loader = [](Engine* eng) -> Routine {
        co_await NextFrame();
        eng->LoadScene("scene-engine-test.next");
    };
    // The routine belongs to the probe that its own load will destroy.
    S().Find("Next")->GetComponent<Probe>()->StartRoutine(loader(e));
    Step(2);
    EXPECT_EQ(Only(j, "OnDestroy"), (Journal{"next.OnDestroy"}));
    EXPECT_EQ(Only(j, "Start"), (Journal{"next.Start"}));
    // The routine is gone along with its owner and is not carried over to the new probe.
    EXPECT_EQ(S().RoutineCount(), 0u);
}

}  // namespace
}  // namespace Orvane::TestScene
