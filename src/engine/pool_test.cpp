/*
 * Tests that an ObjectPool reuses what it is handed back and copes with objects destroyed behind
 * its back. The fixture registers two templates; the Hexa one counts its builds and attaches a
 * Probe that records lifecycle calls in a journal, which lets a test tell reuse from a rebuild.
 * Tests then call Spawn and Despawn, stepping the world where a destruction has to complete.
 */
#include "engine/pool.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Journal;
using testing::kFrame;
using testing::Probe;

class Pool : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it: the probes hold its address.
    Journal journal;
    World world;
    int built = 0;
    GameObject* board = world.CreateObject("Board");
    ObjectPool* pool = nullptr;

    void SetUp() override {
        world.RegisterTemplate("Cells/Hexa", [this](World& w, GameObject* parent) {
            // Counted inside the factory, so a Spawn served from the free list leaves it
            // unchanged.
            ++built;
            GameObject* o = w.CreateObject("Hexa", parent);
            o->AddComponent<Probe>(&journal, "hexa");
            return o;
        });
        world.RegisterTemplate("Cells/Coin", [](World& w, GameObject* parent) {
            return w.CreateObject("Coin", parent);
        });
        pool = world.CreateObject("Pool")->AddComponent<ObjectPool>();
    }
};

TEST_F(Pool, SpawnBuildsOnceDespawnKeepsAndTheNextSpawnReuses) {
    GameObject* a = pool->Spawn("Cells/Hexa", board);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), board);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pool->SpawnedCount(), 1u);

    pool->Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), pool->gameObject());
    EXPECT_EQ(pool->PooledCount("Cells/Hexa"), 1u);
    EXPECT_EQ(journal.Count("hexa:OnDisable"), 1);

    world.Step(kFrame);
    GameObject* b = pool->Spawn("Cells/Hexa", board);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->parent(), board);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pool->PooledCount("Cells/Hexa"), 0u);
    // Reuse switches the same object on again: a second OnEnable but no second Awake.
    EXPECT_EQ(journal.Count("hexa:Awake"), 1);
    EXPECT_EQ(journal.Count("hexa:OnEnable"), 2);
}

TEST_F(Pool, TemplatesHaveSeparateFreeLists) {
    GameObject* hexa = pool->Spawn("Cells/Hexa", board);
    GameObject* coin = pool->Spawn("Cells/Coin", board);
    pool->Despawn(hexa);
    pool->Despawn(coin);
    EXPECT_EQ(pool->Spawn("Cells/Coin", nullptr), coin);
    EXPECT_EQ(pool->Spawn("Cells/Hexa", nullptr), hexa);
    // The Hexa list is empty by now, so this one is built.
    GameObject* fresh = pool->Spawn("Cells/Hexa", nullptr);
    EXPECT_NE(fresh, hexa);
    EXPECT_EQ(built, 2);
}

// A second entry would hand one object to two owners.
TEST_F(Pool, DespawningTwiceKeepsOneEntry) {
    GameObject* a = pool->Spawn("Cells/Hexa", board);
    pool->Despawn(a);
    pool->Despawn(a);
    EXPECT_EQ(pool->PooledCount("Cells/Hexa"), 1u);
    GameObject* first = pool->Spawn("Cells/Hexa", board);
    GameObject* second = pool->Spawn("Cells/Hexa", board);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

// One object belongs to another pool and one to none; Despawn destroys both, and the other pool
// does not get its object back.
TEST_F(Pool, ObjectsNotMadeByThisPoolAreDestroyed) {
    ObjectPool* other = world.CreateObject("Other")->AddComponent<ObjectPool>();
    GameObject* foreign = other->Spawn("Cells/Hexa", board);
    GameObject* plain = world.CreateObject("Plain", board);
    pool->Despawn(foreign);
    pool->Despawn(plain);
    EXPECT_TRUE(foreign->destroyed());
    world.Step(kFrame);
    EXPECT_EQ(world.FindObject("Plain"), nullptr);
    EXPECT_EQ(board->childCount(), 0u);
    EXPECT_EQ(other->PooledCount("Cells/Hexa"), 0u);
}

TEST_F(Pool, PooledObjectDestroyedElsewhereIsNotHandedOut) {
    GameObject* a = pool->Spawn("Cells/Hexa", board);
    GameObject* b = pool->Spawn("Cells/Hexa", board);
    pool->Despawn(a);
    pool->Despawn(b);
    world.Destroy(b);
    // The free list is taken from its end, so b comes up first, is skipped as destroyed, and a
    // follows.
    GameObject* sameFrame = pool->Spawn("Cells/Hexa", board);
    EXPECT_EQ(sameFrame, a);
    world.Step(kFrame);
    pool->Despawn(a);
    world.DestroyImmediate(a);
    // No step is needed: destroying the member makes the pool forget the object at once.
    EXPECT_EQ(pool->PooledCount("Cells/Hexa"), 0u);
    GameObject* c = pool->Spawn("Cells/Hexa", board);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(built, 3);
}

// The pool clears its members' back pointers as it goes, so destroying the object later does not
// reach a dead pool.
TEST_F(Pool, SpawnedObjectsMayOutliveThePool) {
    GameObject* a = pool->Spawn("Cells/Hexa", board);
    world.Destroy(pool->gameObject());
    world.Step(kFrame);
    world.Destroy(a);
    world.Step(kFrame);
    EXPECT_EQ(board->childCount(), 0u);
}

TEST_F(Pool, UnknownTemplateGivesNull) {
    // Created before the Spawn so that it catches the message naming the template.
    MemoryLogSink sink;
    EXPECT_EQ(pool->Spawn("Cells/None", board), nullptr);
    EXPECT_TRUE(sink.Contains("Cells/None"));
    EXPECT_EQ(pool->SpawnedCount(), 0u);
}

}  // namespace
}  // namespace engine
