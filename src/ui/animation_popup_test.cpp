/*
 * Drives popups, staggered panels and popup loaders through a real engine world and checks what
 * they look like at chosen moments. Objects are built switched off, configured, then activated,
 * because positions and timers are taken at activation. Time moves through Frames, at 60 a second,
 * or Advance, in seconds, and the checks sit just before and just after the moment something
 * should change. Popup tests share a fixture that counts hide events; loader tests register a
 * small template and count how often it is built.
 */
#include "ui/animation_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/popup_test_fixture.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using engine::GameObject;
using engine::testing::Frames;

using testing::Advance;
using testing::MakePopup;
using testing::Popup;

using AnimationPopupTest = testing::PopupTest;

TEST_F(AnimationPopupTest, PositionsComeFromTheRootAndContentAndTheScreen) {
    auto p = MakePopup(world, PopupAnimationType::moveDown, 40.0f);
    // Must be set before activation, when the popup reads its resting place.
    p->root->GetComponent<engine::RectTransform>()->anchoredPosition.x = 12.0f;
    p->root->SetActive(true);
    EXPECT_FLOAT_EQ(p->popup->initialPositionX, 12.0f);
    EXPECT_FLOAT_EQ(p->popup->initialPositionY, 40.0f);
    // Two screen widths to the left: 12 - 1080 = -1068. The line below is one screen height down:
    // 40 - 960 = -920.
    EXPECT_FLOAT_EQ(p->popup->hidePositionX, 12.0f - 2 * 540.0f);
    EXPECT_FLOAT_EQ(p->popup->hidePositionY, 40.0f - 960.0f);
}

TEST_F(AnimationPopupTest, EachTypeEntersFromItsHiddenPlaceAndLeavesBackToIt) {
    struct Case {
        PopupAnimationType type;
        float hiddenX, hiddenY, hiddenScale;
    };
    // Root at x 0, content at y 40 on a 540 x 960 screen.
    const Case cases[] = {
        {PopupAnimationType::scale, 0, 40, 0},
        {PopupAnimationType::moveLeft, -1080, 40, 1},
        {PopupAnimationType::moveRight, 1080, 40, 1},
        {PopupAnimationType::moveDown, 0, 40 - 960, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new world per case, so no tween or popup from the previous type is left.
        engine::World w;
        auto p = MakePopup(w, c.type);
        p->root->SetActive(true);
        EXPECT_FALSE(p->popup->isAnimationCompleted);
        // No frame has run yet: the start of the entry is applied within the activation itself.
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, c.hiddenX);
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.y, c.hiddenY);
        EXPECT_FLOAT_EQ(p->content->gameObject()->localScale().x, c.hiddenScale);
        EXPECT_FLOAT_EQ(p->background->color.a, 0.0f);

        // 8 frames are about 0.13 s of the 0.25 s entry. The linear fade is then near 0.48 of its
        // 0.9, and a slide has roughly 500 units left, so the limits below leave ample room.
        Frames(w, 8);  // half way: between hidden and resting place
        EXPECT_FALSE(p->popup->isAnimationCompleted);
        if (c.type == PopupAnimationType::moveLeft) {
            EXPECT_LT(p->content->anchoredPosition.x, -100.0f);
        }
        if (c.type == PopupAnimationType::moveRight) {
            EXPECT_GT(p->content->anchoredPosition.x, 100.0f);
        }
        EXPECT_GT(p->background->color.a, 0.2f);
        EXPECT_LT(p->background->color.a, 0.7f);

        // 17 frames in all, about 0.28 s, which is just past the end of the entry.
        Frames(w, 9);
        EXPECT_TRUE(p->popup->isAnimationCompleted);
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, 0.0f);
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.y, 40.0f);
        EXPECT_FLOAT_EQ(p->content->gameObject()->localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(p->background->color.a, 0.9f);
        EXPECT_FLOAT_EQ(p->background->color.r, 0.1f);  // colour kept

        p->popup->OnHide();
        EXPECT_FALSE(p->popup->isAnimationCompleted);
        Frames(w, 17);
        EXPECT_EQ(p->hidden, 1);
        EXPECT_FALSE(p->root->activeSelf());
        EXPECT_TRUE(p->popup->isAnimationCompleted);
        // The switched-off panel keeps its hidden place, where the next entry also begins.
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, c.hiddenX);
        EXPECT_FLOAT_EQ(p->content->anchoredPosition.y, c.hiddenY);
        EXPECT_FLOAT_EQ(p->content->gameObject()->localScale().x, c.hiddenScale);
        EXPECT_FLOAT_EQ(p->background->color.a, 0.0f);
    }
}

TEST_F(AnimationPopupTest, ScaleEntryOvershootsAndExitSwingsBackFirst) {
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->root->SetActive(true);
    float most = 0;
    // The overshoot lies somewhere inside the entry, so the largest scale is gathered frame by
    // frame.
    for (int i = 0; i < 17; ++i) {
        Frames(world, 1);
        most = std::max(most, p->content->gameObject()->localScale().x);
    }
    EXPECT_GT(most, 1.02f);
    p->popup->OnHide();
    // The exit's ease first runs backwards, so on the way from 1 to 0 the scale rises above 1 for
    // a moment.
    Frames(world, 2);
    EXPECT_GT(p->content->gameObject()->localScale().x, 1.0f);
}

TEST_F(AnimationPopupTest, SecondHideStartsNoSecondExit) {
    auto p = MakePopup(world, PopupAnimationType::moveLeft);
    p->root->SetActive(true);
    Frames(world, 20);
    p->popup->OnHide();
    Frames(world, 3);
    // 3 frames into an exit that needs about 15, so the flag is still false and this request is
    // dropped.
    p->popup->OnHide();
    // Long enough for a second exit to finish as well, which would raise the count to 2.
    Frames(world, 40);
    EXPECT_EQ(p->hidden, 1);
    EXPECT_FALSE(p->root->activeSelf());
}

TEST_F(AnimationPopupTest, HideDuringEntryIsDroppedAndThePopupStaysOpen) {
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->root->SetActive(true);
    Frames(world, 5);
    // About 0.08 s into the entry. The 60 frames that follow would reveal a request that had been
    // queued instead of dropped.
    p->popup->OnHide();
    Frames(world, 60);
    EXPECT_TRUE(p->root->activeSelf());
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    EXPECT_FLOAT_EQ(p->content->gameObject()->localScale().x, 1.0f);
    EXPECT_EQ(p->hidden, 0);
}

TEST_F(AnimationPopupTest, ShowDurationClosesAfterThatLongOnTheGameClock) {
    world.time().timeScale = 0.5f;
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->popup->showDuration = 3.0f;
    p->root->SetActive(true);
    Advance(world, 5.9);  // 2.95 s of game time
    EXPECT_TRUE(p->root->activeSelf());
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    // 6.1 s at half speed are 3.05 s of game time, just past the 3 s limit.
    Advance(world, 0.2);
    EXPECT_FALSE(p->popup->isAnimationCompleted);  // the exit is running
    // The exit ignores the half speed, so 0.3 s cover its 0.25 s.
    Advance(world, 0.3);
    EXPECT_FALSE(p->root->activeSelf());
    EXPECT_EQ(p->hidden, 1);
}

TEST_F(AnimationPopupTest, ShowDelayWithDelayInitOnlyWaitsTheFirstTimeOnly) {
    auto p = MakePopup(world, PopupAnimationType::moveRight);
    p->popup->showDelay = 1.0f;
    p->popup->delayInitOnly = true;
    p->root->SetActive(true);
    // The field is cleared during activation, yet the checks below show that the wait already
    // started still lasts its full second.
    EXPECT_FLOAT_EQ(p->popup->showDelay, 0.0f);
    Advance(world, 0.95);
    EXPECT_TRUE(p->popup->isAnimationCompleted);  // waiting, not entering
    EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, 1080.0f);
    EXPECT_FLOAT_EQ(p->background->color.a, 0.0f);
    // 1.05 s after activation: the delay is over and the entry has begun but not finished.
    Advance(world, 0.1);
    EXPECT_FALSE(p->popup->isAnimationCompleted);
    Advance(world, 0.3);
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, 0.0f);

    p->popup->OnHide();
    Advance(world, 0.5);
    ASSERT_FALSE(p->root->activeSelf());
    // The second activation finds a delay of 0 and enters without waiting.
    p->root->SetActive(true);
    EXPECT_FALSE(p->popup->isAnimationCompleted);  // entering at once
    Advance(world, 0.3);
    EXPECT_TRUE(p->popup->isAnimationCompleted);
}

TEST_F(AnimationPopupTest, HideWhileWaitingCancelsTheDelayedEntry) {
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->popup->showDelay = 1.0f;
    p->root->SetActive(true);
    Advance(world, 0.5);
    // The flag is still true during the wait, so the request is accepted and the pending entry is
    // cancelled.
    p->popup->OnHide();
    // Runs past the 1 s mark, where an entry that was not cancelled would have started.
    Advance(world, 2.0);
    EXPECT_FALSE(p->root->activeSelf());
    EXPECT_EQ(p->hidden, 1);
}

TEST_F(AnimationPopupTest, PausedGameStillAnimatesButTimedCallsWait) {
    world.time().timeScale = 0.0f;
    auto p = MakePopup(world, PopupAnimationType::moveLeft);
    p->popup->showDuration = 1.0f;
    p->root->SetActive(true);
    // The entry runs on unscaled time, so 0.3 s are enough although the game clock stands still.
    Advance(world, 0.3);
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    EXPECT_FLOAT_EQ(p->content->anchoredPosition.x, 0.0f);
    Advance(world, 5.0);
    EXPECT_TRUE(p->root->activeSelf());  // the auto-hide waits for the clock

    auto delayed = MakePopup(world, PopupAnimationType::scale, 40.0f, "PopupDelayed");
    delayed->popup->showDelay = 0.5f;
    delayed->root->SetActive(true);
    // Six times the delay in real time but none on the game clock, so the panel stays at its
    // hidden scale.
    Advance(world, 3.0);
    EXPECT_FLOAT_EQ(delayed->content->gameObject()->localScale().x, 0.0f);

    p->popup->OnHide();  // a close button works while paused
    Advance(world, 0.3);
    EXPECT_FALSE(p->root->activeSelf());

    world.time().timeScale = 1.0f;
    // 0.45 s of the 0.5 s delay have now passed on the running clock.
    Advance(world, 0.45);
    EXPECT_FLOAT_EQ(delayed->content->gameObject()->localScale().x, 0.0f);
    // 0.85 s in all, beyond the 0.5 s delay plus the 0.25 s entry.
    Advance(world, 0.4);
    EXPECT_FLOAT_EQ(delayed->content->gameObject()->localScale().x, 1.0f);
}

TEST_F(AnimationPopupTest, GameplayPopupsLockTheBoardAndAnyCloseUnlocksIt) {
    // An empty scene is enough, as the popup looks only at the active scene's index before it
    // calls the lock.
    world.RegisterScene(SceneIndex::gameplay, [](engine::World&) {});
    world.LoadSceneNow(SceneIndex::gameplay);
    std::vector<bool> calls;
    AnimationPopup::onBoardLock = [&](bool locked) { calls.push_back(locked); };
    auto a = MakePopup(world, PopupAnimationType::scale, 40, "PopupA");
    auto b = MakePopup(world, PopupAnimationType::none, 40, "PopupB");
    a->root->SetActive(true);
    Advance(world, 0.3);
    b->root->SetActive(true);
    // Both popups send true on activation; an already locked board is not filtered out.
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    a->popup->OnHide();
    Advance(world, 0.3);
    // The false arrives although the second popup is still open, since no count is kept.
    EXPECT_EQ(calls, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(b->root->activeSelf());
    b->root->SetActive(false);  // switched off from outside: unlocks, no hide event
    EXPECT_EQ(calls, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(b->hidden, 0);
}

TEST_F(AnimationPopupTest, OutsideTheGameplaySceneTheBoardIsNotTouched) {
    world.RegisterScene(SceneIndex::home, [](engine::World&) {});
    world.LoadSceneNow(SceneIndex::home);
    int calls = 0;
    // Counts calls in both directions, so neither the opening nor the closing may reach the board
    // outside gameplay.
    AnimationPopup::onBoardLock = [&](bool) { ++calls; };
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->root->SetActive(true);
    Advance(world, 0.3);
    p->popup->OnHide();
    Advance(world, 0.3);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimationPopupTest, NonePopupShowsAtOnceAndReportsItsExitAtOnce) {
    auto p = MakePopup(world, PopupAnimationType::none);
    // Switched off beforehand, so the check below proves that showing a popup of this type turns
    // its content on.
    p->content->gameObject()->SetActive(false);
    p->root->SetActive(true);
    EXPECT_TRUE(p->content->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(p->background->color.a, 0.5f);  // no fade
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    // With no tween running there is nothing to wait for, which is why this test runs no frames.
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    p->popup->OnHide();
    // The event was raised inside OnHide itself.
    EXPECT_EQ(p->hidden, 1);
    EXPECT_FALSE(p->root->activeSelf());
    EXPECT_TRUE(p->popup->isAnimationCompleted);
}

TEST_F(AnimationPopupTest, DestroyOnHideRaisesTheEventThenDestroys) {
    auto p = MakePopup(world, PopupAnimationType::scale);
    p->popup->destroyOnHide = true;
    bool rootAliveAtEvent = false;
    engine::World* w = &world;
    // Looks the root up by name while the event runs; finding it shows that destruction comes
    // after the listeners.
    p->popup->actionHideCompleted.AddListener(
        [&, w] { rootAliveAtEvent = w->FindObject("PopupTest") != nullptr; });
    p->root->SetActive(true);
    Advance(world, 0.3);
    p->popup->OnHide();
    Advance(world, 0.3);
    EXPECT_EQ(p->hidden, 1);
    EXPECT_TRUE(rootAliveAtEvent);
    EXPECT_EQ(world.FindObject("PopupTest"), nullptr);
}

TEST_F(AnimationPopupTest, PopupWithoutBackgroundAnimatesItsContentOnly) {
    auto p = MakePopup(world, PopupAnimationType::moveDown);
    // Only the popup's pointer is cleared. The image still exists, so its unchanged alpha of 0.5
    // shows that nothing fades it.
    p->popup->background = nullptr;
    p->root->SetActive(true);
    Advance(world, 0.3);
    EXPECT_TRUE(p->popup->isAnimationCompleted);
    EXPECT_FLOAT_EQ(p->background->color.a, 0.5f);
    EXPECT_FLOAT_EQ(p->content->anchoredPosition.y, 40.0f);
}

TEST_F(AnimationPopupTest, CutOutDisplayGrowsTheBackgroundOnTheFirstFrame) {
    struct Case {
        float safeHeight;
        float growth;
    };
    // In order: no safe area set, one as high as the screen, and one 60 shorter. Only the last
    // grows the background, by a fixed 300 and not by the 60 that are missing.
    for (const Case& c : {Case{0, 0}, Case{960, 0}, Case{900, 300}}) {
        engine::World w;
        w.screen().safeArea = {0, 0, c.safeHeight > 0 ? 540.0f : 0.0f, c.safeHeight};
        auto p = MakePopup(w, PopupAnimationType::scale);
        float before = p->background->rectTransform()->sizeDelta.y;
        p->root->SetActive(true);
        // Several frames, so a growth repeated on later frames would show up as more than 300.
        Frames(w, 3);
        EXPECT_FLOAT_EQ(p->background->rectTransform()->sizeDelta.y, before + c.growth)
            << c.safeHeight;
    }
}

TEST_F(AnimationPopupTest, HideOperationClosesTheNamedOrOnlyOpenPopup) {
    auto a = MakePopup(world, PopupAnimationType::none, 40, "PopupA");
    auto b = MakePopup(world, PopupAnimationType::none, 40, "PopupB");
    a->root->SetActive(true);
    b->root->SetActive(true);
    // Two popups are open and none is named, so the operation answers with a message and closes
    // neither.
    EXPECT_NE(engine::Operations::Call("AnimationPopup.OnHide", {}), "");
    EXPECT_EQ(engine::Operations::Call("AnimationPopup.OnHide", {std::string("PopupB")}), "");
    EXPECT_EQ(b->hidden, 1);
    // With PopupB closed, PopupA is the only one open and needs no name.
    EXPECT_EQ(engine::Operations::Call("AnimationPopup.OnHide", {}), "");
    EXPECT_EQ(a->hidden, 1);
    // Nothing is open any more, so a message comes back again.
    EXPECT_NE(engine::Operations::Call("AnimationPopup.OnHide", {}), "");
}

// Staggered parts.

TEST(AnimationStackPopupTest, FourPartsPopInAtTheirSteps) {
    engine::World w;
    GameObject* panel = nullptr;
    AnimationStackPopup* stack = nullptr;
    std::vector<GameObject*> parts;
    engine::Image* bg = nullptr;
    {
        // The panel is switched off before the scope ends, so its animation waits for the
        // activation in the loop below.
        engine::World::Construction scope(w);
        panel = w.CreateObject("Panel");
        for (int i = 0; i < 4; ++i) {
            parts.push_back(w.CreateObject("Part" + std::to_string(i), panel));
            // Scales of 1, 1.5, 2 and 2.5, so a part brought back to a common scale instead of its
            // own would be noticed.
            parts.back()->SetLocalScale(glm::vec3(1.0f + 0.5f * static_cast<float>(i)));
        }
        GameObject* bgo = w.CreateObject("BG", panel);
        bg = bgo->AddComponent<engine::Image>();
        bg->color.a = 0.8f;
        stack = panel->AddComponent<AnimationStackPopup>();
        stack->listContents = parts;
        stack->imageBG = bg;
        panel->SetActive(false);
    }
    const float hide = 0.00001f;
    // The second round shows that replaying still finds the real scales and the 0.8 alpha, not the
    // hidden values.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        panel->SetActive(true);
        const uint64_t start = w.time().frameCount;
        // Takes a frame number counted from activation and runs the difference: after runTo(17),
        // runTo(19) runs 2 frames.
        auto runTo = [&](int frame) {
            Frames(w, frame - static_cast<int>(w.time().frameCount - start));
        };
        EXPECT_FLOAT_EQ(bg->color.a, 0.0f);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(parts[i]->localScale().x, hide);
        for (int i = 0; i < 4; ++i) {
            // The first part is due at frame 18, so it is still hidden at 17 and visibly larger at
            // 19; the fourth is due at frame 72.
            int startFrame = 18 * (i + 1);  // 0.3 s steps at 60 frames a second
            runTo(startFrame - 1);
            EXPECT_FLOAT_EQ(parts[i]->localScale().x, hide) << "part " << i << " early";
            runTo(startFrame + 1);
            EXPECT_GT(parts[i]->localScale().x, 0.001f) << "part " << i << " late";
        }
        // The last part ends at 1.7 s, which is frame 102; 120 leaves a margin.
        runTo(120);  // 1.2 s + 0.5 s
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(parts[i]->localScale().x, 1.0f + 0.5f * static_cast<float>(i));
        }
        EXPECT_FLOAT_EQ(bg->color.a, 0.8f);
        panel->SetActive(false);
    }
}

TEST(AnimationStackPopupTest, FollowsTheGameTimeScale) {
    engine::World w;
    GameObject* panel = nullptr;
    GameObject* part = nullptr;
    {
        engine::World::Construction scope(w);
        panel = w.CreateObject("Panel");
        part = w.CreateObject("Part", panel);
        panel->AddComponent<AnimationStackPopup>()->listContents = {part};
        panel->SetActive(false);
    }
    w.time().timeScale = 0;
    panel->SetActive(true);
    // 2 s of real time would finish the part if it ran on unscaled time as the popups do.
    Frames(w, 120);
    EXPECT_FLOAT_EQ(part->localScale().x, 0.00001f);
    w.time().timeScale = 1;
    // 1 s of game time covers the 0.3 s step and the 0.5 s pop.
    Frames(w, 60);
    EXPECT_FLOAT_EQ(part->localScale().x, 1.0f);
}

// Placeholders.

class PopupLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterTemplate("Popups/PopupSpin", [this](engine::World& w, GameObject* parent) {
            // Counts how often the template is built, which tells a reused child from a new one.
            ++builds;
            GameObject* root = w.CreateObject("PopupSpin", parent);
            root->AddComponent<engine::RectTransform>()->Stretch();
            GameObject* content =
                engine::ui::CreateElement(w, "Content", root, {0.5f, 0.5f}, {0, 0}, {500, 500});
            auto* popup = root->AddComponent<AnimationPopup>();
            popup->animationType = PopupAnimationType::scale;
            popup->content = content->GetComponent<engine::RectTransform>();
            // Read when the template is built, so a test has to set the fixture's flag before the
            // load runs.
            popup->destroyOnHide = destroyOnHide;
            return root;
        });
        engine::World::Construction scope(world);
        placeholder = world.CreateObject("LoaderSpin");
        loader = placeholder->AddComponent<PopupLoader>();
        loader->popupFileName = "PopupSpin";
        loader->actionHideCompleted.AddListener([this] {
            ++loaderHidden;
            // Recorded inside the event, because the loader switches the placeholder off right
            // after it.
            placeholderActiveAtEvent = placeholder->activeSelf();
        });
        // Left off, so that each test decides when the first activation starts a load.
        placeholder->SetActive(false);
    }
    engine::World world;
    GameObject* placeholder = nullptr;
    PopupLoader* loader = nullptr;
    int builds = 0;
    int loaderHidden = 0;
    bool placeholderActiveAtEvent = false;
    bool destroyOnHide = false;
};

TEST_F(PopupLoaderTest, LoadsOnFirstActivationAfterAFrameAndReusesTheChild) {
    EXPECT_EQ(loader->GetPrefabName(), "Popups/PopupSpin");
    placeholder->SetActive(true);
    // Activation only starts the load; the child appears one frame later.
    EXPECT_EQ(loader->popup(), nullptr);
    EXPECT_TRUE(loader->isLoading());
    Frames(world, 1);
    GameObject* child = loader->popup();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(placeholder->child(0), child);
    EXPECT_TRUE(child->activeSelf());
    auto* popup = child->GetComponent<AnimationPopup>();
    EXPECT_FALSE(popup->isAnimationCompleted);  // entering
    Advance(world, 0.3);
    popup->OnHide();
    Advance(world, 0.3);
    EXPECT_EQ(loaderHidden, 1);
    EXPECT_TRUE(placeholderActiveAtEvent);  // raised before the placeholder switches off
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_FALSE(child->activeSelf());

    placeholder->SetActive(true);
    // The same object is found again in the same call, with no frame in between, and it is already
    // entering.
    EXPECT_EQ(loader->popup(), child);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(popup->isAnimationCompleted);
    Frames(world, 3);
    // The frames above would have given an unwanted second load the time to build another child.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(placeholder->childCount(), 1u);
}

TEST_F(PopupLoaderTest, CompletionSeesTheRootBeforeItIsActive) {
    bool wasActive = true;
    GameObject* seen = nullptr;
    // Called directly on a switched-off placeholder. The callback runs before the root is
    // activated, so a caller can still set the popup up before its entry.
    loader->LoadPopupFromResource([&](GameObject* root) {
        seen = root;
        wasActive = root->activeSelf();
    });
    Frames(world, 1);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(wasActive);
    EXPECT_TRUE(seen->activeSelf());
}

TEST_F(PopupLoaderTest, DestroyOnHidePopupIsLoadedAnewNextTime) {
    // Has to come before the activation, as the template copies the flag while it builds.
    destroyOnHide = true;
    placeholder->SetActive(true);
    Frames(world, 1);
    auto* popup = loader->popup()->GetComponent<AnimationPopup>();
    Advance(world, 0.3);
    popup->OnHide();
    Advance(world, 0.3);
    // The popup destroyed itself after its exit, so the placeholder is empty and the next
    // activation must load again.
    EXPECT_EQ(loader->popup(), nullptr);
    placeholder->SetActive(true);
    Frames(world, 2);
    EXPECT_NE(loader->popup(), nullptr);
    EXPECT_EQ(builds, 2);
}

TEST_F(PopupLoaderTest, MissingTemplateLeavesThePlaceholderActiveAndEmpty) {
    // Collects the log for this test, so the error that names the missing path can be checked.
    engine::MemoryLogSink log;
    loader->popupFileName = "PopupNope";
    placeholder->SetActive(true);
    Frames(world, 3);
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_EQ(loader->popup(), nullptr);
    // The failed load has cleared its id, which is what allows another attempt.
    EXPECT_FALSE(loader->isLoading());
    EXPECT_TRUE(log.Contains("Popups/PopupNope"));

    // The next activation tries again.
    loader->popupFileName = "PopupSpin";
    // Loading starts on activation, so the placeholder, still on after the failure, must be
    // switched off first.
    placeholder->SetActive(false);
    placeholder->SetActive(true);
    Frames(world, 1);
    EXPECT_NE(loader->popup(), nullptr);
}

TEST_F(PopupLoaderTest, ForegroundLoadDestroyAndLookup) {
    // No frame is run: this way of loading returns the root at once, even under a switched-off
    // placeholder.
    GameObject* root = loader->LoadPopup();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(builds, 1);
    // The existing child is returned, and the build count stays at 1.
    EXPECT_EQ(loader->LoadPopup(), root);
    EXPECT_EQ(builds, 1);
    loader->DestroyPopup();
    Frames(world, 1);
    EXPECT_EQ(loader->popup(), nullptr);

    // The placeholder is off at this point, so the search must include inactive objects.
    EXPECT_EQ(PopupLoader::GetInstanceForPopup(world, "PopupSpin"), loader);
    // Neither a different case nor, on the next line, a shortened name counts as a match.
    EXPECT_EQ(PopupLoader::GetInstanceForPopup(world, "popupspin"), nullptr);
    EXPECT_EQ(PopupLoader::GetInstanceForPopup(world, "PopupSpi"), nullptr);
}

}  // namespace
}  // namespace tessel
