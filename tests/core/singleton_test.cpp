#include <gtest/gtest.h>

#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {
namespace {

class Solo : public SingletonComponent<Solo> {
    ORVANE_COMPONENT(Solo)
public:
    Solo() = default;
    Solo(const Solo& o) : SingletonComponent<Solo>(o) {}
};

TEST(SingletonComponent, FirstToWakeIsTheInstanceAndASecondIsRefused) {
    CaptureSink log;
    Scene scene;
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
    sleeping.SetActive(false);
    Solo& unwoken = sleeping.AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &unwoken);
    scene.DestroyAll();
    SingletonScene::Set(nullptr);
}

}  // namespace
}  // namespace Orvane
