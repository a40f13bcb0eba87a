#include <gtest/gtest.h>

#include "Harness.h"
#include "orvane/core/ObjectPool.h"
#include "orvane/core/UIAnimation.h"

namespace Orvane {
namespace {

using Testing::Harness;
using Behaviour = ObjectPool::PoolBehaviour;

// The shared scene is an active root holding an inactive template and an inactive container. Pools
// are built in the tests, so they are destroyed before the harness and its scene.
class ObjectPoolTest : public ::testing::Test {
protected:
    Harness h;
    Object* root = nullptr;
    Object* templ = nullptr;
    RectTransform* container = nullptr;
    void SetUp() override {
        h.Frames(1);
        root = &h.Rect("root");
        templ = &h.Rect("piece", root, {40, 40});
        templ->AddComponent<Panel>();
        // Clones of an inactive template start inactive, so an active object in an ActiveState
        // test has been switched on by the pool.
        templ->SetActive(false);
        container = &ObjectPool::CreatePoolContainer(root->Transform(), "pool_container");
    }
};

TEST_F(ObjectPoolTest, CreatePoolContainerMakesAnInactiveEmptyChild) {
    EXPECT_EQ(container->GetObject().Name(), "pool_container");
    EXPECT_EQ(container->GetObject().Parent(), root);
    // An inactive container keeps everything below it out of the active hierarchy, whatever an
    // object's own flag says.
    EXPECT_FALSE(container->GetObject().ActiveSelf());
    EXPECT_EQ(container->GetObject().ChildCount(), 0u);
}

TEST_F(ObjectPoolTest, APoolStartsWithItsInitialObjectsFreeAndHidden) {
    ObjectPool pool(*templ, 2, container, Behaviour::ActiveState);
    ASSERT_EQ(pool.PoolObjects().size(), 2u);
    for (const auto& p : pool.PoolObjects()) {
        EXPECT_TRUE(p->isInPool);
        EXPECT_EQ(p->Pool(), &pool);
        EXPECT_EQ(p->Group(), nullptr);
        EXPECT_FALSE(p->GetObject().ActiveSelf());
        EXPECT_EQ(p->GetObject().Parent(), &container->GetObject());
        // Exactly one marker per object: a second one would leave it unclear which pool link and
        // free flag count.
        EXPECT_EQ(p->GetObject().GetComponents<PoolObject>().size(), 1u);
    }
    // A negative initial count is treated as zero.
    ObjectPool none(*templ, -3, container, Behaviour::ActiveState);
    EXPECT_TRUE(none.PoolObjects().empty());
}

TEST_F(ObjectPoolTest, AnEmptyPoolMakesOnFirstTakeAndReusesTheEarliestFreeObject) {
    ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
    EXPECT_TRUE(pool.PoolObjects().empty());
    // The out parameter is set to the opposite of the expected result first, so the check proves
    // that GetObject wrote it.
    bool made = false;
    Object& a = pool.GetObject(made);
    EXPECT_TRUE(made);
    Object& b = pool.GetObject(made);
    Object& c = pool.GetObject(made);
    EXPECT_TRUE(made);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(a.Parent(), &container->GetObject());  // still under the pool's parent
    EXPECT_FALSE(a.ActiveInHierarchy());             // which is inactive
    // The list holds a, b, c. Returning c before a separates list order from return order: the
    // next two takes give a, then c, and the list stays at three.
    ObjectPool::ReturnObjectToPool(c);
    ObjectPool::ReturnObjectToPool(a);
    Object& next = pool.GetObject(made);
    EXPECT_FALSE(made);
    EXPECT_EQ(&next, &a);  // list order, not return order
    EXPECT_EQ(&pool.GetObject(), &c);
    EXPECT_EQ(pool.PoolObjects().size(), 3u);
    (void)b;
}

TEST_F(ObjectPoolTest, TakingWithAParentMovesTheObjectThereKeepingItsLayout) {
    ObjectPool pool(*templ, 1, container, Behaviour::ActiveState);
    Object& tray = h.Rect("tray", root, {500, 500});
    // The offset tells the two ways of moving apart. Keeping the world position would leave the
    // piece at about -300 inside the tray; keeping the layout leaves it at 0.
    tray.Transform().anchoredPosition = {300, 0};
    bool made = true;
    Panel* p = pool.GetObject<Panel>(tray.Transform(), made);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(p->GetObject().Parent(), &tray);
    EXPECT_TRUE(p->GetObject().ActiveInHierarchy());
    EXPECT_EQ(p->Transform().sizeDelta, (Vector2{40, 40}));
    EXPECT_EQ(p->Transform().anchoredPosition, (Vector2{0, 0}));
    // Null here means that the object lacks the component, not that the pool ran out, since an
    // empty pool makes a new object.
    EXPECT_EQ(pool.GetObject<UIAnimation>(), nullptr);  // a type the object does not carry
}

TEST_F(ObjectPoolTest, ReturningAFreeObjectAgainChangesNothing) {
    ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
    Object& a = pool.GetObject();
    ObjectPool::ReturnObjectToPool(a);
    // The second call finds the object already free and must neither warn its way out of the pool
    // nor attach it twice.
    ObjectPool::ReturnObjectToPool(a);
    EXPECT_TRUE(a.GetComponent<PoolObject>()->isInPool);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_EQ(a.Parent(), &container->GetObject());
    EXPECT_EQ(container->GetObject().ChildCount(), 1u);
}

TEST_F(ObjectPoolTest, ReturningAnObjectNoPoolMadeWarnsAndLeavesIt) {
    // The sink has to exist before the call whose messages it collects.
    CaptureSink log;
    Object& stray = h.Rect("stray", root);
    ObjectPool::ReturnObjectToPool(stray);
    // Comparing the whole list also proves that the warning is logged once and that no other
    // warning comes with it.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[ObjectPool] ReturnToPool: The stray does not belong to any pool."});
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(stray.ActiveInHierarchy());
    EXPECT_EQ(stray.Parent(), root);
}

TEST_F(ObjectPoolTest, ReturnChildObjectsEmptiesTheContainer) {
    ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
    Object& board = h.Rect("board", root);
    // Each return takes a child out of the list being walked. With five children, a forward walk
    // that ignores the shrinking list would skip some and leave them on the board.
    for (int i = 0; i < 5; ++i) pool.GetObject(board.Transform());
    ASSERT_EQ(board.ChildCount(), 5u);
    ObjectPool::ReturnChildObjectsToPool(board);
    EXPECT_EQ(board.ChildCount(), 0u);
    for (const auto& p : pool.PoolObjects()) EXPECT_TRUE(p->isInPool);
}

TEST_F(ObjectPoolTest, ReturnChildObjectsLeavesAChildNoPoolMadeWhereItIs) {
    CaptureSink log;
    ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
    Object& board = h.Rect("board", root);
    pool.GetObject(board.Transform());
    Object& label = h.Rect("label", &board);
    pool.GetObject(board.Transform());
    ObjectPool::ReturnChildObjectsToPool(board);
    ASSERT_EQ(board.ChildCount(), 1u);
    EXPECT_EQ(board.Child(0), &label);
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"[ObjectPool] ReturnToPool: The label does not belong to any pool."});
    EXPECT_EQ(container->GetObject().ChildCount(), 2u);
}

TEST_F(ObjectPoolTest, ReturnAllTakesBackObjectsUnderOtherContainers) {
    ObjectPool pool(*templ, 1, container, Behaviour::ActiveState);
    Object& board = h.Rect("board", root);
    // The sequence take, make, return, take again leaves two objects in total, both on the board.
    // That is why the container holds two at the end, not three.
    Object& taken = pool.GetObject(board.Transform());
    pool.GetObject(board.Transform());
    ObjectPool::ReturnObjectToPool(taken);
    pool.GetObject(board.Transform());
    // Works from the pool's own list, so it needs no knowledge of which containers the objects
    // were moved to.
    pool.ReturnAllObjectsToPool();
    EXPECT_EQ(board.ChildCount(), 0u);
    EXPECT_EQ(container->GetObject().ChildCount(), 2u);
    for (const auto& p : pool.PoolObjects()) {
        EXPECT_TRUE(p->isInPool);
        EXPECT_FALSE(p->GetObject().ActiveSelf());
    }
}

TEST_F(ObjectPoolTest, GroupVisibilityPoolsHideWithTheCanvasGroup) {
    ObjectPool pool(*templ, 1, container, Behaviour::GroupVisibility);
    PoolObject* p = pool.PoolObjects()[0].Get();
    ASSERT_NE(p->Group(), nullptr);
    EXPECT_EQ(p->Group(), p->GetObject().GetComponent<CanvasGroup>());
    // Hiding takes three settings: zero alpha makes the object invisible, and the other two keep
    // it from reacting to or blocking input.
    EXPECT_EQ(p->Group()->alpha, 0.f);
    EXPECT_FALSE(p->Group()->interactable);
    EXPECT_FALSE(p->Group()->blocksRaycasts);
    Object& o = pool.GetObject(root->Transform());
    EXPECT_EQ(p->Group()->alpha, 1.f);
    EXPECT_TRUE(p->Group()->interactable);
    EXPECT_TRUE(p->Group()->blocksRaycasts);
    // The template is inactive, so is its copy: this behaviour does not switch activity.
    EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(ObjectPoolTest, AnObjectDestroyedBehindThePoolsBackIsForgotten) {
    ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
    Object& board = h.Rect("board", root);
    pool.GetObject(board.Transform());
    board.Destroy();  // takes the pooled piece with it
    // The frame lets the destruction go through before the pool is asked for its objects.
    h.Frames(1);
    EXPECT_TRUE(pool.PoolObjects().empty());
    bool made = false;
    Object& fresh = pool.GetObject(made);
    // The pool has to make a new object here; handing out the destroyed one would return a
    // dangling reference.
    EXPECT_TRUE(made);
    EXPECT_EQ(fresh.GetComponent<PoolObject>()->Pool(), &pool);
}

TEST_F(ObjectPoolTest, FreeObjectsThatNeverWokeAreForgottenWhenTheirContainerGoes) {
    // The board is separate from the container, so an object taken to it survives both the
    // container and the pool.
    Object& board = h.Rect("board", root);
    {
        ObjectPool pool(*templ, 2, container, Behaviour::ActiveState);
        // The free objects wait under the inactive container: they never woke, so their
        // destruction runs no OnDestroy that could tell the pool.
        container->GetObject().Destroy();
        h.Frames(1);
        EXPECT_TRUE(pool.PoolObjects().empty());
        bool made = false;
        // The pool's default parent is gone by now, so the take names its parent. The pool itself
        // can still clone, because the template lives under root.
        Object& fresh = pool.GetObject(board.Transform(), made);
        EXPECT_TRUE(made);
        EXPECT_EQ(fresh.Parent(), &board);
        EXPECT_EQ(pool.PoolObjects().size(), 1u);
    }  // the pool goes without touching what is gone
    h.Frames(1);
    // The piece on the board is still there a frame later: ending a pool does not destroy the
    // objects it handed out.
    EXPECT_EQ(board.ChildCount(), 1u);
}

TEST_F(ObjectPoolTest, ObjectsOutliveTheirPool) {
    CaptureSink log;
    Object* o = nullptr;
    {
        ObjectPool pool(*templ, 0, container, Behaviour::ActiveState);
        // The object sits under root and outlives the inner block. The pool's destructor must
        // clear the marker's link, or the return below would follow a dangling pointer.
        o = &pool.GetObject(root->Transform());
    }
    EXPECT_EQ(o->GetComponent<PoolObject>()->Pool(), nullptr);
    ObjectPool::ReturnObjectToPool(*o);  // warns instead of reaching into the pool that is gone
    // A clone carries the template's name without a suffix, so the warning says "piece".
    EXPECT_EQ(log.Count(LogLevel::Warning, "[ObjectPool] ReturnToPool: The piece does not belong to any pool."), 1u);
}

// ---------------------------------------------------------------- spawner

class CountingSpawn : public SpawnObject {
    ORVANE_COMPONENT(CountingSpawn)
public:
    // Static, so it counts across all instances and carries over between tests in one process; a
    // test that reads it must reset it first.
    static inline int spawned = 0;
    void Spawned() override { ++spawned; }
};

TEST_F(ObjectPoolTest, TheSpawnerSpawnsOnItsFirstFrameThenEverySpawnRate) {
    CountingSpawn::spawned = 0;
    Object& spawnTemplate = h.Rect("coin", root);
    spawnTemplate.SetActive(false);
    CountingSpawn& tpl = spawnTemplate.AddComponent<CountingSpawn>();
    Object& spawnerObject = h.Rect("spawner", root);
    ObjectSpawner& spawner = spawnerObject.AddComponent<ObjectSpawner>();
    spawner.spawnObjectTemplate = &tpl;
    spawner.spawnRate = 1;
    h.Frames(1);  // start, and the first update spawns at once
    EXPECT_EQ(CountingSpawn::spawned, 1);
    ASSERT_NE(spawner.SpawnObjectPool(), nullptr);
    EXPECT_EQ(spawner.SpawnObjectPool()->Behaviour(), ObjectPool::PoolBehaviour::GroupVisibility);
    EXPECT_EQ(spawner.Timer(), 1.f);
    // Seven frames take the timer from 1 to 0.125, and the eighth brings it to zero and spawns
    // again.
    h.Frames(7);  // 0.875 s
    EXPECT_EQ(CountingSpawn::spawned, 1);
    h.Frames(1);
    EXPECT_EQ(CountingSpawn::spawned, 2);
    // The spawned objects stay under the spawner.
    EXPECT_EQ(spawner.SpawnObjectPool()->PoolObjects()[0]->GetObject().Parent(), &spawnerObject);
}

// Builds its own harness because the fixture's frame length is fixed at 0.125 s.
TEST(ObjectSpawnerTiming, ALongFrameResetsTheTimerWithoutCarryingTheOvershoot) {
    Harness h({}, 0.25f);  // the engine caps a frame at a quarter second
    h.Frames(1);
    Object& root = h.Rect("root");
    Object& spawnTemplate = h.Rect("coin", &root);
    spawnTemplate.SetActive(false);
    CountingSpawn& tpl = spawnTemplate.AddComponent<CountingSpawn>();
    ObjectSpawner& spawner = h.Rect("spawner", &root).AddComponent<ObjectSpawner>();
    spawner.spawnObjectTemplate = &tpl;
    spawner.spawnRate = 0.1f;
    h.Frames(1);
    EXPECT_EQ(spawner.Timer(), 0.1f);
    // The 0.15 s overshoot is dropped. Catching up would spawn more than once in this frame and
    // leave more than two objects in the pool.
    h.Frames(1);  // 0.25 s against 0.1 s left: one spawn, the timer back at the rate
    EXPECT_EQ(spawner.Timer(), 0.1f);
    EXPECT_EQ(spawner.SpawnObjectPool()->PoolObjects().size(), 2u);
}

TEST_F(ObjectPoolTest, FadeInStartsFromZeroAndFadeOutGivesTheObjectBack) {
    Object& spawnTemplate = h.Rect("spark", root);
    // This template stays active: a GroupVisibility pool does not switch activity, so clones of an
    // inactive one would stay inactive during their fades.
    spawnTemplate.AddComponent<CountingSpawn>();
    ObjectPool pool(spawnTemplate, 0, container, Behaviour::GroupVisibility);
    auto* s = pool.GetObject<CountingSpawn>(root->Transform());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ParentRectT(), &root->Transform());
    EXPECT_EQ(s->CG()->alpha, 1.f);
    // The alpha drops to zero in the call itself, before any frame runs, so the object does not
    // flash at full strength. Half a second is then four frames.
    s->FadeIn(0.5f);
    EXPECT_EQ(s->CG()->alpha, 0.f);
    h.Frames(4);
    EXPECT_EQ(s->CG()->alpha, 1.f);
    s->FadeOut(0.5f);
    // Two of the four frames give an alpha of 0.5. The object still counts as taken here; it goes
    // back when the fade ends, not when it starts.
    h.Frames(2);
    EXPECT_FLOAT_EQ(s->CG()->alpha, 0.5f);
    EXPECT_FALSE(s->GetComponent<PoolObject>()->isInPool);
    h.Frames(2);
    EXPECT_TRUE(s->GetComponent<PoolObject>()->isInPool);
    EXPECT_EQ(s->GetObject().Parent(), &container->GetObject());
    // The return hides the object again, so an invisible spark in the pool blocks no pointer
    // events.
    EXPECT_FALSE(s->CG()->blocksRaycasts);
}

// Owns a pool whose objects sit under its own object, and lets it go in its destroy step, before
// the objects' own destroy steps run in the same teardown.
class PoolOwner : public Component {
    ORVANE_COMPONENT(PoolOwner)
public:
    std::shared_ptr<ObjectPool> pool;

protected:
    // This is the one owning pointer, so the reset destroys the pool right here, in the middle of
    // the owner's teardown.
    void OnDestroy() override { pool.reset(); }
};

TEST(ObjectPoolLifetime, APoolFreedWhileItsObjectsAreBeingDestroyedIsNotCalledBack) {
    Harness h;
    Object& owner = h.Rect("owner");
    Object& itemTemplate = h.Rect("item", &owner);
    itemTemplate.SetActive(false);
    auto& component = owner.AddComponent<PoolOwner>();
    RectTransform& container = ObjectPool::CreatePoolContainer(owner.Transform(), "pool");
    component.pool = std::make_shared<ObjectPool>(itemTemplate, 3, &container, Behaviour::ActiveState);
    // One of the three objects moves under the active owner and the other two stay in the inactive
    // container, so the teardown meets both a woken object and ones that never woke.
    component.pool->GetObject(owner.Transform());
    // The taken object gets a frame to wake, so that its own destroy step runs after the pool is
    // gone.
    h.Frames(1);
    owner.Destroy();
    h.Frames(1);  // under ASan a call into the freed pool fails here
    EXPECT_EQ(h.S().Find("owner"), nullptr);
}

}  // namespace
}  // namespace Orvane
