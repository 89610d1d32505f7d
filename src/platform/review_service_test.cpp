/*
 * Drives the review flow with a real main-thread queue, stepped by hand so that the frame on which
 * an operation finishes can be checked. The service's state is process-wide, so the fixture resets
 * it before and after each test, and outcomes are scripted before the call that consumes them.
 */
#include "platform/review_service.h"

#include <gtest/gtest.h>

#include "engine/main_queue.h"

namespace tessel {
namespace {

class ReviewServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ReviewService::Reset(); }
    void TearDown() override { ReviewService::Reset(); }
    // One frame's pass of the main-thread queue.
    void Pass(int n = 1) {
        for (int i = 0; i < n; ++i) queue.RunPass();
    }
    // Declared before the manager, which keeps a reference to it, so it is built first and
    // destroyed last.
    engine::MainThreadQueue queue;
    ReviewManager manager{queue};
};

TEST_F(ReviewServiceTest, RequestFinishesAfterItsFramesWithATicket) {
    ReviewService::ScriptRequest({3, ReviewErrorCode::NoError});
    auto op = manager.RequestReviewFlow();
    // Two passes leave a 3-frame request one short; the third completes it.
    Pass(2);
    EXPECT_FALSE(op->isDone);
    Pass();
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->error, ReviewErrorCode::NoError);
    EXPECT_TRUE(op->result.has_value());
}

TEST_F(ReviewServiceTest, ScriptedRequestErrorGivesNoTicket) {
    ReviewService::ScriptRequest({1, ReviewErrorCode::PlayStoreNotFound});
    auto op = manager.RequestReviewFlow();
    Pass();
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->error, ReviewErrorCode::PlayStoreNotFound);
    EXPECT_FALSE(op->result.has_value());
    EXPECT_STREQ(ToString(op->error), "PlayStoreNotFound");
}

TEST_F(ReviewServiceTest, TicketServesOneLaunchOnly) {
    auto request = manager.RequestReviewFlow();
    Pass(2);
    ASSERT_TRUE(request->result);
    // Both launches are made before another pass, which shows that the ticket is spent at the call
    // and not at completion.
    auto first = manager.LaunchReviewFlow(request->result);
    auto second = manager.LaunchReviewFlow(request->result);
    Pass(2);
    ASSERT_TRUE(first->isDone && second->isDone);
    EXPECT_EQ(first->error, ReviewErrorCode::NoError);
    EXPECT_EQ(second->error, ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(ReviewService::sheetsShown(), 1);
    EXPECT_EQ(ReviewService::launchCount(), 2);
}

TEST_F(ReviewServiceTest, LaunchWithoutTicketReportsLaunchError) {
    auto op = manager.LaunchReviewFlow(std::nullopt);
    // The default outcome takes 2 frames; a missing ticket changes its error but not its timing.
    Pass(2);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->error, ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(ReviewService::sheetsShown(), 0);
}

TEST_F(ReviewServiceTest, ScriptedLaunchErrorShowsNoSheet) {
    auto request = manager.RequestReviewFlow();
    Pass(2);
    // The ticket here is valid, so the error can come only from the script.
    ReviewService::ScriptLaunch({1, ReviewErrorCode::ErrorLaunchingFlow});
    auto op = manager.LaunchReviewFlow(request->result);
    Pass();
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->error, ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(ReviewService::sheetsShown(), 0);
}

}  // namespace
}  // namespace tessel
