/*
 * Checks when the two singleton bases record an instance, what their lookups log and when the
 * record is dropped. Tests build objects in a fresh world, ask the type for its instance and read
 * the captured log. The record is a static member per type and would carry over between tests;
 * destroying the world runs OnDestroy, which empties it.
 */
#include "ui/design_patterns.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/test_support.h"
#include "engine/world.h"

namespace tessel {
namespace {

using engine::testing::kFrame;

class SceneThing : public DesignPatterns::Singleton<SceneThing> {};
class KeptThing : public DesignPatterns::SingletonPersistent<KeptThing> {};

class SingletonTest : public ::testing::Test {
protected:
    // Ends the world while the log sink still exists; left to reverse member destruction, the sink
    // would go first.
    void TearDown() override { world.reset(); }
    SceneThing* Make(const std::string& name) {
        return world->CreateObject(name)->AddComponent<SceneThing>();
    }
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::MemoryLogSink log;
};

TEST_F(SingletonTest, TypeNameDropsTheNamespaces) {
    EXPECT_EQ(DesignPatterns::TypeName<SceneThing>(), "SceneThing");
    EXPECT_EQ(DesignPatterns::TypeName<engine::World>(), "World");
}

TEST_F(SingletonTest, OneSceneObjectIsRecordedWithoutComplaint) {
    SceneThing* only = Make("Thing");
    EXPECT_FALSE(SceneThing::CheckAcvtive()) << "creation alone does not record";
    EXPECT_EQ(SceneThing::Instance(*world), only);
    EXPECT_TRUE(SceneThing::CheckAcvtive());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, SeveralObjectsLogOncePerLookupThatFindsNoRecord) {
    SceneThing* a = Make("A");
    Make("B");
    Make("C");
    const std::string line = "There is more than one SceneThing in the scene.";
    EXPECT_EQ(SceneThing::Instance(*world), a);
    // The second lookup returns the stored pointer without searching, so the count below stays 1.
    EXPECT_EQ(SceneThing::Instance(*world), a);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);

    world->Destroy(a->gameObject());
    // By the end of the step OnDestroy has cleared the record. B and C remain, so the next search
    // takes B and logs the line again.
    world->Step(kFrame);
    EXPECT_FALSE(SceneThing::CheckAcvtive()) << "destroying the recorded one clears the record";
    SceneThing* next = SceneThing::Instance(*world);
    EXPECT_EQ(next->gameObject()->name(), "B");
    EXPECT_EQ(log.Count(line), 2);
}

TEST_F(SingletonTest, NoObjectMakesAHiddenOneThatOutlivesSceneLoads) {
    world->RegisterScene(0, [](engine::World&) {});
    SceneThing* made = SceneThing::Instance(*world);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "SceneThing");
    EXPECT_TRUE(made->gameObject()->dontDestroyOnLoad());
    // Had the load destroyed the object, OnDestroy would have cleared the record and the next
    // lookup would have made another.
    world->LoadSceneNow(0);
    EXPECT_EQ(SceneThing::Instance(*world), made);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, PersistentCopyMadeLaterDestroysItself) {
    KeptThing* first = world->CreateObject("First")->AddComponent<KeptThing>();
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
    engine::GameObject* second = world->CreateObject("Second");
    second->AddComponent<KeptThing>();
    world->Step(kFrame);
    EXPECT_EQ(world->FindObject("Second"), nullptr);
    EXPECT_EQ(KeptThing::Instance(*world), first);
    // Awake had already recorded the first one; a lookup that has to search and finds an object
    // would have logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, PersistentLookupLogsWhenItFindsAnUnrecordedObject) {
    KeptThing* found = nullptr;
    {
        // Inside a construction the component has not woken, so nothing is recorded yet.
        engine::World::Construction scope(*world);
        found = world->CreateObject("Keeper")->AddComponent<KeptThing>();
        // This records the component before its Awake, which later finds itself on record and so
        // does not treat its object as a copy.
        EXPECT_EQ(KeptThing::Instance(*world), found);
    }
    EXPECT_EQ(log.Count("[Singleton] KeptThing instance already created: Keeper"), 1);
    world->Step(kFrame);
    EXPECT_NE(world->FindObject("Keeper"), nullptr) << "waking as the recorded one keeps it";
}

TEST_F(SingletonTest, PersistentLookupWithNoneMakesOneNamedAfterTheType) {
    KeptThing* made = KeptThing::Instance(*world);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "KeptThing");
    EXPECT_TRUE(made->gameObject()->dontDestroyOnLoad());
    world->Step(kFrame);
    EXPECT_EQ(KeptThing::Instance(*world), made);
    // Without the clearing in OnDestroy, the lookup below would return a pointer into the
    // destroyed world.
    world.reset();
    EXPECT_EQ(
        KeptThing::Instance(*(world = std::make_unique<engine::World>()))->gameObject()->name(),
        "KeptThing")
        << "the record went with the old world";
}

}  // namespace
}  // namespace tessel
