// Copies of the framework's components (Scene::Instantiate): settings and references come along,
// references into the copied subtree point at the copies, run-time state and listeners stay behind.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "Harness.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/ObjectPool.h"
#include "orvane/core/Popup.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/core/WorkerBehaviour.h"
#include "orvane/engine/Graphic.h"
#include "orvane/ui/ClickableListItem.h"
#include "orvane/ui/ProgressBar.h"
#include "orvane/ui/ToggleSlider.h"

namespace Orvane {
namespace {

using Testing::Harness;

// Adds nothing to ClickableListItem, so the row checks below see just what the base class copies.
class Row : public ClickableListItem {
    ORVANE_COMPONENT(Row)
};

// Each test gets its own harness and so its own scene; one frame runs before the test creates its
// objects.
class ComponentCopyTest : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override { h.Frames(1); }
    template <class T>
    T& CopyOf(T& original) {
        // Instantiating through a component copies the object that carries it, children included,
        // and returns the matching component on the copy. The tests below use both facts.
        return h.S().Instantiate(original);
    }
};

TEST_F(ComponentCopyTest, ATweenCopiesItsSettingsButIsNotPlayingAndHasNoListeners) {
    Object& o = h.Rect("panel");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    // The tween runs from 0.25 to 0.75 over one second, which is eight harness frames.
    Ref<UIAnimation> a = UIAnimation::Alpha(cg, 0.25f, 0.75f, 1);
    a->id = "fade";
    a->style = UIAnimation::Style::EaseIn;
    a->loopType = UIAnimation::LoopType::Reverse;
    int finished = 0;
    a->OnAnimationFinished.Add([&](Object*) { ++finished; });
    a->Play();
    // The copy is taken a quarter second into the run, so a playing flag or elapsed time that
    // leaked across would show.
    h.Frames(2);
    ASSERT_TRUE(a->IsPlaying());

    // Copying the whole object also brings along a second CanvasGroup, which the copied tween must
    // find in place of cg.
    UIAnimation& copy = *h.S().Instantiate(o).GetComponent<UIAnimation>();
    EXPECT_EQ(copy.id, "fade");
    EXPECT_EQ(copy.type, UIAnimation::Type::Alpha);
    EXPECT_EQ(copy.style, UIAnimation::Style::EaseIn);
    EXPECT_EQ(copy.loopType, UIAnimation::LoopType::Reverse);
    EXPECT_EQ(copy.fromValue, 0.25f);
    EXPECT_EQ(copy.toValue, 0.75f);
    EXPECT_EQ(copy.duration, 1.f);
    // The test does not set this flag, so the value comes from the tween's own setup and still has
    // to survive the copy.
    EXPECT_TRUE(copy.destroyOnFinish);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(copy.OnAnimationFinished.Count(), 0u);
    EXPECT_EQ(a->OnAnimationFinished.Count(), 1u);
    // Played, the copy animates its own object's group, not the original's.
    CanvasGroup& copiedGroup = *copy.GetObject().GetComponent<CanvasGroup>();
    // With Reverse the tween would turn back at its end. Without a loop, 8 * 0.125 s = 1 s brings
    // it to toValue and leaves it there.
    copy.loopType = UIAnimation::LoopType::None;
    copy.Play();
    const float originalAlpha = cg.alpha;
    // The copy has destroyOnFinish set, so once these frames have run the test reads the group and
    // no longer touches the tween.
    h.Frames(8);
    EXPECT_EQ(copiedGroup.alpha, 0.75f);
    EXPECT_NE(cg.alpha, originalAlpha);  // the original runs on as before
}

TEST_F(ComponentCopyTest, APopupCopyPointsAtItsOwnContainerAndHasNoCallback) {
    Object& panel = h.Rect("popup");
    Object& container = h.Rect("container", &panel);
    Popup& popup = panel.AddComponent<Popup>();
    popup.animType = Popup::AnimType::Zoom;
    popup.animDuration = 0.25f;
    popup.canAndroidBackClosePopup = false;
    // The container is a child of the panel, so this reference lies inside the subtree that gets
    // copied and must be remapped.
    popup.animContainer = &container.Transform();
    popup.Initialize();
    int closed = 0;
    // No frame runs between Show and the copy, so the 0.25 s animation has not finished and the
    // state is still Showing.
    ASSERT_TRUE(popup.Show(std::nullopt, [&](bool, const std::optional<DataList>&) { ++closed; }));

    Popup& copy = CopyOf(popup);
    EXPECT_EQ(copy.animType, Popup::AnimType::Zoom);
    EXPECT_EQ(copy.animDuration, 0.25f);
    EXPECT_FALSE(copy.canAndroidBackClosePopup);
    ASSERT_TRUE(copy.animContainer);
    EXPECT_EQ(&copy.animContainer->GetObject(), copy.GetObject().FindChild("container"));
    EXPECT_NE(&copy.animContainer->GetObject(), &container);
    EXPECT_EQ(copy.GetState(), Popup::State::Showing);  // the state is copied as it stands
    // The copy is hidden before the original: a callback carried over would already have raised
    // the count to 1 at the next check.
    copy.Hide(true);
    EXPECT_EQ(closed, 0);  // the original's callback stays with the original
    popup.Hide(true);
    EXPECT_EQ(closed, 1);
}

TEST_F(ComponentCopyTest, AScreenManagerCopyKeepsItsScreensButNotItsNavigationOrListeners) {
    Object& root = h.Rect("root");
    // The screens receive their ids and are listed in the manager while root is inactive, so they
    // do not wake half configured.
    root.SetActive(false);
    Screen& main = h.Rect("main", &root).AddComponent<Screen>();
    main.id = "main";
    Screen& game = h.Rect("game", &root).AddComponent<Screen>();
    game.id = "game";
    Object& managers = h.Rect("managers");
    ScreenManager& sm = managers.AddComponent<ScreenManager>();
    // Both screens live under root, not under the manager's object, so copying the manager leaves
    // them outside the copied subtree.
    sm.screens = {&main, &game};
    int switches = 0;
    sm.OnSwitchingScreens.Add([&](const std::string&, const std::string&) { ++switches; });
    root.SetActive(true);
    h.Frames(1);
    // Moving from the home screen to "game" puts one entry on the back stack, giving the copy some
    // navigation it must not inherit.
    sm.Show("game");
    ASSERT_EQ(sm.BackStack().size(), 1u);

    ScreenManager& copy = CopyOf(sm);
    // Nothing above assigns homeScreenId; "main" is its default, and the first screen's id is
    // chosen to match it.
    EXPECT_EQ(copy.homeScreenId, "main");
    ASSERT_EQ(copy.screens.size(), 2u);
    EXPECT_EQ(copy.screens[1], &game);  // outside the copied subtree: the same screens
    EXPECT_TRUE(copy.BackStack().empty());
    EXPECT_EQ(copy.OnSwitchingScreens.Count(), 0u);
    EXPECT_EQ(sm.OnSwitchingScreens.Count(), 1u);
}

// Three widgets cover three cases: references that all point inside the copy, a mix of inside and
// outside, and a row bound to data.
TEST_F(ComponentCopyTest, WidgetsCopyTheirSettingsAndRemapTheirParts) {
    // A switch with its knob and track inside the copied subtree.
    Object& toggleObject = h.Rect("toggle");
    Object& knob = h.Rect("knob", &toggleObject);
    Panel& track = h.Rect("track", &toggleObject).AddComponent<Panel>();
    ToggleSlider& toggle = toggleObject.AddComponent<ToggleSlider>();
    toggle.knob = &knob.Transform();
    toggle.track = &track;
    toggle.knobTravel = 40;
    // The on state counts as a setting and survives the copy, unlike the listener added on the
    // next line.
    toggle.SetToggle(true);
    toggle.OnValueChanged.Add([](bool) {});
    ToggleSlider& toggleCopy = CopyOf(toggle);
    EXPECT_TRUE(toggleCopy.IsOn());
    EXPECT_EQ(toggleCopy.knobTravel, 40.f);
    EXPECT_EQ(&toggleCopy.knob->GetObject(), toggleCopy.GetObject().FindChild("knob"));
    EXPECT_EQ(&toggleCopy.track->GetObject(), toggleCopy.GetObject().FindChild("track"));
    EXPECT_EQ(toggleCopy.OnValueChanged.Count(), 0u);

    // A bar whose fill area lies outside the copy.
    Object& fill = h.Rect("fill", nullptr, {300, 20});
    Object& barObject = h.Rect("bar_holder");
    Object& bar = h.Rect("bar", &barObject);
    ProgressBar& progress = barObject.AddComponent<ProgressBar>();
    // One component holds both kinds of reference. The fill area is a separate top-level object
    // and keeps its address, while the bar is a child and must become the copy's own child.
    progress.barFillArea = &fill.Transform();
    progress.bar = &bar.Transform();
    progress.minSize = 12;
    ProgressBar& progressCopy = CopyOf(progress);
    EXPECT_EQ(progressCopy.minSize, 12.f);
    EXPECT_EQ(progressCopy.barFillArea, &fill.Transform());
    EXPECT_EQ(&progressCopy.bar->GetObject(), progressCopy.GetObject().FindChild("bar"));

    // A bound list row: the copy is a fresh row.
    Object& rowObject = h.Rect("row");
    // The row works with a Button on its own object, so the copy has to resolve to the copied
    // button and not to this one.
    rowObject.AddComponent<Button>();
    Row& row = rowObject.AddComponent<Row>();
    row.Index = 4;
    row.Data = std::string("level 4");
    row.OnListItemClicked = [](int, const std::any&) {};
    Row& rowCopy = CopyOf(row);
    EXPECT_EQ(rowCopy.Index, 4);
    // The index is kept, but the bound data and the click handler are dropped, so a copied row has
    // to be bound again before it can report clicks.
    EXPECT_FALSE(rowCopy.Data.has_value());
    EXPECT_FALSE(rowCopy.OnListItemClicked);
    EXPECT_EQ(rowCopy.UiButton(), rowCopy.GetObject().GetComponent<Button>());
    // Copying must not move the handler out of the original either.
    EXPECT_TRUE(row.OnListItemClicked);
}

TEST_F(ComponentCopyTest, ManagersCopyTheirConfigurationButNotWhatTheyHold) {
    Object& managers = h.Rect("managers");
    managers.SetActive(false);  // configured before they wake
    CurrencyManager& currencies = managers.AddComponent<CurrencyManager>();
    // The starting amount of 100 becomes the balance once the managers wake, which the GetAmount
    // check below confirms before the copy is made.
    currencies.currencyInfos = {{"coins", 100, {}}};
    SoundManager& sounds = managers.AddComponent<SoundManager>();
    sounds.soundInfos = {{"music", nullptr, SoundManager::SoundType::Music, false, 0.5f}};
    managers.SetActive(true);
    currencies.OnCurrencyChanged.Add([](const std::string&) {});
    ASSERT_EQ(currencies.GetAmount("coins"), 100);
    // Switching music off before the copy makes the instance differ from a fresh manager, so
    // inherited state would be visible in the duplicate.
    sounds.SetSoundTypeOnOff(SoundManager::SoundType::Music, false);

    Object& copied = h.S().Instantiate(managers);
    CurrencyManager& currencyCopy = *copied.GetComponent<CurrencyManager>();
    ASSERT_EQ(currencyCopy.currencyInfos.size(), 1u);
    EXPECT_EQ(currencyCopy.currencyInfos[0].startingAmount, 100);
    EXPECT_EQ(currencyCopy.OnCurrencyChanged.Count(), 0u);
    // The original already holds the instance role, so the duplicate must not take it over.
    EXPECT_FALSE(currencyCopy.IsInstance());
    SoundManager& soundCopy = *copied.GetComponent<SoundManager>();
    EXPECT_EQ(soundCopy.soundInfos.size(), 1u);
    EXPECT_EQ(soundCopy.soundInfos[0].clipVolume, 0.5f);
    EXPECT_FALSE(soundCopy.IsInstance());
    EXPECT_FALSE(sounds.IsMusicOn());
    EXPECT_TRUE(soundCopy.IsMusicOn());  // a duplicate holds no state of the instance's
}

TEST_F(ComponentCopyTest, PoolMarkersSpawnersAndWatchersCopyNoMembership) {
    Object& templ = h.Rect("item");
    Object& holder = h.Rect("holder");
    ObjectPool pool(templ, 1, &holder.Transform(), ObjectPool::PoolBehaviour::GroupVisibility);
    PoolObject& marker = *pool.PoolObjects()[0];
    PoolObject& markerCopy = *h.S().Instantiate(marker.GetObject()).GetComponent<PoolObject>();
    EXPECT_TRUE(markerCopy.isInPool);
    EXPECT_EQ(markerCopy.Pool(), nullptr);
    EXPECT_EQ(markerCopy.Group(), nullptr);
    EXPECT_EQ(pool.PoolObjects().size(), 1u);

    Object& spawnerObject = h.Rect("spawner");
    SpawnObject& spawned = h.Rect("spawned", &spawnerObject).AddComponent<SpawnObject>();
    ObjectSpawner& spawner = spawnerObject.AddComponent<ObjectSpawner>();
    spawner.spawnObjectTemplate = &spawned;
    spawner.spawnRate = 2;
    h.Frames(2);
    ASSERT_NE(spawner.SpawnObjectPool(), nullptr);
    ASSERT_GT(spawner.Timer(), 0.f);
    ObjectSpawner& spawnerCopy = CopyOf(spawner);
    EXPECT_EQ(spawnerCopy.spawnRate, 2.f);
    EXPECT_EQ(spawnerCopy.spawnObjectTemplate.Get(),
              spawnerCopy.GetObject().FindChild("spawned")->GetComponent<SpawnObject>());
    EXPECT_EQ(spawnerCopy.Timer(), 0.f);
    EXPECT_EQ(spawnerCopy.SpawnObjectPool(), nullptr);

    struct Idle : Worker {
        void Begin() override {}
        void DoWork() override { Stop(); }
    };
    WorkerBehaviour& watcher = h.Rect("host").AddComponent<WorkerBehaviour>();
    watcher.Run(Worker::Make<Idle>(), [](Worker&) {});
    WorkerBehaviour& watcherCopy = CopyOf(watcher);
    EXPECT_NE(watcher.GetWorker(), nullptr);
    EXPECT_EQ(watcherCopy.GetWorker(), nullptr);
}

}  // namespace
}  // namespace Orvane
