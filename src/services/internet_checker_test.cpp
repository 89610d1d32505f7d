/*
 * Tests the connectivity check together with the popup and its animator, in a simulated world that
 * is advanced frame by frame. The fixture builds a checker, forces the reachability and records
 * the animator's callbacks as short strings, so a test can compare both which stages ran and their
 * order. Waiting times are chosen around the 0.25 second animation and the 0.5 second notice after
 * an entry.
 */
#include "services/internet_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/remote_config_controller.h"
#include "engine/operations.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "platform/reachability.h"
#include "services/internet_animation_popup.h"
#include "support/service_fixture.h"

namespace tessel {
namespace {

using engine::testing::Frames;

class InternetCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store);
        canvas = engine::ui::CreateCanvas(world, "Canvas");
        checker = CreateInternetChecker(world, canvas);
        popup = checker->gameObject()->child(0);
        animation = popup->GetComponent<InternetAnimationPopup>();
        // The digit is the callback's argument: 1 for an entry, 0 for an exit.
        animation->onAnimationStart = [this](bool s) {
            calls.push_back(std::string("start:") + (s ? "1" : "0"));
        };
        animation->onCompleted = [this](bool s) {
            calls.push_back(std::string("done:") + (s ? "1" : "0"));
        };
        animation->onAnimationCompleted = [this](bool s) {
            calls.push_back(std::string("after:") + (s ? "1" : "0"));
        };
    }
    void TearDown() override {
        // Reachability and the installed store live outside the fixture, so they are put back here
        // before the next test.
        Reachability::Force(std::nullopt);
        InstallStore(nullptr);
    }
    // A service object whose remote configuration has the check switched on or off.
    void RemoteCheck(bool on) {
        auto controller = std::make_unique<RemoteConfigController>(&config);
        controller->isEnableCheckInternet = on;
        testing::ServiceWithConfig(world, std::move(controller));
    }
    float ContentScale() const { return animation->content->gameObject()->localScale().x; }
    // Turns seconds into whole frames at 60 per second, rounded to the nearest: 0.3 gives 18
    // frames and 2.9 gives 174.
    void Seconds(double s) { Frames(world, static_cast<int>(s * 60.0 + 0.5)); }

    // Store and config are declared before the world, so they are destroyed after it; a controller
    // living in the world holds a pointer to config.
    MemoryStore store;
    RemoteConfigData config;
    engine::World world;
    engine::GameObject* canvas = nullptr;
    InternetChecker* checker = nullptr;
    engine::GameObject* popup = nullptr;
    InternetAnimationPopup* animation = nullptr;
    std::vector<std::string> calls;
};

struct CheckCase {
    const char* label;
    std::optional<bool> remoteCheck;  // nullopt: no service object yet
    bool reachable;
    bool available;
};

TEST_F(InternetCheckerTest, BlocksOnlyWhenTheCheckIsOnAndThereIsNoNetwork) {
    const CheckCase cases[] = {
        {"check on, offline", true, false, false},
        {"check on, online", true, true, true},
        {"check off, offline", false, false, true},
        {"no configuration yet, offline", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // A new world for each case, so that a service object from an earlier row doesn't supply a
        // configuration to the last one.
        engine::World local;
        InternetChecker* check =
            CreateInternetChecker(local, engine::ui::CreateCanvas(local, "Canvas"));
        RemoteConfigData data;
        if (c.remoteCheck) {
            auto controller = std::make_unique<RemoteConfigController>(&data);
            controller->isEnableCheckInternet = *c.remoteCheck;
            testing::ServiceWithConfig(local, std::move(controller));
        }
        Reachability::Force(c.reachable);
        // Called through its own pointer, because the fixture's checker was created first and
        // holds the static instance.
        EXPECT_EQ(check->IsCheckInternetAvailable(), c.available) << c.label;
        // The popup must be open exactly when the check refuses.
        EXPECT_EQ(check->gameObject()->child(0)->activeSelf(), !c.available) << c.label;
    }
}

TEST_F(InternetCheckerTest, TryAgainClosesThePopupAndTheNextCheckRunsAgain) {
    RemoteCheck(true);
    Reachability::Force(false);
    EXPECT_FALSE(checker->IsCheckInternetAvailable());
    // One second covers the 0.25 second entry and the 0.5 second notice, so the popup is at rest
    // before it is closed.
    Seconds(1);
    // The empty string is what the registered handler returns on success.
    EXPECT_EQ(engine::Operations::Call("InternetChecker.OnTryAgain", {}), "");
    EXPECT_FALSE(popup->activeSelf());
    Reachability::Force(true);
    EXPECT_TRUE(checker->IsCheckInternetAvailable());
    EXPECT_FALSE(popup->activeSelf());
    // The retry button is wired the same way.
    Reachability::Force(false);
    checker->IsCheckInternetAvailable();
    Seconds(1);
    popup->Find("Content/ButtonTryAgain")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(InternetCheckerTest, PopupScalesInFadesAndReportsEachStage) {
    popup->SetActive(true);
    // The start callback arrives inside SetActive, before a frame has passed.
    EXPECT_EQ(calls, std::vector<std::string>{"start:1"});
    EXPECT_FALSE(animation->isAnimationCompleted);
    EXPECT_FLOAT_EQ(ContentScale(), 0.0f);
    // 18 frames are 0.3 seconds, just past the 0.25 second scale but well before the notice due
    // about 0.75 seconds after the start.
    Seconds(0.3);
    EXPECT_TRUE(animation->isAnimationCompleted);
    EXPECT_FLOAT_EQ(ContentScale(), 1.0f);
    EXPECT_FLOAT_EQ(animation->background->color.a, 0.9f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start:1", "done:1"}));
    // Brings the total to 0.8 seconds, past that notice.
    Seconds(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"start:1", "done:1", "after:1"}));

    calls.clear();
    animation->OnHide();
    EXPECT_EQ(calls, std::vector<std::string>{"start:0"});
    Seconds(0.3);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FLOAT_EQ(animation->background->color.a, 0.0f);
    // On exit there is no half-second wait: the last two callbacks come from the same Completion
    // call.
    EXPECT_EQ(calls, (std::vector<std::string>{"start:0", "done:0", "after:0"}));
}

TEST_F(InternetCheckerTest, HideDuringTheShowAnimationDoesNothing) {
    popup->SetActive(true);
    // At 0.1 seconds the entry is still running, so isAnimationCompleted is false and OnHide
    // returns at its first line.
    Seconds(0.1);
    animation->OnHide();
    Seconds(1);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FLOAT_EQ(ContentScale(), 1.0f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start:0"), 0);
}

TEST_F(InternetCheckerTest, AnimationsRunWhileTheClockIsStoppedButTimedCallsWait) {
    animation->showDuration = 3;
    // Stops the game clock. The tweens ask for unscaled time and still finish; the Invoke timer
    // for the auto-hide stands still.
    world.time().timeScale = 0;
    popup->SetActive(true);
    Seconds(0.3);
    EXPECT_TRUE(animation->isAnimationCompleted);
    EXPECT_FLOAT_EQ(ContentScale(), 1.0f);
    Seconds(5);
    EXPECT_TRUE(popup->activeSelf()) << "the auto-hide waits for the game clock";
    world.time().timeScale = 1;
    // The 5.3 seconds with the clock stopped don't count, so 2.9 is still short of showDuration 3.
    Seconds(2.9);
    EXPECT_TRUE(popup->activeSelf());
    // 3.3 seconds of game time: the hide starts at 3 and its 0.25 second scale ends at about 3.25.
    Seconds(0.4);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(InternetCheckerTest, DelayAppliesToTheFirstShowingOnlyWhenSoSet) {
    animation->showDelay = 1;
    animation->delayInitOnly = true;
    popup->SetActive(true);
    // During the delay the object is active but invisible, and no callback has fired.
    EXPECT_FLOAT_EQ(ContentScale(), 0.0f);
    EXPECT_FLOAT_EQ(animation->background->color.a, 0.0f);
    EXPECT_TRUE(calls.empty());
    Seconds(0.9);
    EXPECT_TRUE(calls.empty());
    // 1.1 seconds in total, just past the delay of 1.
    Seconds(0.2);
    EXPECT_EQ(calls, std::vector<std::string>{"start:1"});
    // The entry has to finish first, or the OnHide below would be ignored.
    Seconds(1);
    animation->OnHide();
    Seconds(0.5);
    calls.clear();
    // The first showing set showDelay to 0, so the start callback now comes within this call.
    popup->SetActive(true);
    EXPECT_EQ(calls, std::vector<std::string>{"start:1"}) << "enters at once the second time";
}

TEST_F(InternetCheckerTest, DestroyOnHideRemovesThePopupAfterTellingItsListener) {
    animation->destroyOnHide = true;
    popup->SetActive(true);
    Seconds(1);
    calls.clear();
    animation->OnHide();
    Seconds(0.5);
    // No "after:0" here: Completion returns right after asking for the destruction.
    EXPECT_EQ(calls, (std::vector<std::string>{"start:0", "done:0"}));
    EXPECT_EQ(checker->gameObject()->childCount(), 0u);
}

TEST_F(InternetCheckerTest, ExecuteHidePopupSkipsTheChecksAndTheStartCallback) {
    popup->SetActive(true);
    // The same moment at which OnHide is ignored in the earlier test; ExecuteHidePopup has no such
    // guard and goes through.
    Seconds(0.1);
    animation->ExecuteHidePopup();
    Seconds(0.3);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start:0"), 0);
}

}  // namespace
}  // namespace tessel
