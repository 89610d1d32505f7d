/*
 * Drives the rating popup and its in-app review inside a real world, with storage, analytics and
 * review results kept in memory. The fixture builds the popup inactive; activating its root opens
 * the popup and also starts the request for a review ticket. Tests then tap stars, confirm or
 * close, and step frames until an animation or a review routine is done. Review outcomes have to
 * be scripted before the step that asks for them. Events, log lines and service counters together
 * show which steps ran and in what order.
 */
#include "services/rate_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_session.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "platform/memory_store.h"
#include "platform/review_service.h"
#include "platform/url_opener.h"
#include "services/in_app_rate_controller.h"

namespace tessel {
namespace {

using engine::testing::Frames;

// Members are destroyed in reverse order, so `world` goes before the log, events and store that
// its objects may use. The level, the close callback and the installed backends are shared by the
// whole process, so TearDown puts them back and one test cannot colour the next.
class RatePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store);
        InstallAnalyticsBackend(&events);
        ReviewService::Reset();
        GameSession::level = 3;
        // The callback is static but captures this fixture, so it must be cleared before the
        // fixture goes.
        RatePopup::actionClose = [this] { ++closed; };
        canvas = engine::ui::CreateCanvas(world, "Canvas");
        rate = CreateRatePopup(world, canvas);
        root = rate->gameObject();
        // The review controller sits on the popup's own object, so activating or destroying `root`
        // reaches both.
        review = root->GetComponent<InAppRateController>();
    }
    void TearDown() override {
        RatePopup::actionClose = nullptr;
        GameSession::level = 1;
        ReviewService::Reset();
        InstallAnalyticsBackend(nullptr);
        InstallStore(nullptr);
    }
    // Brings the popup to rest, then drops what opening reported, so the test sees just its own
    // events and log lines. Tests about the opening itself activate `root` directly.
    void Show() {
        root->SetActive(true);
        Frames(world, 30);  // entry animation and the ticket request finish
        events.Take();
        log.Clear();
    }
    int LitStars() const {
        int lit = 0;
        for (auto* b : rate->listButtons) {
            // Adds 1 for a match and 0 otherwise. It reads the sprite on display, not `ratedStar`,
            // so the two can be checked against each other.
            lit += b->gameObject()->GetComponent<engine::Image>()->sprite == rate->sprtEnable;
        }
        return lit;
    }
    std::string Param(const AnalyticsEventData& e, const std::string& name) {
        for (auto& p : e.params) {
            if (p.name == name) return std::get<std::string>(p.value);  // must travel as text
        }
        return "<none>";
    }
    // A search limited to position 0 is a prefix test: event lines are dropped and the rest keep
    // their order, ready to compare as one sequence.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& l : log.lines()) {
            if (l.text.rfind("eventname:", 0) != 0) out.push_back(l.text);
        }
        return out;
    }

    MemoryStore store;
    MemoryAnalyticsBackend events;
    engine::MemoryLogSink log;
    engine::World world;
    engine::GameObject* canvas = nullptr;
    RatePopup* rate = nullptr;
    engine::GameObject* root = nullptr;
    InAppRateController* review = nullptr;
    int closed = 0;
};

// No frame runs before the checks, so opening has to do all of this within SetActive.
TEST_F(RatePopupTest, OpensWithNoStarLitConfirmDisabledAndReportsTheLevel) {
    root->SetActive(true);
    EXPECT_EQ(LitStars(), 0);
    EXPECT_EQ(rate->ratedStar, 0);
    EXPECT_FALSE(rate->btnOk->IsInteractable());
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].name, "rate_show");
    EXPECT_EQ(Param(events.events()[0], "level"), "3");
}

TEST_F(RatePopupTest, TappingAStarLightsItAndTheOnesBefore) {
    Show();
    // Each pair is the tapped index and the number of stars lit after it. Going from 5 to 2 proves
    // that stars are put out again, and 0 lights none yet leaves confirm enabled.
    const std::vector<std::pair<int, int>> taps = {{3, 3}, {5, 5}, {2, 2}, {1, 1}, {0, 0}};
    for (auto [index, lit] : taps) {
        rate->OnStarTapped(index);
        EXPECT_EQ(LitStars(), lit) << index;
        EXPECT_EQ(rate->ratedStar, index);
        // The list counts from 0 and ratings from 1: after a tap of 3, entries 0 to 2 are lit and
        // entries 3 and 4 are not.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(rate->listButtons[i]->gameObject()->GetComponent<engine::Image>()->sprite,
                      i < index ? rate->sprtEnable : rate->sprtDisable);
        }
        EXPECT_TRUE(rate->btnOk->IsInteractable());
    }
    // Through the star buttons themselves: the fifth, then the second.
    rate->listButtons[4]->Click();
    // Entry 1 is the second star, so this click must lower the rating from 5 to 2.
    rate->listButtons[1]->Click();
    EXPECT_EQ(LitStars(), 2);
    EXPECT_EQ(rate->ratedStar, 2);
}

// Four is the highest rating that must not reach the review. The ten frames give a review routine
// time to start, so the zero counts mean more than "not yet".
TEST_F(RatePopupTest, ConfirmingFourStarsStoresTheAnswerButOpensNoReview) {
    Show();
    rate->OnStarTapped(4);
    rate->btnOk->Click();
    EXPECT_TRUE(UserData::isUserRateSubmitted);
    EXPECT_FALSE(root->activeSelf()) << "closed at once, without the exit animation";
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].name, "rate_confirm_4_star");
    EXPECT_EQ(Param(events.events()[0], "level"), "3");
    Frames(world, 10);
    EXPECT_EQ(log.Count("StartShowRating start"), 0);
    EXPECT_EQ(ReviewService::launchCount(), 0);
}

// The request count is 1 before confirming and still 1 afterwards, so the launch used the ticket
// fetched on opening. Launching also clears that ticket.
TEST_F(RatePopupTest, ConfirmingFiveStarsLaunchesTheReviewWithTheTicketFromCreation) {
    Show();
    EXPECT_EQ(ReviewService::requestCount(), 1);
    rate->OnStarTapped(5);
    rate->OnOkTapped();
    EXPECT_TRUE(UserData::isUserRateSubmitted);
    EXPECT_EQ(events.events()[0].name, "rate_confirm_5_star");
    Frames(world, 10);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"StartShowRating start", "StartShowRating end"}));
    EXPECT_EQ(ReviewService::sheetsShown(), 1);
    EXPECT_EQ(ReviewService::requestCount(), 1);
    EXPECT_FALSE(review->_playReviewInfo.has_value());
}

// Confirming hides the popup at once, which lets Show open it again for the next count.
TEST_F(RatePopupTest, ConfirmEventNameCarriesTheStarCount) {
    for (int stars = 1; stars <= 5; ++stars) {
        Show();
        rate->OnStarTapped(stars);
        rate->OnOkTapped();
        EXPECT_EQ(events.events().back().name, "rate_confirm_" + std::to_string(stars) + "_star");
    }
}

// Closing reports the rating without storing an answer. The close callback has already run while
// the root is still active, so callers must not take the callback as a sign that the popup is
// hidden.
TEST_F(RatePopupTest, ClosingReportsTheStarsAndHidesWithTheAnimation) {
    Show();
    rate->OnStarTapped(3);
    rate->OnCloseTapped();
    ASSERT_EQ(events.events().size(), 1u);
    const auto& e = events.events()[0];
    EXPECT_EQ(e.name, "rate_close_popup");
    ASSERT_EQ(e.params.size(), 2u);
    EXPECT_EQ(e.params[0].name, "level");
    EXPECT_EQ(Param(e, "level"), "3");
    EXPECT_EQ(e.params[1].name, "value");
    EXPECT_EQ(Param(e, "value"), "3");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(UserData::isUserRateSubmitted);
    EXPECT_TRUE(root->activeSelf()) << "the exit animation runs first";
    Frames(world, 20);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(RatePopupTest, StoreLinkUsesThePackageIdentifier) {
    GameSession::buildSettings.applicationId = "com.tessel.game";
    SetUrlOpenMode(UrlOpenMode::Record);
    RatePopup::OnOpenStore();
    EXPECT_EQ(LastUrlRequest().url, "market://details?id=com.tessel.game");
    EXPECT_TRUE(LastUrlRequest().accepted);
    GameSession::buildSettings = BuildSettings{};
}

// An empty result means the operation was carried out, other text that it was refused. A rating of
// 6 and a missing argument are both refused and leave the earlier 3 in place.
TEST_F(RatePopupTest, OperationsRunOnTheLiveInstance) {
    Show();
    EXPECT_EQ(engine::Operations::Call("RatePopup.OnStarTapped", {3LL}), "");
    EXPECT_EQ(rate->ratedStar, 3);
    EXPECT_NE(engine::Operations::Call("RatePopup.OnStarTapped", {6LL}), "");
    EXPECT_NE(engine::Operations::Call("RatePopup.OnStarTapped", {}), "");
    EXPECT_EQ(rate->ratedStar, 3);
    EXPECT_EQ(engine::Operations::Call("RatePopup.OnOkTapped", {}), "");
    EXPECT_EQ(events.events().back().name, "rate_confirm_3_star");
}

// --- In-app review --------------------------------------------------------------------------

TEST_F(RatePopupTest, TicketIsRequestedWhenThePopupIsCreated) {
    // The request is already running before the first frame, so a test that wants another outcome
    // must script it before this activation.
    root->SetActive(true);
    EXPECT_EQ(log.Count("StartRequestReviewFlow start"), 1);
    EXPECT_TRUE(review->requestRunning());
    Frames(world, 5);
    EXPECT_FALSE(review->requestRunning());
    EXPECT_EQ(log.Count("StartRequestReviewFlow end"), 1);
    EXPECT_TRUE(review->_playReviewInfo.has_value());
}

// One failure is scripted, so the next request succeeds. The line order shows that a launch
// holding no ticket asks for one and waits for it before going on.
TEST_F(RatePopupTest, FailedRequestIsPrintedAndTheLaunchAsksAgain) {
    ReviewService::ScriptRequest({2, ReviewErrorCode::PlayStoreNotFound});
    root->SetActive(true);
    Frames(world, 5);
    EXPECT_EQ(log.Count("RATErequestFlowOperation.Error: PlayStoreNotFound"), 1);
    EXPECT_FALSE(review->_playReviewInfo.has_value());
    log.Clear();
    review->StartShowRating();
    Frames(world, 10);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"StartShowRating start", "StartRequestReviewFlow start",
                                        "StartRequestReviewFlow end", "StartShowRating end"}));
    EXPECT_EQ(ReviewService::sheetsShown(), 1);
}

// Opening uses up the first scripted failure and the launch's own request the second. The launch
// still goes on without a ticket, so both errors are printed and no "end" line appears.
TEST_F(RatePopupTest, LaunchWithoutATicketAfterASecondFailedRequestReportsTheLaunchError) {
    ReviewService::ScriptRequest({1, ReviewErrorCode::ErrorRequestingFlow});
    ReviewService::ScriptRequest({1, ReviewErrorCode::ErrorRequestingFlow});
    root->SetActive(true);
    Frames(world, 3);
    log.Clear();
    review->LaunchReview();
    Frames(world, 10);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"StartShowRating start", "StartRequestReviewFlow start",
                                        "RATErequestFlowOperation.Error: ErrorRequestingFlow",
                                        "RATElaunchFlowOperation.Error: ErrorLaunchingFlow"}));
    EXPECT_EQ(ReviewService::sheetsShown(), 0);
}

// The first request is scripted to last 20 and the launch comes after 2 frames. The 40 frames that
// follow would let both finish, so a single "end" line shows that the first was stopped.
TEST_F(RatePopupTest, LaunchWhileTheFirstRequestIsPendingReplacesIt) {
    ReviewService::ScriptRequest({20, ReviewErrorCode::NoError});
    root->SetActive(true);
    Frames(world, 2);
    review->LaunchReview();
    Frames(world, 40);
    EXPECT_EQ(ReviewService::requestCount(), 2);
    EXPECT_EQ(log.Count("StartRequestReviewFlow end"), 1) << "the replaced request never reports";
    EXPECT_EQ(log.Count("StartShowRating end"), 1);
}

// The first launch uses the ticket from opening, so the second has to request another, giving 2
// requests. The second launch is scripted to fail: its ticket is spent all the same, and the sheet
// count stays at 1.
TEST_F(RatePopupTest, EachLaunchConsumesItsTicket) {
    Show();
    review->LaunchReview();
    Frames(world, 10);
    EXPECT_FALSE(review->_playReviewInfo.has_value());
    ReviewService::ScriptLaunch({2, ReviewErrorCode::ErrorLaunchingFlow});
    log.Clear();
    review->LaunchReview();
    Frames(world, 10);
    EXPECT_EQ(ReviewService::requestCount(), 2);
    EXPECT_EQ(log.Count("RATElaunchFlowOperation.Error: ErrorLaunchingFlow"), 1);
    EXPECT_EQ(log.Count("StartShowRating end"), 0);
    EXPECT_FALSE(review->_playReviewInfo.has_value());
    EXPECT_EQ(ReviewService::sheetsShown(), 1);
}

// The popup is destroyed with a request still waiting. Thirty frames are far more than the
// scripted 10, so a routine that outlived its object would have printed an "end" line by then.
TEST_F(RatePopupTest, RoutinesStopWithThePopup) {
    ReviewService::ScriptRequest({10, ReviewErrorCode::NoError});
    root->SetActive(true);
    review->LaunchReview();
    world.Destroy(root);
    Frames(world, 30);
    EXPECT_EQ(log.Count("StartRequestReviewFlow end"), 0);
    EXPECT_EQ(log.Count("StartShowRating end"), 0);
}

}  // namespace
}  // namespace tessel
