/*
 * Checks the scene object tree through its public calls: the order and count of lifecycle hooks,
 * the world placement under edits and reparenting, Euler conversion, lookups and the active flag.
 * The lifecycle cases attach probes that write "label:Hook" entries to a shared journal, step the
 * world frame by frame, and compare the drained entries in exact order. Hooks caused by adding,
 * switching or reparenting are expected before the call returns, while Start and Update need a
 * step. The transform cases use placements worked out by hand. Two longer cases make seeded random
 * edits and compare the cached state with a plain walk up the parents after each step.
 */
#include "engine/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/test_support.h"
#include "engine/tweens.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Frames;
using testing::Journal;
using testing::kFrame;
using testing::Probe;
using Entries = std::vector<std::string>;

// Gives each lifecycle case a fresh journal and world. A case usually acts, steps the world, then
// drains the journal, so hooks from the setup must be drained first or they show up in the next
// comparison.
class Lifecycle : public ::testing::Test {
protected:
    // Declared before the world so that it is destroyed after it: tearing down the world runs
    // OnDestroy hooks, and the probes still write here at that point.
    Journal journal;
    World world;

    // On an active object, outside a Construction scope, Awake and OnEnable have already run when
    // this returns. A probe's callbacks set afterwards are therefore too late for those two hooks.
    Probe* Add(GameObject* go, const std::string& label) {
        return go->AddComponent<Probe>(&journal, label);
    }
    // Hands over the entries and leaves the journal empty, so the next comparison covers only what
    // happened since this call.
    Entries Take() { return std::exchange(journal.entries, {}); }
};

// The first two hooks come from adding the component, with no step taken. Start and the first
// Update then share one step, and Start never comes back.
TEST_F(Lifecycle, AwakeEnableStartThenUpdates) {
    Add(world.CreateObject("a"), "a");
    EXPECT_EQ(Take(), (Entries{"a:Awake", "a:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Start", "a:Update"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Update"}));
}

// The step makes one full pass of Starts and then one of Updates. Interleaving them per object
// would give a:Start, a:Update, b:Start, and b could be seen by a's Update before it had started.
TEST_F(Lifecycle, EveryStartOfAFrameRunsBeforeItsUpdates) {
    GameObject* go = world.CreateObject("a");
    Add(go, "a");
    Add(world.CreateObject("b"), "b");
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Start", "b:Start", "a:Update", "b:Update"}));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationEnablesItAgain) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent);
    GameObject* offChild = world.CreateObject("off", parent);
    Add(parent, "p");
    Add(child, "c");
    Add(offChild, "o");
    // Its own OnDisable is drained below. Being off already, it must get no second OnDisable when
    // the parent goes off, and no OnEnable when the parent comes back.
    offChild->SetActive(false);
    world.Step(kFrame);
    Take();

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Entries{"p:OnDisable", "c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Switching an ancestor changes only the combined flag. The child's own flag stays true, which
    // is how it knows to come back with its parent.
    EXPECT_TRUE(child->activeSelf());
    Frames(world, 3);
    EXPECT_TRUE(Take().empty());  // no Update while inactive

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Entries{"p:OnEnable", "c:OnEnable"}));  // no second Awake, "off" stays off
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"p:Update", "c:Update"}));  // and no second Start
}

// Hooks follow changes of state, not calls: three calls contain one real change, so one entry is
// expected.
TEST_F(Lifecycle, SetActiveToTheSameValueDoesNothing) {
    GameObject* go = world.CreateObject("a");
    Add(go, "a");
    Take();
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(false);
    EXPECT_EQ(Take(), (Entries{"a:OnDisable"}));
}

// Adding to an inactive object journals nothing, for the object itself and for a child made below
// it. Activation then goes object by object, with each Awake directly followed by its OnEnable,
// unlike the end of a Construction scope, where the Awakes come first.
TEST_F(Lifecycle, ObjectCreatedInactiveAwakensOnlyWhenFirstActivated) {
    GameObject* go = world.CreateObject("late");
    go->SetActive(false);
    Add(go, "late");
    GameObject* child = world.CreateObject("child", go);
    Add(child, "child");
    Frames(world, 2);
    EXPECT_TRUE(Take().empty());

    go->SetActive(true);
    EXPECT_EQ(Take(), (Entries{"late:Awake", "late:OnEnable", "child:Awake", "child:OnEnable"}));
    // Going off and on before the first step must neither lose the pending Start nor queue a
    // second one; the step below shows exactly one per object.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(),
              (Entries{"late:OnDisable", "child:OnDisable", "late:OnEnable", "child:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"late:Start", "child:Start", "late:Update", "child:Update"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndTogglesEnableHooks) {
    Probe* p = Add(world.CreateObject("a"), "a");
    world.Step(kFrame);
    Take();
    // The object stays active, so isActiveAndEnabled turns false through the component's own flag
    // alone. Enabling it again brings OnEnable and Update but no second Start.
    p->SetEnabled(false);
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:OnDisable"}));
    EXPECT_FALSE(p->isActiveAndEnabled());
    p->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:OnEnable", "a:Update"}));
}

TEST_F(Lifecycle, ComponentDisabledInAwakeStartsOnlyWhenEnabled) {
    GameObject* go = world.CreateObject("a");
    Add(go, "a");
    Probe* lazy = nullptr;
    {
        // The scope holds back Awake until the callback on the next lines is in place. Without it,
        // Awake would run inside Add and the component would never switch itself off.
        World::Construction scope(world);
        lazy = Add(go, "lazy");
        lazy->onAwake = [](Probe& self) { self.SetEnabled(false); };
    }
    Frames(world, 2);
    EXPECT_EQ(journal.Count("lazy:Awake"), 1);
    // Disabling inside Awake takes effect before the enable step, so OnEnable is skipped
    // altogether and is not followed by an OnDisable.
    EXPECT_EQ(journal.Count("lazy:OnEnable"), 0);
    EXPECT_EQ(journal.Count("lazy:Start"), 0);
    Take();
    lazy->SetEnabled(true);
    world.Step(kFrame);
    // By now "a" has started and only updates. The lazy component gets OnEnable at the SetEnabled
    // call, then its Start ahead of the whole Update pass.
    EXPECT_EQ(Take(), (Entries{"lazy:OnEnable", "lazy:Start", "a:Update", "lazy:Update"}));
}

// Covers building a group of objects as one unit: while the outermost scope is open no hook runs,
// and closing it runs the Awakes in creation order, then the OnEnables in the same order.
TEST_F(Lifecycle, ConstructionDefersHooksAndRunsAllAwakesBeforeAnyEnable) {
    struct Configured : Behaviour {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Configured* configured = nullptr;
    GameObject* hidden = nullptr;
    {
        World::Construction scope(world);
        GameObject* a = world.CreateObject("a");
        Add(a, "a");
        GameObject* b = world.CreateObject("b", a);
        Add(b, "b");
        configured = b->AddComponent<Configured>();
        configured->value = 42;  // set after adding, seen in Awake
        hidden = world.CreateObject("hidden", a);
        Add(hidden, "h");
        // Switched off before any hook has run, so closing the scope gives it neither Awake nor
        // OnEnable. It also gets no OnDisable, having never been enabled; its Awake waits for the
        // activation at the end.
        hidden->SetActive(false);
        {
            World::Construction inner(world);
            Add(world.CreateObject("c"), "c");
        }
        EXPECT_TRUE(journal.entries.empty());  // the inner scope does not close the outer one
    }
    EXPECT_EQ(Take(),
              (Entries{"a:Awake", "b:Awake", "c:Awake", "a:OnEnable", "b:OnEnable", "c:OnEnable"}));
    EXPECT_EQ(configured->seenInAwake, 42);
    hidden->SetActive(true);
    EXPECT_EQ(Take(), (Entries{"h:Awake", "h:OnEnable"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsUpdatingNextFrame) {
    GameObject* go = world.CreateObject("a");
    Probe* spawner = Add(go, "a");
    spawner->onUpdate = [&](Probe&) {
        // The first step runs with frameCount 1, so this adds the object in the second. Its Awake
        // and OnEnable run at once in the middle of the Update pass, but that pass does not reach
        // it.
        if (world.time().frameCount == 2) Add(world.CreateObject("late"), "late");
    };
    Frames(world, 1);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Update", "late:Awake", "late:OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"late:Start", "a:Update", "late:Update"}));
}

// No Update of its own: the world leaves it out of the frame's walk, but it still starts.
class Still : public Behaviour {
public:
    Still(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void Start() override { journal_->Add(label_ + ":Start"); }

private:
    Journal* journal_;
    std::string label_;
};

// Inherits Probe's Update without declaring one.
class Heir : public Probe {
public:
    using Probe::Probe;
};

// OverridesUpdate is false for Still, because &Still::Update is still a member pointer of
// Behaviour, and true for Heir, which gets Update from a class in between. Both kinds must
// nevertheless share one Start order.
TEST_F(Lifecycle, BehavioursWithoutUpdateStartInEnableOrderAmongTheOthers) {
    GameObject* go = world.CreateObject("a");
    Add(go, "a");
    go->AddComponent<Still>(&journal, "s1");
    GameObject* late = world.CreateObject("late");
    late->SetActive(false);
    late->AddComponent<Still>(&journal, "s2");
    world.CreateObject("h")->AddComponent<Heir>(&journal, "h");
    // "late" was created before "h" but is first enabled here, after it. Start order goes by first
    // enabling, so s2 comes behind h.
    late->SetActive(true);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(),
              (Entries{"a:Start", "s1:Start", "h:Start", "s2:Start", "a:Update", "h:Update"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Update", "h:Update"}));
}

// Covers the Update order while the list loses entries during and between passes and gains new
// ones at the end.
TEST_F(Lifecycle, UpdatesKeepCreationOrderAcrossDestructionsAndLaterAdditions) {
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d"}) {
        objects.push_back(world.CreateObject(name));
        // Puts a component without Update between the probes, so that the order cannot depend on
        // the components of an object sitting next to each other in the update list.
        objects.back()->AddComponent<Still>(&journal, std::string(name) + "s");
        Add(objects.back(), name);
    }
    // Finds the second component: the Still in front fails the cast to Probe and is passed over.
    Probe* a = objects[0]->GetComponent<Probe>();
    // One goes at the end of the frame, one at once in the middle of the pass (before its turn).
    a->onUpdate = [&](Probe&) {
        if (world.time().frameCount != 2) return;
        world.Destroy(objects[1]);
        world.DestroyImmediate(objects[2]);
    };
    world.Step(kFrame);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Update", "c:OnDisable", "c:OnDestroy", "b:Update", "d:Update",
                               "b:OnDisable", "b:OnDestroy"}));
    Add(world.CreateObject("e"), "e");
    // Joins the oldest object yet updates last, after "e". The order goes by when the component
    // was added, not by the age of its object.
    Add(objects[0], "a2");
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(),
              (Entries{"e:Start", "a2:Start", "a:Update", "d:Update", "e:Update", "a2:Update"}));
    world.DestroyImmediate(objects[3]);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Update", "e:Update", "a2:Update"}));
}

// A component that was enabled once holds its place in the Start order even if it is switched off
// before starting. Here "a" is enabled, sits out three frames, and comes back after "c" was added,
// yet starts before it.
TEST_F(Lifecycle, StartWaitsWhileSwitchedOffAndKeepsItsFirstPlaceInTheOrder) {
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Still>(&journal, "a");
    a->SetActive(false);  // enabled once, so it holds its place
    Frames(world, 3);
    GameObject* c = world.CreateObject("c");
    c->AddComponent<Still>(&journal, "c");
    Probe* late = Add(world.CreateObject("late"), "late");
    // Enabled once by Add and then switched off, so it is waiting too. The next two steps must
    // pass over it without dropping it.
    late->SetEnabled(false);
    a->SetActive(true);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"a:Start", "c:Start"}));
    world.Step(kFrame);
    // Nothing is due: both Still components have started and have no Update, and the probe is
    // disabled.
    EXPECT_TRUE(Take().empty());
    late->SetEnabled(true);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"late:Start", "late:Update"}));
}

// The Start pass must pick up components enabled while it is running. If it stopped at the entries
// present when it began, "a" would start one frame late.
TEST_F(Lifecycle, StartThatSwitchesOnAWaitingOneStartsItInTheSamePass) {
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Still>(&journal, "a");
    GameObject* holder = world.CreateObject("holder");
    a->SetParent(holder);
    // Disables "a" through its new parent before it could start, so that only b's Start can bring
    // it back.
    holder->SetActive(false);
    Probe* b = Add(world.CreateObject("b"), "b");
    b->onStart = [&](Probe&) { holder->SetActive(true); };
    Take();
    world.Step(kFrame);
    // Switching on enables a again, which queues it behind b.
    EXPECT_EQ(Take(), (Entries{"b:Start", "a:Start", "b:Update"}));
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"b:Update"}));
}

// Destroying the object removes both of its waiting components, while the one queued behind them
// keeps its turn.
TEST_F(Lifecycle, DestroyedBeforeItsStartNeverStarts) {
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Still>(&journal, "s");
    Add(a, "a");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Still>(&journal, "t");
    world.DestroyImmediate(a);
    Take();
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"t:Start"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    GameObject* victim = world.CreateObject("victim");
    GameObject* child = world.CreateObject("child", victim);
    Add(victim, "v");
    Add(child, "c");
    GameObject* watcher = world.CreateObject("watcher");
    Probe* killer = Add(watcher, "k");
    // The callbacks only record what they see; the flags start false, so a callback that never
    // runs fails the checks after the step as well.
    bool foundAfterDestroy = false, foundByPath = false, foundInCall = false,
         componentInCall = false;
    killer->onUpdate = [&](Probe&) {
        if (world.time().frameCount != 2) return;
        world.Destroy(victim);
        foundAfterDestroy = world.FindObject("child") == child;
        foundByPath = world.FindByPath("victim/child") == child;
        // A call with no delay made during Update still runs within this step, ahead of the
        // teardown at the end of the frame. It checks that the object can still be found and used
        // there.
        world.scheduler().After(0, [&] {
            foundInCall = world.FindObject("victim") == victim;
            // GetComponent skips components marked destroyed, so a result here shows that Destroy
            // has not yet marked the victim's own.
            componentInCall = victim->GetComponent<Probe>() != nullptr;
        });
    };
    world.Step(kFrame);
    Take();
    world.Step(kFrame);
    EXPECT_TRUE(foundAfterDestroy);
    EXPECT_TRUE(foundByPath);
    EXPECT_TRUE(foundInCall);
    EXPECT_TRUE(componentInCall);
    // Updates of the frame still ran for the victim (it comes first); hooks came at the end.
    EXPECT_EQ(Take(), (Entries{"v:Update", "c:Update", "k:Update", "v:OnDisable", "v:OnDestroy",
                               "c:OnDisable", "c:OnDestroy"}));
    // After the step the whole subtree is gone from name lookup, the child along with the object
    // that was destroyed.
    EXPECT_EQ(world.FindObject("victim"), nullptr);
    EXPECT_EQ(world.FindObject("child"), nullptr);
    world.Step(kFrame);
    EXPECT_EQ(Take(), (Entries{"k:Update"}));
}

TEST_F(Lifecycle, DestroyCancelsOwnedCallsAndTweensOfTheObject) {
    GameObject* victim = world.CreateObject("victim");
    GameObject* child = world.CreateObject("child", victim);
    Probe* vp = Add(victim, "v");
    Probe* cp = Add(child, "c");
    Probe* other = Add(world.CreateObject("other"), "o");
    // Shared by the work tied to the victim and its child, so any call that outlives them raises
    // this one count.
    int ran = 0;
    vp->Invoke("x", 0.5f, [&] { ++ran; });
    cp->InvokeRepeating("r", 0.1f, 0.1f, [&] { ++ran; });
    world.scheduler().NextFrame([&] { ++ran; }, cp);
    // Returns true until the count reaches 1000, so within this case the routine cannot end by
    // itself; only the loss of its owner stops it.
    world.scheduler().StartRoutine(vp, [&] { return ++ran < 1000; });
    DOLocalMove(child, {5, 5, 5}, 1.0f).OnComplete([&] { ++ran; });
    // Tweens may also belong to a component or to the destroyed object itself.
    DOFloat(
        world, [] { return 0.0f; }, [](float) {}, 1, 1.0f, cp)
        .OnComplete([&] { ++ran; });
    DOScale(victim, 3.0f, 0.5f).OnComplete([&] { ++ran; });
    bool otherRan = false;
    other->Invoke("x", 0.5f, [&] { otherRan = true; });
    DOScale(world.FindObject("other"), 2.0f, 0.2f);

    world.Destroy(victim);
    world.Step(kFrame);  // the routine's first step and the continuation would both be this frame
    // Exactly two ran: the continuation and the routine's first step, both in the frame whose end
    // removes the objects. The timed calls and the tweens were not due yet.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(world.scheduler().PendingCount(vp) + world.scheduler().PendingCount(cp), 0u);
    EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
    // The one tween left is the scaling of "other", which is not part of the destroyed subtree.
    EXPECT_EQ(world.tweens().ActiveCount(), 1u);
    // Enough frames for the half-second calls to come due. The one owned by "other" does run,
    // which shows that time has passed and that the victim's calls were really cancelled.
    Frames(world, 60);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(otherRan);
}

TEST_F(Lifecycle, DelayedDestroyAndDestroyImmediate) {
    GameObject* later = world.CreateObject("later");
    Add(later, "l");
    GameObject* now = world.CreateObject("now");
    Add(now, "n");
    world.Destroy(later, 0.5f);
    world.DestroyImmediate(now);
    EXPECT_EQ(Take(), (Entries{"l:Awake", "l:OnEnable", "n:Awake", "n:OnEnable", "n:OnDisable",
                               "n:OnDestroy"}));
    EXPECT_EQ(world.FindObject("now"), nullptr);
    // Half a second comes due on the thirtieth step: the object is still found after 29 and gone
    // after one more.
    Frames(world, 29);
    EXPECT_NE(world.FindObject("later"), nullptr);
    world.Step(kFrame);
    EXPECT_EQ(world.FindObject("later"), nullptr);
    EXPECT_EQ(journal.Count("l:OnDestroy"), 1);
}

// OnDestroy is paired with Awake. A component on an object that was never active has had neither,
// so destroying it leaves the journal empty.
TEST_F(Lifecycle, NeverAwokenComponentsGetNoOnDestroy) {
    GameObject* go = world.CreateObject("sleeping");
    go->SetActive(false);
    Add(go, "s");
    world.Destroy(go);
    world.Step(kFrame);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyingFromOnDestroyOfAnotherObjectIsHandledInTheSameFrame) {
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    Probe* pa = Add(a, "a");
    Add(b, "b");
    // Asks for a destruction while the end-of-frame teardown is already running. That teardown
    // must go on until no request is left, or b would survive the single step below.
    pa->onDestroy = [&](Probe&) { world.Destroy(b); };
    world.Destroy(a);
    world.Step(kFrame);
    EXPECT_EQ(world.roots().size(), 0u);
    EXPECT_EQ(journal.Count("b:OnDestroy"), 1);
}

// The parent's hooks run before the child's, so the call reaches the child while it is still
// waiting its turn in the same teardown. A count of one shows that its hook is neither skipped nor
// run twice.
TEST_F(Lifecycle, DestroyImmediateFromAHookOfTheSameTeardownIsSafe) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent);
    Probe* pp = Add(parent, "p");
    Add(child, "c");
    pp->onDestroy = [&](Probe&) { world.DestroyImmediate(child); };
    world.Destroy(parent);
    world.Step(kFrame);
    EXPECT_EQ(world.roots().size(), 0u);
    EXPECT_EQ(journal.Count("c:OnDestroy"), 1);
}

TEST_F(Lifecycle, WorldTeardownRunsOnDestroy) {
    {
        World local;
        local.CreateObject("x")->AddComponent<Probe>(&journal, "x");
        GameObject* y = local.CreateObject("y");
        Probe* py = y->AddComponent<Probe>(&journal, "y");
        // Adds an object while the world is being torn down. It must be torn down as well, and its
        // OnDestroy shows that it had been awakened first.
        py->onDestroy = [&](Probe&) {
            local.CreateObject("made-in-teardown")->AddComponent<Probe>(&journal, "m");
        };
    }
    EXPECT_EQ(journal.Count("x:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("y:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("m:OnDestroy"), 1);
}

// Transforms.

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Traces one point through scale, rotation and translation: (1, 0, 0) doubles to (2, 0, 0), turns
// to (0, 0, -2), and moves to (10, 0, -2).
TEST(Transform, ChildFollowsTranslatedRotatedScaledParent) {
    World world;
    GameObject* parent = world.CreateObject("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(2);
    GameObject* child = world.CreateObject("c", parent);
    child->SetLocalPosition({1, 0, 0});
    // +x rotated 90 degrees about y points to -z.
    ExpectVec(child->position(), {10, 0, -2});
    ExpectVec(child->lossyScale(), glm::vec3(2));
    ExpectVec(child->InverseTransformPoint(child->position()), {0, 0, 0});
    ExpectVec(parent->TransformPoint({1, 0, 0}), child->position());
    // The way back into local space: subtracting the parent's position leaves (0, 4, 0), the turn
    // about y does not change it, and halving gives (0, 2, 0).
    child->SetPosition({10, 4, 0});
    ExpectVec(child->localPosition(), {0, 2, 0});
}

TEST(Transform, SetParentKeepsTheWorldPlacementWhenAsked) {
    World world;
    GameObject* parent = world.CreateObject("p");
    parent->SetLocalPosition({5, 5, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    GameObject* a = world.CreateObject("a");
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalEulerAngles({0, 30, 0});
    a->SetLocalScale(3);
    glm::vec3 pos = a->position();
    glm::quat rot = a->rotation();
    a->SetParent(parent, true);
    ExpectVec(a->position(), pos);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(a->rotation(), rot)), 1.0f, 1e-5f);
    ExpectVec(a->lossyScale(), glm::vec3(3));

    GameObject* b = world.CreateObject("b");
    b->SetLocalPosition({1, 0, 0});
    b->SetParent(parent, false);
    ExpectVec(b->localPosition(), {1, 0, 0});
    // With the local values kept, the object jumps in the world: (1, 0, 0) doubles, turns 90
    // degrees about z to (0, 2, 0), and is added to (5, 5, 0).
    ExpectVec(b->position(), {5, 7, 0});
}

TEST(Transform, SetParentUnderAMirroredParentKeepsTheWorldScale) {
    World world;
    GameObject* mirror = world.CreateObject("mirror");
    mirror->SetLocalScale({-2, 1, 1});
    GameObject* a = world.CreateObject("a");
    a->SetLocalScale({3, 3, 3});
    a->SetParent(mirror, true);
    ExpectVec(a->lossyScale(), {3, 3, 3});
    // The new local scale is the world scale divided by the parent's on each axis, sign included:
    // 3 / -2 = -1.5 on x and 3 / 1 = 3 on the others.
    ExpectVec(a->localScale(), {-1.5f, 3, 3});
}

// Making an object a child of itself or of its own descendant would form a loop that walks up the
// parents never leave. Such calls change nothing, and a stays the single root.
TEST(Transform, ReparentingIntoItsOwnSubtreeIsRefused) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a);
    GameObject* c = world.CreateObject("c", b);
    a->SetParent(c);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST(Transform, ReparentingIntoAnInactiveParentDisables) {
    Journal journal;
    World world;
    GameObject* off = world.CreateObject("off");
    off->SetActive(false);
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Probe>(&journal, "a");
    a->SetParent(off);
    a->SetParent(nullptr);
    // Reparenting runs the hooks itself, since no step is taken here. Moving back out enables the
    // component again without a second Awake.
    EXPECT_EQ(journal.entries, (Entries{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
}

TEST(Transform, MovingAnAncestorMovesTheCachedPlacementOfAGrandchild) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* parent = world.CreateObject("parent", root);
    GameObject* child = world.CreateObject("child", parent);
    parent->SetLocalPosition({0, 1, 0});
    child->SetLocalPosition({1, 0, 0});
    // Reading fills the caches of the whole chain, so each later edit has a stored placement to
    // make stale. A missed mark would show up as the old position.
    ExpectVec(child->position(), {1, 1, 0});
    ExpectVec(child->TransformPoint({0, 0, 1}), {1, 1, 1});

    root->SetLocalPosition({5, 0, 0});
    ExpectVec(child->position(), {6, 1, 0});
    root->SetLocalEulerAngles({0, 90, 0});  // +x turns to -z
    ExpectVec(child->position(), {5, 1, -1});
    EXPECT_NEAR(std::abs(glm::dot(child->rotation(), root->rotation())), 1.0f, 1e-6f);
    parent->SetLocalScale(3);
    // The parent's scale stretches the child's offset to (3, 0, 0) but not the parent's own (0, 1,
    // 0). Their sum (3, 1, 0) turns to (0, 1, -3), and adding the root's (5, 0, 0) gives (5, 1,
    // -3).
    ExpectVec(child->position(), {5, 1, -3});
    ExpectVec(child->lossyScale(), glm::vec3(3));
    ExpectVec(child->InverseTransformPoint({5, 1, -3}), {0, 0, 0});
    // The point lies (0, 0, -3) from the child's origin. Undoing the turn gives (3, 0, 0), and
    // dividing by the scale of 3 gives (1, 0, 0).
    ExpectVec(glm::vec3(child->worldToLocalMatrix() * glm::vec4(5, 1, -6, 1)), {1, 0, 0});
    // Writing through the world setters of the middle object reaches below it too.
    parent->SetPosition({0, 0, 0});
    ExpectVec(child->position(), {0, 0, -3});
    // The arguments are w first, so this is no rotation in world space. The parent's local
    // rotation has to undo the root's 90 degrees, and the child's offset points along +x again.
    parent->SetRotation(glm::quat(1, 0, 0, 0));
    ExpectVec(child->position(), {3, 0, 0});
}

TEST(Transform, ReparentedObjectFollowsItsNewParentOnly) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    a->SetLocalPosition({10, 0, 0});
    b->SetLocalPosition({0, 10, 0});
    GameObject* stack = world.CreateObject("stack", a);
    GameObject* tile = world.CreateObject("tile", stack);
    tile->SetLocalPosition({0, 0, 1});
    ExpectVec(tile->position(), {10, 0, 1});

    stack->SetParent(b, false);
    ExpectVec(tile->position(), {0, 10, 1});
    // Moving the former parent must no longer reach the tile; only the new one may.
    a->SetLocalPosition({-10, 0, 0});
    ExpectVec(tile->position(), {0, 10, 1});
    b->SetLocalPosition({0, 20, 0});
    ExpectVec(tile->position(), {0, 20, 1});

    stack->SetParent(a, true);
    ExpectVec(tile->position(), {0, 20, 1});
    // The stack stands at (0, 20, 0) in the world and a at (-10, 0, 0), so keeping the place takes
    // a local position of (10, 20, 0).
    ExpectVec(stack->localPosition(), {10, 20, 0});
    a->SetLocalPosition({0, 0, 0});
    ExpectVec(tile->position(), {10, 20, 1});

    stack->SetParent(nullptr, true);
    a->SetLocalPosition({7, 7, 7});
    ExpectVec(tile->position(), {10, 20, 1});
}

TEST(Transform, ScaleUnderAMirroredParentFollowsChangesOfTheMirror) {
    World world;
    GameObject* mirror = world.CreateObject("mirror");
    GameObject* child = world.CreateObject("child", mirror);
    GameObject* leaf = world.CreateObject("leaf", child);
    child->SetLocalPosition({2, 0, 0});
    child->SetLocalScale({1, 2, 1});
    leaf->SetLocalPosition({1, 1, 0});
    ExpectVec(leaf->lossyScale(), {1, 2, 1});
    ExpectVec(leaf->position(), {3, 2, 0});

    mirror->SetLocalScale({-1, 1, 1});
    ExpectVec(leaf->lossyScale(), {-1, 2, 1});
    ExpectVec(leaf->position(), {-3, 2, 0});
    // Through each level: (1, 0, 0) in the leaf is (2, 1, 0) in the child, which becomes (4, 2, 0)
    // after its scale and offset, and the mirror turns x to -4.
    ExpectVec(leaf->TransformPoint({1, 0, 0}), {-4, 2, 0});
    ExpectVec(leaf->InverseTransformPoint({-4, 2, 0}), {1, 0, 0});
    // An odd number of negative scale factors turns the space inside out, which the sign of the
    // determinant shows.
    EXPECT_LT(glm::determinant(leaf->localToWorldMatrix()), 0.0f);

    // Keeping the world scale across a move out of the mirror flips the local sign back.
    leaf->SetParent(nullptr, true);
    ExpectVec(leaf->localScale(), {-1, 2, 1});
    mirror->SetLocalScale({1, 1, 1});
    ExpectVec(leaf->lossyScale(), {-1, 2, 1});
    ExpectVec(leaf->position(), {-3, 2, 0});
}

// Composes the placement from the local values up the chain, as a reference for the cache.
glm::mat4 ComposedMatrix(const GameObject* o) {
    // Read from right to left: a point is scaled first, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), o->localPosition()) *
                      glm::mat4_cast(o->localRotation()) *
                      glm::scale(glm::mat4(1.0f), o->localScale());
    return o->parent() ? ComposedMatrix(o->parent()) * local : local;
}

void ExpectMatrix(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c) {
        // The allowed error grows with the expected entry: 0.001 at 0, but 0.101 at 100, since
        // rounding errors grow with the values. The first index is the column, as glm stores
        // matrices.
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-3f * (1 + std::abs(b[c][r])));
    }
}

// The fixed seed makes a failing sequence repeatable. Reads are mixed in with the edits because a
// stale cache can only show once it has been filled.
TEST(Transform, CachedPlacementAlwaysMatchesTheComposedOneAcrossRandomEdits) {
    World world;
    Random rng(7);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        // Parents come from the objects already made, so the tree has no loops at the start. The
        // check on i keeps the first object a root and avoids drawing from an empty range.
        GameObject* parent = i > 0 && rng.Range(0, 3) > 0 ? objects[rng.Range(0, i)] : nullptr;
        objects.push_back(world.CreateObject("o" + std::to_string(i), parent));
    }
    auto vec = [&](float lo, float hi) {
        return glm::vec3(rng.Range(lo, hi), rng.Range(lo, hi), rng.Range(lo, hi));
    };
    for (int step = 0; step < 400; ++step) {
        GameObject* o = objects[rng.Range(0, 12)];
        switch (rng.Range(0, 7)) {
            case 0:
                o->SetLocalPosition(vec(-3, 3));
                break;
            case 1:
                o->SetLocalEulerAngles(vec(0, 360));
                break;
            case 2: {
                glm::vec3 s = vec(0.5f, 1.5f);
                // Now and then mirrors the x axis, so negative scales also occur in the middle of
                // chains.
                if (rng.Range(0, 4) == 0) s.x = -s.x;
                o->SetLocalScale(s);
                break;
            }
            case 3:
                o->SetPosition(vec(-5, 5));
                break;
            case 4:
                o->SetRotation(EulerToQuat(vec(0, 360)));
                break;
            case 5: {
                // No parent means becoming a root. The object drawn may also be o itself or
                // something below it.
                GameObject* p = rng.Range(0, 4) == 0 ? nullptr : objects[rng.Range(0, 12)];
                o->SetParent(p, rng.Range(0, 2) == 0);  // refused when it would make a cycle
                break;
            }
            default:
                break;  // a step of reads only
        }
        // Read a few between edits so that the cache is warm when the next edit comes.
        for (int k = 0; k < 3; ++k) {
            GameObject* r = objects[rng.Range(0, 12)];
            glm::mat4 m = ComposedMatrix(r);
            ExpectMatrix(r->localToWorldMatrix(), m);
            ExpectVec(r->position(), glm::vec3(m[3]), 1e-3f);
            // Stops at the first mismatch, before later steps bury it under failures that follow
            // from it.
            if (HasFailure()) return;
        }
    }
    for (GameObject* o : objects) {
        glm::mat4 m = ComposedMatrix(o);
        ExpectMatrix(o->localToWorldMatrix(), m);
        ExpectMatrix(o->worldToLocalMatrix(), glm::inverse(m));
        glm::quat q = o->localRotation();
        glm::vec3 s = o->localScale();
        // Folds the local values upwards, the parent's rotation on the left. The world scale is
        // expected to be the plain product per axis, whatever the rotations between the levels
        // are.
        for (const GameObject* p = o->parent(); p; p = p->parent()) {
            q = p->localRotation() * q;
            s = p->localScale() * s;
        }
        EXPECT_NEAR(std::abs(glm::dot(o->rotation(), q)), 1.0f, 1e-4f);
        ExpectVec(o->lossyScale(), s, 1e-4f);
        ExpectVec(o->InverseTransformPoint(o->TransformPoint({1, 2, 3})), {1, 2, 3}, 1e-3f);
    }
}

struct EulerCase {
    glm::vec3 degrees;
};

// Compares rotations rather than angles, because several triples can describe one rotation: -30
// degrees has to come back as 330 to fit the range, and at x = 90 the y and z turns share an axis.
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, QuatToEulerGivesBackTheSameRotation) {
    glm::vec3 d = GetParam().degrees;
    glm::quat q = EulerToQuat(d);
    glm::vec3 back = QuatToEuler(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    // Angle of the rotation between them, accurate for small angles.
    glm::quat diff = glm::inverse(q) * EulerToQuat(back);
    // The vector part has the length of the sine of half the angle and w is its cosine, hence the
    // factor 2. A vector length of 0.0004 gives about 0.046 degrees, just inside the limit.
    float angle = glm::degrees(
        2.0f * std::atan2(glm::length(glm::vec3(diff.x, diff.y, diff.z)), std::abs(diff.w)));
    EXPECT_LT(angle, 0.05f) << back.x << "," << back.y << "," << back.z;
}

// Many cases put x at 90 or -90 degrees or a fraction short of it, where y and z can hardly be
// told apart and the conversion back is most delicate.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 270, 0}},
                                           EulerCase{{30, 45, 60}}, EulerCase{{-30, 10, 200}},
                                           EulerCase{{90, 20, 0}}, EulerCase{{-90, 0, 45}},
                                           EulerCase{{10, -170, 350}}, EulerCase{{89.5f, 20, 30}},
                                           EulerCase{{-89.9f, 200, 75}},
                                           EulerCase{{89.999f, 10, 60}},
                                           EulerCase{{89.9999f, 300, 170}}, EulerCase{{90, 45, 0}},
                                           EulerCase{{-90, 120, 0}}));

TEST(Transform, EulerConventionIsZThenXThenY) {
    // Z first then X then Y: rotating +x by z=90 gives +y, x=90 then sends +y to +z, y=90 sends +z
    // to +x.
    glm::vec3 v = EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0);
    ExpectVec(v, {1, 0, 0});
    // The full chain ends where it began, which no rotation at all would also pass. This line and
    // the next stop after Z and after X, so each step is pinned down.
    ExpectVec(EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    ExpectVec(EulerToQuat({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1});
}

TEST(Hierarchy, FindPathSiblingsAndComponents) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    GameObject* popup = world.CreateObject("PopupWin", canvas);
    GameObject* button = world.CreateObject("ButtonCollect", popup);
    GameObject* other = world.CreateObject("Other", canvas);
    // Made under a parent, never a root.
    EXPECT_EQ(world.roots(), (std::vector<GameObject*>{canvas}));
    EXPECT_EQ(button->parent(), popup);
    EXPECT_EQ(world.FindByPath("Canvas/PopupWin/ButtonCollect"), button);
    // Find starts below the object it is called on, so the path leaves out the canvas's own name,
    // while FindByPath starts with the name of a root.
    EXPECT_EQ(canvas->Find("PopupWin/ButtonCollect"), button);
    EXPECT_EQ(world.FindByPath("Canvas/Missing"), nullptr);
    EXPECT_EQ(world.FindObject("ButtonCollect"), button);
    EXPECT_EQ(button->Path(), "Canvas/PopupWin/ButtonCollect");
    EXPECT_EQ(popup->siblingIndex(), 0);
    // Moving a sibling closes the gap it leaves: popup goes from 0 to 1 and other drops to 0.
    popup->SetAsLastSibling();
    EXPECT_EQ(popup->siblingIndex(), 1);
    EXPECT_EQ(other->siblingIndex(), 0);
    popup->SetAsFirstSibling();
    EXPECT_EQ(canvas->child(0), popup);
    EXPECT_EQ(canvas->child(5), nullptr);
    EXPECT_EQ(canvas->childCount(), 2u);

    struct Marker : Behaviour {};
    auto* marker = button->AddComponent<Marker>();
    EXPECT_EQ(canvas->GetComponentInChildren<Marker>(), marker);
    // The search upwards begins with the object itself, which is where the marker sits.
    EXPECT_EQ(button->GetComponentInParent<Marker>(), marker);
    // The button's own flag stays on, but the search down stops at the inactive popup above it, so
    // the marker is found only when inactive objects are included.
    popup->SetActive(false);
    EXPECT_EQ(canvas->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(canvas->GetComponentInChildren<Marker>(true), marker);
    EXPECT_TRUE(world.FindObjectsOfType<Marker>().empty());
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectOfType<Marker>(true), marker);
}

TEST(Hierarchy, ActiveInHierarchyFollowsEveryAncestorAcrossRandomSwitchesAndMoves) {
    World world;
    Random rng(5);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 16; ++i) {
        GameObject* parent = i > 0 && rng.Range(0, 4) > 0 ? objects[rng.Range(0, i)] : nullptr;
        objects.push_back(world.CreateObject("o" + std::to_string(i), parent));
    }
    // Works out the expected answer from the objects' own flags up the chain, without using the
    // stored combined flag that is being checked.
    auto walked = [](const GameObject* o) {
        for (; o; o = o->parent()) {
            if (!o->activeSelf()) return false;
        }
        return true;
    };
    for (int step = 0; step < 500; ++step) {
        GameObject* o = objects[rng.Range(0, 16)];
        // About one step in three moves an object and the rest switch one, because the stored flag
        // must be renewed by both kinds of change.
        if (rng.Range(0, 3) == 0) {
            o->SetParent(rng.Range(0, 4) == 0 ? nullptr : objects[rng.Range(0, 16)],
                         rng.Range(0, 2) == 0);
        } else {
            o->SetActive(rng.Range(0, 2) == 0);
        }
        // Looks at each object and not just the one edited, since a single change can reach a
        // whole subtree and must leave the others alone.
        for (GameObject* x : objects)
            ASSERT_EQ(x->activeInHierarchy(), walked(x)) << "step " << step;
    }
}

}  // namespace
}  // namespace engine
