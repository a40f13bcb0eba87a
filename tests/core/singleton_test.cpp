/*
 * Checks how a SingletonComponent picks, finds and gives up its instance, using a real Scene. A
 * component on an active object registers when it wakes; when none has, Instance() falls back on
 * searching the scene held by SingletonScene, and warns if that finds nothing. Both the
 * registration and that scene outlive a single test, so the tests destroy their objects before
 * they end, and those that call Set put null back.
 */
#include <gtest/gtest.h>

#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {
namespace {

// Overrides nothing, so the base's own wake and destroy handling is what the tests exercise.
class Solo : public SingletonComponent<Solo> {
    ORVANE_COMPONENT(Solo)
public:
    int setting = 0;
};

TEST(SingletonComponent, FirstToWakeIsTheInstanceAndASecondIsRefused) {
    CaptureSink log;
    Scene scene;
    // Both objects are active, so the component wakes inside AddComponent and the order of these
    // two lines decides which one wins.
    Solo& first = scene.CreateObject("a").AddComponent<Solo>();
    Solo& second = scene.CreateObject("b").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &first);
    EXPECT_TRUE(first.IsInstance());
    EXPECT_FALSE(second.IsInstance());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[SingletonComponent] Instance already set for type Solo"});
    scene.DestroyAll();
    EXPECT_FALSE(Solo::Exists());
}

TEST(SingletonComponent, InstanceSearchesTheSceneOrWarnsWhenThereIsNone) {
    CaptureSink log;
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[SingletonComponent] Returning null instance for component of type Solo."});

    Scene scene;
    SingletonScene::Set(&scene);
    Object& sleeping = scene.CreateObject("inactive");
    // Switched off before the component is added: it never wakes, so it cannot register itself and
    // the search alone can find it.
    sleeping.SetActive(false);
    Solo& unwoken = sleeping.AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &unwoken);
    scene.DestroyAll();
    SingletonScene::Set(nullptr);
}

TEST(SingletonComponent, AnInstanceFoundBySearchAndDestroyedBeforeItWokeReadsAsNone) {
    Scene scene;
    SingletonScene::Set(&scene);
    Object& sleeping = scene.CreateObject("inactive");
    sleeping.SetActive(false);
    Solo& unwoken = sleeping.AddComponent<Solo>();
    ASSERT_EQ(Solo::Instance(), &unwoken);
    // Never woke, so no OnDestroy of its own clears the registration; its memory goes in the flush.
    sleeping.Destroy();
    scene.FlushDestroyed();
    // Capturing begins after the flush. The exact match below therefore also shows that Exists()
    // logs no warning, as the single line comes from Instance().
    CaptureSink log;
    EXPECT_FALSE(Solo::Exists());
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[SingletonComponent] Returning null instance for component of type Solo."});
    // The next one to wake takes the place.
    Solo& next = scene.CreateObject("next").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &next);
    EXPECT_TRUE(next.IsInstance());
    scene.DestroyAll();
    SingletonScene::Set(nullptr);
}

TEST(SingletonComponent, TheInstanceIsStillItselfInItsOwnOnDestroyButGoneForOthers) {
    struct Probe : SingletonComponent<Probe> {
        ORVANE_COMPONENT(Probe)
    public:
        // Points at a local of the test, because the probe itself is gone by the time the result
        // is checked.
        bool* instanceInOnDestroy = nullptr;

    protected:
        void OnDestroy() override {
            *instanceInOnDestroy = IsInstance();
            // The base gives up the registration here, so IsInstance() has to be read before this
            // call.
            SingletonComponent<Probe>::OnDestroy();
        }
    };
    Scene scene;
    bool instanceInOnDestroy = false;
    Object& o = scene.CreateObject("probe");
    o.AddComponent<Probe>().instanceInOnDestroy = &instanceInOnDestroy;
    o.Destroy();
    EXPECT_FALSE(Probe::Exists());  // destroyed from the moment it is marked
    scene.FlushDestroyed();
    EXPECT_TRUE(instanceInOnDestroy);  // so that a manager still writes its state there
    EXPECT_FALSE(Probe::Exists());
}

TEST(SingletonComponent, ACopyIsNeitherRegisteredNorCountedButKeepsItsSettings) {
    Scene scene;
    Object& original = scene.CreateObject("manager");
    Solo& first = original.AddComponent<Solo>();
    first.setting = 7;
    CaptureSink log;
    Solo& copy = scene.Instantiate(first);
    EXPECT_EQ(copy.setting, 7);
    EXPECT_TRUE(first.IsInstance());
    EXPECT_FALSE(copy.IsInstance());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[SingletonComponent] Instance already set for type Solo"});
    // The copy's own wake counted it: the scene is searched while the copy lives, and forgotten
    // once both are gone.
    original.Destroy();
    scene.FlushDestroyed();
    // The test never calls Set: the waking components supplied the scene themselves.
    EXPECT_EQ(SingletonScene::Get(), &scene);
    scene.DestroyAll();
    EXPECT_EQ(SingletonScene::Get(), nullptr);
}

}  // namespace
}  // namespace Orvane
