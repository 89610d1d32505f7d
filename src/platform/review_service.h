#pragma once
// In-app review, in the shape of the store review SDKs: request a review ticket, then launch the
// review sheet with it. Both steps are asynchronous operations that finish over later frames
// (they advance on the main-thread queue, once per frame). The desktop has no store sheet: a
// successful launch is counted, nothing is shown. Outcomes can be scripted for tests and the
// driver.
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class MainThreadQueue;
}

namespace tessel {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };
const char* ToString(ReviewErrorCode error);

// The ticket a launch needs; each one serves a single launch.
struct PlayReviewInfo {
    uint64_t id = 0;
};

struct ReviewRequestOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<PlayReviewInfo> result;  // set when done without error
};

struct ReviewLaunchOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

// How the next request or launch ends: after `frames` frames (at least 1), with `error`.
struct ReviewOutcome {
    int frames = 2;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

class ReviewManager {
public:
    // `queue` must outlive the operations' completion (the world's queue does).
    explicit ReviewManager(engine::MainThreadQueue& queue) : queue_(queue) {}

    std::shared_ptr<ReviewRequestOperation> RequestReviewFlow();
    // Without a ticket, or with one already used, the launch ends with ErrorLaunchingFlow.
    std::shared_ptr<ReviewLaunchOperation> LaunchReviewFlow(std::optional<PlayReviewInfo> info);

private:
    engine::MainThreadQueue& queue_;
};

// The process-wide review back end: the script of next outcomes and what has happened.
class ReviewService {
public:
    // Queued outcomes are used in order; when none is queued the default applies.
    static void ScriptRequest(ReviewOutcome outcome);
    static void ScriptLaunch(ReviewOutcome outcome);
    static void SetDefaults(ReviewOutcome request, ReviewOutcome launch);
    static void Reset();

    static int requestCount();
    static int launchCount();
    // Launches that reached the (absent) review sheet.
    static int sheetsShown();
};

}  // namespace tessel
