/*
 * Drives a World through its public calls and checks what a frame does with scenes, templates,
 * input, timers and tweens. The tests share one pattern: set up objects, ask for some work,
 * advance with Step or Frames, then read the object tree, the counters or the Journal that Probe
 * components write to. Later tests cover the questions asked between frames: Idle and Still say
 * whether work is waiting, PassFrame stands in for a Step after Still has said yes, and the scene
 * revision tells whether the tree was touched. Exact frame numbers and entry orders are part of
 * what is checked, so a change to the order of phases inside Step shows up here.
 */
#include "engine/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/test_support.h"
#include "engine/tweens.h"

namespace engine {
namespace {

using testing::Frames;
using testing::Journal;
using testing::kFrame;
using testing::Probe;

// Gives each test a world with scenes 0 to 2 registered but none loaded. Scene i builds a root
// named "Scene" plus its index with one child, and both carry a Probe writing under a distinct
// journal name.
class Scenes : public ::testing::Test {
protected:
    // Declared before the world, so it is destroyed after it: the probes hold this journal's
    // address.
    Journal journal;
    World world;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because the factory runs at a later load, when the
            // loop variable is gone.
            world.RegisterScene(i, [this, i](World& w) {
                std::string name = "Scene" + std::to_string(i);
                GameObject* root = w.CreateObject(name);
                // The child's probe is added before the root's, and that order is what the journal
                // checks below rely on: "Scene1/Child" comes ahead of "Scene1".
                w.CreateObject("Child", root)->AddComponent<Probe>(&journal, name + "/Child");
                root->AddComponent<Probe>(&journal, name);
            });
        }
    }
};

TEST_F(Scenes, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    world.LoadSceneNow(0);
    EXPECT_EQ(world.activeScene(), 0);
    // One step lets scene 0 settle, so its first-frame entries are wiped with the journal and
    // cannot mix with those of the load under test.
    world.Step(kFrame);
    journal.Clear();

    GameObject* keeper = world.CreateObject("Keeper");
    GameObject* keeperChild = world.CreateObject("KeeperChild", keeper);
    keeper->AddComponent<Probe>(&journal, "Keeper");
    // Called on the child on purpose: the whole Keeper tree has to survive, which the path lookup
    // after the load confirms by comparing pointers.
    keeperChild->DontDestroyOnLoad();  // marks its root
    journal.Clear();

    bool oldStillThere = false;
    // A delay of zero runs the call inside the next Step, so the load is asked for in mid-frame.
    // Finding Scene0 straight afterwards, in the same call, shows that LoadScene only records the
    // request.
    world.scheduler().After(0, [&] {
        world.LoadScene(1);
        oldStillThere = world.FindObject("Scene0") != nullptr;
    });
    world.Step(kFrame);
    EXPECT_TRUE(oldStillThere);
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_EQ(world.activeScene(), 1);
    EXPECT_EQ(world.FindObject("Scene0"), nullptr);
    EXPECT_NE(world.FindByPath("Scene1/Child"), nullptr);
    EXPECT_EQ(world.FindByPath("Keeper/KeeperChild"), keeperChild);
    EXPECT_EQ(journal.Count("Scene0:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("Scene0/Child:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("Keeper:OnDestroy"), 0);
    // The new scene's objects are built in one construction: all Awakes, then all enables.
    std::vector<std::string> built(journal.entries.end() - 4, journal.entries.end());
    // Comparing the last four entries also proves that building the scene is the last thing this
    // step writes to the journal, after the old scene's OnDestroy entries.
    EXPECT_EQ(built, (std::vector<std::string>{"Scene1/Child:Awake", "Scene1:Awake",
                                               "Scene1/Child:OnEnable", "Scene1:OnEnable"}));
    // Counts loads carried out: LoadSceneNow(0) at the top and the LoadScene(1) finished by the
    // step.
    EXPECT_EQ(world.sceneLoadCount(), 2u);
}

TEST_F(Scenes, SceneChangeCancelsTheOldScenesTimedWork) {
    world.LoadSceneNow(0);
    GameObject* root = world.FindObject("Scene0");
    auto* probe = root->GetComponent<Probe>();
    bool ran = false;
    // Three kinds of timed work follow, tied to the old scene through the probe or its root: a
    // delayed call, a routine that would go on for ever, and a tween with a completion handler.
    // Each would set the same flag.
    probe->Invoke("later", 0.5f, [&] { ran = true; });
    world.scheduler().StartRoutine(probe, [&] {
        ran = true;
        return true;
    });
    DOLocalMove(root, {1, 1, 1}, 0.5f).OnComplete([&] { ran = true; });
    world.LoadSceneNow(1);
    // Read before another step, so the work has to be gone when LoadSceneNow returns and not
    // merely be skipped later.
    EXPECT_EQ(world.scheduler().PendingCount(), 0u);
    EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    // Sixty frames outlast the 0.5 s delays above, so a call or completion handler that survived
    // the load would have set the flag by now.
    Frames(world, 60);
    EXPECT_FALSE(ran);
}

TEST_F(Scenes, LoadSceneNowReplacesAtOnce) {
    world.LoadSceneNow(0);
    world.LoadSceneNow(2);
    EXPECT_EQ(world.activeScene(), 2);
    EXPECT_EQ(world.FindObject("Scene0"), nullptr);
    EXPECT_NE(world.FindObject("Scene2"), nullptr);
    // A single root means that scene 2 was not added beside scene 0.
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(Scenes, UnknownSceneLogsAndKeepsTheCurrentOne) {
    MemoryLogSink sink;
    world.LoadSceneNow(0);
    // Only 0 to 2 are registered. The request is taken without a check here, and the step that
    // would carry it out has to leave scene 0 in place.
    world.LoadScene(7);
    world.Step(kFrame);
    EXPECT_EQ(world.activeScene(), 0);
    EXPECT_NE(world.FindObject("Scene0"), nullptr);
    // The log has to name the index asked for, or nobody could tell which load went wrong.
    EXPECT_TRUE(sink.Contains("7"));
}

TEST_F(Scenes, LoadSceneNowFromAnUpdateIsSafe) {
    world.LoadSceneNow(0);
    GameObject* keeper = world.CreateObject("Switcher");
    // The switcher must survive the load it starts: its own onUpdate is still running when
    // LoadSceneNow tears the scene down.
    keeper->DontDestroyOnLoad();
    auto* switcher = keeper->AddComponent<Probe>(&journal, "switcher");
    switcher->onUpdate = [&](Probe&) {
        // Frames count from 1 in a new world, so the load happens within the second of the four
        // frames run below.
        if (world.time().frameCount == 2) world.LoadSceneNow(1);
    };
    // Many behaviours after the switcher, so the update pass is mid-way when the scene goes.
    world.RegisterScene(0, [&](World& w) {
        for (int i = 0; i < 20; ++i)
            w.CreateObject("Filler")->AddComponent<Probe>(&journal, "filler");
    });
    // Loaded again because the registration above replaced scene 0's factory; the scene loaded at
    // the top still had the old objects.
    world.LoadSceneNow(0);
    Frames(world, 4);
    EXPECT_EQ(world.activeScene(), 1);
    EXPECT_EQ(world.FindObject("Filler"), nullptr);
    EXPECT_NE(world.FindObject("Scene1"), nullptr);
    // The load falls in frame 2, so the new scene is first updated in frame 3 and then in 4. A
    // count of 3 would mean that objects made in the middle of an update pass had joined that same
    // pass.
    EXPECT_EQ(journal.Count("Scene1:Update"), 2);
}

// A recorder hears each input event in the frame that handles it, and each scene load while the
// old scene is still there to look at.
TEST_F(Scenes, TapsHearInputInItsFrameAndLoadsBeforeTheOldSceneGoes) {
    world.LoadSceneNow(0);
    std::vector<std::string> heard;
    World::Taps taps;
    taps.pointer = [&](const PointerEvent& e) {
        // Each entry reads frame:type@x, so a press at x = 5 heard in frame 2 becomes "2:0@5".
        heard.push_back(std::to_string(world.time().frameCount) + ":" +
                        std::to_string(static_cast<int>(e.type)) + "@" +
                        std::to_string(static_cast<int>(e.position.x)));
    };
    taps.text = [&](const std::string& t) {
        heard.push_back(std::to_string(world.time().frameCount) + ":" + t);
    };
    taps.sceneLoad = [&](int index) {
        // The lookup runs inside the tap, which is how the test sees whether the old scene is
        // still in the tree at that moment.
        heard.push_back("load " + std::to_string(index) +
                        (world.FindObject("Scene0") ? " over Scene0" : ""));
    };
    world.SetTaps(taps);
    // Uses up frame 1, so the input pushed next must be reported with frame 2, the one that
    // handles it, and not with the frame during which it was pushed.
    world.Step(kFrame);
    world.input().Push({PointerEvent::Type::Down, {5, 5}});
    world.input().Push({PointerEvent::Type::Up, {7, 5}});
    world.input().PushText("ab");
    world.Step(kFrame);
    world.LoadScene(1);
    world.Step(kFrame);
    // Text is heard ahead of pointer events although it was pushed last, while the two pointer
    // events keep their own order. The load entry carries no frame number.
    const std::vector<std::string> expected{"2:ab", "2:0@5", "2:2@7", "load 1 over Scene0"};
    EXPECT_EQ(heard, expected);
    // An empty set of taps unhooks the recorder, so the press below must leave the list as long as
    // it was.
    world.SetTaps({});
    world.input().Push({PointerEvent::Type::Down, {5, 5}});
    world.Step(kFrame);
    EXPECT_EQ(heard.size(), expected.size());
}

TEST(Templates, InstantiateBuildsUnderAParentInOneConstruction) {
    Journal journal;
    World world;
    // Copies the title in Awake, so "seen" shows what the component held at that moment and not
    // what was set on it later.
    struct Popup : Behaviour {
        std::string title;
        std::string seen;
        void Awake() override { seen = title; }
    };
    world.RegisterTemplate("Popups/PopupSpin", [&](World& w, GameObject* parent) {
        GameObject* root = w.CreateObject("PopupSpin", parent);
        // The title is set after AddComponent has returned. Awake can only see it if the
        // construction holds Awakes back until the factory is done.
        root->AddComponent<Popup>()->title = "Spin";
        w.CreateObject("Button", root)->AddComponent<Probe>(&journal, "button");
        return root;
    });
    GameObject* canvas = world.CreateObject("Canvas");
    EXPECT_TRUE(world.HasTemplate("Popups/PopupSpin"));
    EXPECT_FALSE(world.HasTemplate("Popups/None"));
    GameObject* popup = world.Instantiate("Popups/PopupSpin", canvas);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), canvas);
    EXPECT_EQ(popup->GetComponent<Popup>()->seen, "Spin");
    EXPECT_EQ(world.FindByPath("Canvas/PopupSpin/Button"), popup->child(0));
    // Only the button's probe writes here. One Awake and one OnEnable show that it was started
    // once, not again when the popup was attached to the canvas.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"button:Awake", "button:OnEnable"}));
}

TEST(Templates, UnknownTemplateLogsAndReturnsNull) {
    World world;
    MemoryLogSink sink;
    EXPECT_EQ(world.Instantiate("Popups/Missing"), nullptr);
    EXPECT_TRUE(sink.Contains("Popups/Missing"));
}

TEST(WorldIdle, IdleOnlyWhenNothingTimedWaits) {
    World world;
    EXPECT_TRUE(world.Idle());
    GameObject* go = world.CreateObject("x");
    DOScale(go, 2.0f, 0.1f);
    EXPECT_FALSE(world.Idle());
    // Six frames are enough for a tween or call of 0.1 s to finish, so idleness must return
    // without further help.
    Frames(world, 6);
    EXPECT_TRUE(world.Idle());
    world.scheduler().After(0.1f, [] {});
    EXPECT_FALSE(world.Idle());
    Frames(world, 6);
    EXPECT_TRUE(world.Idle());
    // A continuation has no delay, yet it counts as waiting until the next step has run it.
    world.scheduler().NextFrame([] {});
    EXPECT_FALSE(world.Idle());
    world.Step(kFrame);
    EXPECT_TRUE(world.Idle());
    // The object goes at the end of a step, so a destruction asked for but not yet carried out
    // keeps the world busy.
    world.Destroy(go);
    EXPECT_FALSE(world.Idle());
    world.Step(kFrame);
    EXPECT_TRUE(world.Idle());
    // The request alone ends idleness; no scene 0 is registered in this world.
    world.LoadScene(0);
    EXPECT_FALSE(world.Idle());
}

// A behaviour with an Update that says, through a flag, whether that Update has work.
class Rester : public Behaviour {
public:
    bool wanted = false;
    int updates = 0;
    uint64_t lastUpdateFrame = 0;
    // Clears its own flag, so one request gives exactly one counted update; the frame number lets
    // two runs be compared.
    void Update() override {
        if (!wanted) return;
        ++updates;
        lastUpdateFrame = world().time().frameCount;
        wanted = false;
    }
    // Lets the world learn without calling Update that the call would return at once.
    bool UpdateWanted() const override { return wanted; }
};

// A frame may be passed unstepped only when its step would have done nothing at all: every kind
// of work a step does keeps the world from being still.
TEST(StillFrames, EveryKindOfWorkAStepWouldDoKeepsTheFrameFromBeingStill) {
    // One row: what is done to a world at rest, and whether the next frame may then be passed.
    struct Case {
        const char* what;
        std::function<void(World&, Rester&)> apply;
        bool still;
    };
    // The delayed calls mark out the limit: due at kFrame / 2 or at exactly kFrame, a call belongs
    // to the coming step, while one due in 2 s leaves the frame still.
    const Case cases[] = {
        {"nothing to do", [](World&, Rester&) {}, true},
        {"a call due seconds on", [](World& w, Rester&) { w.scheduler().After(2.0f, [] {}); },
         true},
        {"a call due within the frame",
         [](World& w, Rester&) { w.scheduler().After(kFrame / 2, [] {}); }, false},
        {"a call due as the frame ends",
         [](World& w, Rester&) { w.scheduler().After(kFrame, [] {}); }, false},
        {"a repeating call due within the frame",
         [](World& w, Rester&) {
             w.scheduler().InvokeRepeating(&w, "tick", kFrame / 2, 1.0f, [] {});
         },
         false},
        {"a scaled call while the clock is held",
         [](World& w, Rester&) {
             // With a time scale of zero scaled time does not advance, so the call never comes
             // nearer and the frame has nothing to do. The unscaled twin below still falls due.
             w.time().timeScale = 0.0f;
             w.scheduler().After(kFrame / 2, [] {});
         },
         true},
        {"an unscaled call while the clock is held",
         [](World& w, Rester&) {
             w.time().timeScale = 0.0f;
             w.scheduler().After(
                 kFrame / 2, [] {}, nullptr, true);
         },
         false},
        {"a tween", [](World&, Rester& r) { DOScale(r.gameObject(), 2.0f, 1.0f); }, false},
        {"a continuation", [](World& w, Rester&) { w.scheduler().NextFrame([] {}); }, false},
        {"a routine",
         [](World& w, Rester&) { w.scheduler().StartRoutine(nullptr, [] { return true; }); },
         false},
        {"an action queued from elsewhere", [](World& w, Rester&) { w.mainQueue().Enqueue([] {}); },
         false},
        {"a pointer event",
         [](World& w, Rester&) {
             w.input().Push({PointerEvent::Type::Move, {1, 1}});
         },
         false},
        {"typed text", [](World& w, Rester&) { w.input().PushText("a"); }, false},
        {"a scene to load", [](World& w, Rester&) { w.LoadScene(0); }, false},
        {"an object to destroy", [](World& w, Rester&) { w.Destroy(w.CreateObject("doomed")); },
         false},
        {"a component waiting for its Start",
         [](World&, Rester& r) { r.gameObject()->AddComponent<Rester>(); }, false},
        {"an Update that has work", [](World&, Rester& r) { r.wanted = true; }, false},
        {"an Update that cannot tell",
         [](World& w, Rester&) {
             // Static because the probe keeps this address after the lambda has returned, and
             // Still is asked only then.
             static Journal journal;
             w.CreateObject("probe")->AddComponent<Probe>(&journal, "p");
             // Gets the new component's Start out of the way, as a waiting Start would itself make
             // the frame busy and hide what this row is about.
             w.Step(kFrame);
         },
         false},
        {"an Update with work on a switched-off object",
         [](World& w, Rester&) {
             GameObject* off = w.CreateObject("off");
             off->AddComponent<Rester>()->wanted = true;
             w.Step(kFrame);
             off->SetActive(false);
         },
         true},
        {"an Update with work in a disabled component",
         [](World& w, Rester&) {
             auto* r = w.CreateObject("disabled")->AddComponent<Rester>();
             // The flag is raised after this step and not before it, because an Update run by the
             // step would clear it.
             w.Step(kFrame);
             r->wanted = true;
             r->SetEnabled(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.RegisterScene(0, [](World& w) { w.CreateObject("scene"); });
        auto* rester = world.CreateObject("rester")->AddComponent<Rester>();
        world.Step(kFrame);
        // Without this baseline a world that was never still would pass all the rows that expect
        // false.
        ASSERT_TRUE(world.Still(kFrame)) << "a world at rest";
        c.apply(world, *rester);
        EXPECT_EQ(world.Still(kFrame), c.still);
    }
}

TEST(StillFrames, APressHeldKeepsEveryFrameStepped) {
    World world;
    world.CreateObject("rester")->AddComponent<Rester>();
    world.input().Push({PointerEvent::Type::Down, {5, 5}});
    world.Step(kFrame);
    EXPECT_FALSE(world.Still(kFrame)) << "the press of this frame";
    // No new event arrives in this frame; the pointer that is down is the only reason for the
    // frame after it to be stepped.
    world.Step(kFrame);
    EXPECT_FALSE(world.Still(kFrame)) << "held: dragging goes on every frame";
    world.input().Push({PointerEvent::Type::Up, {5, 5}});
    world.Step(kFrame);
    EXPECT_TRUE(world.Still(kFrame));
}

// A world that passes its still frames keeps the same clocks as one that steps every frame, and
// every call, Update and delay asked for between frames comes in the same frame in both.
TEST(StillFrames, PassedFramesKeepTheClocksAndTimingsOfSteppedOnes) {
    // One world with a fixed programme of calls and a log of what happened in which frame. Its
    // calls capture "this", so a Run must stay where it was built.
    struct Run {
        World world;
        Rester* rester = nullptr;
        std::vector<std::pair<std::string, uint64_t>> log;
        uint64_t passed = 0;
        explicit Run(bool pass) : pass_(pass) {
            rester = world.CreateObject("rester")->AddComponent<Rester>();
            world.scheduler().After(0.5f, [this] { Note("scaled call"); });
            world.scheduler().After(
                0.75f, [this] { Note("unscaled call"); }, nullptr, true);
            world.scheduler().After(1.0f, [this] {
                Note("wakes the Update");
                rester->wanted = true;
            });
        }
        void Note(std::string what) { log.emplace_back(std::move(what), world.time().frameCount); }
        void Frame(float dt) {
            // Still and PassFrame get the same dt, since the answer holds only for a frame of that
            // length.
            if (pass_ && world.Still(dt)) {
                world.PassFrame(dt);
                ++passed;
            } else {
                world.Step(dt);
            }
        }

    private:
        bool pass_;
    };
    Run stepped(false), passing(true);
    for (Run* run : {&stepped, &passing}) {
        // Both runs get the same 180 calls to Frame and the same requests between them, so whether
        // frames are passed is the only difference.
        for (int i = 0; i < 90; ++i) run->Frame(kFrame);
        // Asked for between frames, after a stretch of passed ones: counted from the last frame.
        run->world.scheduler().After(0.2f, [run] { run->Note("asked between frames"); });
        // At half speed the call asked for at 0.2 s needs 0.4 s of real time, so a passed frame
        // that forgot the scale would shift it.
        run->world.time().timeScale = 0.5f;
        for (int i = 0; i < 90; ++i) run->Frame(kFrame);
        run->Note("Updates: " + std::to_string(run->rester->updates));
        run->Note("last Update in frame " + std::to_string(run->rester->lastUpdateFrame));
    }
    EXPECT_EQ(passing.log, stepped.log);
    // Three calls from the constructor, the one asked for between frames and the two closing
    // notes. Two empty logs would also have been equal.
    EXPECT_EQ(stepped.log.size(), 6u);
    EXPECT_GT(passing.passed, 150u) << "most frames had nothing to do";
    const Time& a = stepped.world.time();
    const Time& b = passing.world.time();
    EXPECT_EQ(b.frameCount, a.frameCount);
    // Compared exactly, without a tolerance: passing a frame has to add up time in the same
    // floating-point steps as stepping it, or the clocks would drift apart.
    EXPECT_EQ(b.time, a.time);
    EXPECT_EQ(b.unscaledTime, a.unscaledTime);
    EXPECT_EQ(b.deltaTime, a.deltaTime);
    EXPECT_EQ(b.unscaledDeltaTime, a.unscaledDeltaTime);
}

// A renderer skips re-reading the tree while the scene revision stands still, so every way the
// tree, an object's activity, enabling, name or local transform can change must move it on, and
// a frame in which nothing is touched must leave it where it is.
TEST(SceneRevision, MovesOnWithEveryChangeToTheTreeAndOnlyThen) {
    // The tree each case starts from: Root with A and B, and Hidden, switched off, with Under
    // below it. The closing step lets the probe's start pass before a revision is read.
    struct Scene {
        Journal journal;
        World world;
        GameObject* root = nullptr;
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        GameObject* hiddenParent = nullptr;
        GameObject* underHidden = nullptr;
        Probe* probe = nullptr;
        Scene() {
            root = world.CreateObject("Root");
            a = world.CreateObject("A", root);
            b = world.CreateObject("B", root);
            probe = a->AddComponent<Probe>(&journal, "probe");
            hiddenParent = world.CreateObject("Hidden");
            underHidden = world.CreateObject("Under", hiddenParent);
            hiddenParent->SetActive(false);
            world.Step(kFrame);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> apply;
    };
    const Case cases[] = {
        {"local position",
         [](Scene& s) {
             s.a->SetLocalPosition({1, 0, 0});
         }},
        {"local rotation",
         [](Scene& s) {
             s.a->SetLocalEulerAngles({0, 30, 0});
         }},
        {"local scale", [](Scene& s) { s.a->SetLocalScale(2.0f); }},
        {"world position",
         [](Scene& s) {
             s.a->SetPosition({0, 2, 0});
         }},
        {"a transform set to what it was",
         [](Scene& s) {
             // The revision follows calls and not differences in value, so writing the same
             // position again counts as a change.
             s.a->SetLocalPosition({0, 0, 0});
         }},
        {"switched off", [](Scene& s) { s.a->SetActive(false); }},
        // Its activity in the hierarchy stays off, but what it says of itself changes.
        {"switched off under a parent that is off",
         [](Scene& s) { s.underHidden->SetActive(false); }},
        {"a component disabled", [](Scene& s) { s.probe->SetEnabled(false); }},
        {"a component added", [](Scene& s) { s.b->AddComponent<Probe>(&s.journal, "late"); }},
        {"an object made", [](Scene& s) { s.world.CreateObject("New"); }},
        {"reparented", [](Scene& s) { s.b->SetParent(s.a); }},
        {"made a root", [](Scene& s) { s.b->SetParent(nullptr); }},
        {"moved to the front", [](Scene& s) { s.b->SetAsFirstSibling(); }},
        {"moved to the back", [](Scene& s) { s.a->SetAsLastSibling(); }},
        {"renamed", [](Scene& s) { s.a->SetName("A2"); }},
        {"destroyed at the end of the frame", [](Scene& s) { s.world.Destroy(s.b); }},
        {"destroyed at once", [](Scene& s) { s.world.DestroyImmediate(s.b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        const uint64_t before = s.world.sceneRevision();
        s.world.Step(kFrame);
        // Asserted before the change is made, so that a revision moving in every frame cannot make
        // the check below pass by itself.
        ASSERT_EQ(s.world.sceneRevision(), before) << "a frame that touches nothing";
        c.apply(s);
        // Read with no step in between: the call itself has to move the revision, even Destroy,
        // whose object goes only at the end of a frame.
        EXPECT_NE(s.world.sceneRevision(), before);
    }
    // A delayed destruction moves it on in the frame the object goes, not before.
    Scene s;
    s.world.Destroy(s.b, 0.5f);
    // Taken after the delayed Destroy, so only what happens from here on is measured.
    const uint64_t waiting = s.world.sceneRevision();
    s.world.Step(kFrame);
    EXPECT_EQ(s.world.sceneRevision(), waiting);
    // With the step above this makes 41 frames, enough to pass the 0.5 s delay; of Root's two
    // children A is left.
    for (int i = 0; i < 40; ++i) s.world.Step(kFrame);
    EXPECT_NE(s.world.sceneRevision(), waiting);
    EXPECT_EQ(s.root->childCount(), 1u);
}

TEST(SceneRevision, EveryWorldHasItsOwnId) {
    auto first = std::make_unique<World>();
    const uint64_t id = first->id();
    // Destroyed before the others are made: an id must not come back even when its world is gone,
    // or whoever remembered it would take a new world for the old one.
    first.reset();
    World second;
    World third;
    EXPECT_NE(second.id(), id);
    EXPECT_NE(third.id(), id);
    EXPECT_NE(second.id(), third.id());
}

}  // namespace
}  // namespace engine
