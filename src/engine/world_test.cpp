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

class Scenes : public ::testing::Test {
protected:
    Journal journal;
    World world;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            world.RegisterScene(i, [this, i](World& w) {
                std::string name = "Scene" + std::to_string(i);
                GameObject* root = w.CreateObject(name);
                w.CreateObject("Child", root)->AddComponent<Probe>(&journal, name + "/Child");
                root->AddComponent<Probe>(&journal, name);
            });
        }
    }
};

TEST_F(Scenes, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    world.LoadSceneNow(0);
    EXPECT_EQ(world.activeScene(), 0);
    world.Step(kFrame);
    journal.Clear();

    GameObject* keeper = world.CreateObject("Keeper");
    GameObject* keeperChild = world.CreateObject("KeeperChild", keeper);
    keeper->AddComponent<Probe>(&journal, "Keeper");
    keeperChild->DontDestroyOnLoad();  // marks its root
    journal.Clear();

    bool oldStillThere = false;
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
    EXPECT_EQ(built, (std::vector<std::string>{"Scene1/Child:Awake", "Scene1:Awake",
                                               "Scene1/Child:OnEnable", "Scene1:OnEnable"}));
    EXPECT_EQ(world.sceneLoadCount(), 2u);
}

TEST_F(Scenes, SceneChangeCancelsTheOldScenesTimedWork) {
    world.LoadSceneNow(0);
    GameObject* root = world.FindObject("Scene0");
    auto* probe = root->GetComponent<Probe>();
    bool ran = false;
    probe->Invoke("later", 0.5f, [&] { ran = true; });
    world.scheduler().StartRoutine(probe, [&] {
        ran = true;
        return true;
    });
    DOLocalMove(root, {1, 1, 1}, 0.5f).OnComplete([&] { ran = true; });
    world.LoadSceneNow(1);
    EXPECT_EQ(world.scheduler().PendingCount(), 0u);
    EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    Frames(world, 60);
    EXPECT_FALSE(ran);
}

TEST_F(Scenes, LoadSceneNowReplacesAtOnce) {
    world.LoadSceneNow(0);
    world.LoadSceneNow(2);
    EXPECT_EQ(world.activeScene(), 2);
    EXPECT_EQ(world.FindObject("Scene0"), nullptr);
    EXPECT_NE(world.FindObject("Scene2"), nullptr);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(Scenes, UnknownSceneLogsAndKeepsTheCurrentOne) {
    MemoryLogSink sink;
    world.LoadSceneNow(0);
    world.LoadScene(7);
    world.Step(kFrame);
    EXPECT_EQ(world.activeScene(), 0);
    EXPECT_NE(world.FindObject("Scene0"), nullptr);
    EXPECT_TRUE(sink.Contains("7"));
}

TEST_F(Scenes, LoadSceneNowFromAnUpdateIsSafe) {
    world.LoadSceneNow(0);
    GameObject* keeper = world.CreateObject("Switcher");
    keeper->DontDestroyOnLoad();
    auto* switcher = keeper->AddComponent<Probe>(&journal, "switcher");
    switcher->onUpdate = [&](Probe&) {
        if (world.time().frameCount == 2) world.LoadSceneNow(1);
    };
    // Many behaviours after the switcher, so the update pass is mid-way when the scene goes.
    world.RegisterScene(0, [&](World& w) {
        for (int i = 0; i < 20; ++i)
            w.CreateObject("Filler")->AddComponent<Probe>(&journal, "filler");
    });
    world.LoadSceneNow(0);
    Frames(world, 4);
    EXPECT_EQ(world.activeScene(), 1);
    EXPECT_EQ(world.FindObject("Filler"), nullptr);
    EXPECT_NE(world.FindObject("Scene1"), nullptr);
    EXPECT_EQ(journal.Count("Scene1:Update"), 2);
}

// A recorder hears each input event in the frame that handles it, and each scene load while the
// old scene is still there to look at.
TEST_F(Scenes, TapsHearInputInItsFrameAndLoadsBeforeTheOldSceneGoes) {
    world.LoadSceneNow(0);
    std::vector<std::string> heard;
    World::Taps taps;
    taps.pointer = [&](const PointerEvent& e) {
        heard.push_back(std::to_string(world.time().frameCount) + ":" +
                        std::to_string(static_cast<int>(e.type)) + "@" +
                        std::to_string(static_cast<int>(e.position.x)));
    };
    taps.text = [&](const std::string& t) {
        heard.push_back(std::to_string(world.time().frameCount) + ":" + t);
    };
    taps.sceneLoad = [&](int index) {
        heard.push_back("load " + std::to_string(index) +
                        (world.FindObject("Scene0") ? " over Scene0" : ""));
    };
    world.SetTaps(taps);
    world.Step(kFrame);
    world.input().Push({PointerEvent::Type::Down, {5, 5}});
    world.input().Push({PointerEvent::Type::Up, {7, 5}});
    world.input().PushText("ab");
    world.Step(kFrame);
    world.LoadScene(1);
    world.Step(kFrame);
    const std::vector<std::string> expected{"2:ab", "2:0@5", "2:2@7", "load 1 over Scene0"};
    EXPECT_EQ(heard, expected);
    world.SetTaps({});
    world.input().Push({PointerEvent::Type::Down, {5, 5}});
    world.Step(kFrame);
    EXPECT_EQ(heard.size(), expected.size());
}

TEST(Templates, InstantiateBuildsUnderAParentInOneConstruction) {
    Journal journal;
    World world;
    struct Popup : Behaviour {
        std::string title;
        std::string seen;
        void Awake() override { seen = title; }
    };
    world.RegisterTemplate("Popups/PopupSpin", [&](World& w, GameObject* parent) {
        GameObject* root = w.CreateObject("PopupSpin", parent);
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
    Frames(world, 6);
    EXPECT_TRUE(world.Idle());
    world.scheduler().After(0.1f, [] {});
    EXPECT_FALSE(world.Idle());
    Frames(world, 6);
    EXPECT_TRUE(world.Idle());
    world.scheduler().NextFrame([] {});
    EXPECT_FALSE(world.Idle());
    world.Step(kFrame);
    EXPECT_TRUE(world.Idle());
    world.Destroy(go);
    EXPECT_FALSE(world.Idle());
    world.Step(kFrame);
    EXPECT_TRUE(world.Idle());
    world.LoadScene(0);
    EXPECT_FALSE(world.Idle());
}

// A renderer skips re-reading the tree while the scene revision stands still, so every way the
// tree, an object's activity, enabling, name or local transform can change must move it on, and
// a frame in which nothing is touched must leave it where it is.
TEST(SceneRevision, MovesOnWithEveryChangeToTheTreeAndOnlyThen) {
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
        ASSERT_EQ(s.world.sceneRevision(), before) << "a frame that touches nothing";
        c.apply(s);
        EXPECT_NE(s.world.sceneRevision(), before);
    }
    // A delayed destruction moves it on in the frame the object goes, not before.
    Scene s;
    s.world.Destroy(s.b, 0.5f);
    const uint64_t waiting = s.world.sceneRevision();
    s.world.Step(kFrame);
    EXPECT_EQ(s.world.sceneRevision(), waiting);
    for (int i = 0; i < 40; ++i) s.world.Step(kFrame);
    EXPECT_NE(s.world.sceneRevision(), waiting);
    EXPECT_EQ(s.root->childCount(), 1u);
}

TEST(SceneRevision, EveryWorldHasItsOwnId) {
    auto first = std::make_unique<World>();
    const uint64_t id = first->id();
    first.reset();
    World second;
    World third;
    EXPECT_NE(second.id(), id);
    EXPECT_NE(third.id(), id);
    EXPECT_NE(second.id(), third.id());
}

}  // namespace
}  // namespace engine
