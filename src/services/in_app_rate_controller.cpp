/*
 * Asks the review service for a ticket ahead of time and later spends that ticket on showing the
 * review sheet. Both operations are polled by frame-stepped routines, where returning true means
 * "call again" and false ends the routine. The request routine stores its ticket in
 * _playReviewInfo and raises a shared flag; the launch routine waits on that flag when it had to
 * start a request itself. A ticket serves one launch and is then dropped.
 */
#include "services/in_app_rate_controller.h"

#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/world.h"

namespace tessel {

void InAppRateController::Awake() {
    // Requested at creation, so that a ticket can already be waiting when the player rates.
    InitReview(false);
    engine::Operations::Register("InAppRateController.StartShowRating", this,
                                 [this](const engine::OperationArgs&) {
                                     StartShowRating();
                                     return std::string();
                                 });
}

void InAppRateController::OnDestroy() {
    engine::Operations::Unregister(this);
}

bool InAppRateController::requestRunning() const {
    // False both before the first request and after a finished one, whether that one succeeded or
    // failed.
    return coroutineDone_ && !*coroutineDone_;
}

engine::Scheduler::Id InAppRateController::InitReview(bool) {
    engine::Debug::Log("StartRequestReviewFlow start");
    if (!_reviewManager) _reviewManager = std::make_unique<ReviewManager>(world().mainQueue());
    auto request = _reviewManager->RequestReviewFlow();
    // A new flag for this request, shared by its routine, the member and a waiting launch. A later
    // request replaces the member but leaves this flag with those that hold it.
    auto done = std::make_shared<bool>(false);
    coroutineDone_ = done;
    coroutine_ = world().scheduler().StartRoutine(this, [this, request, done] {
        if (!request->isDone) return true;
        if (request->error != ReviewErrorCode::NoError) {
            engine::Debug::Log(std::string("RATErequestFlowOperation.Error: ") +
                               ToString(request->error));
        } else {
            _playReviewInfo = request->result;
            engine::Debug::Log("StartRequestReviewFlow end");
        }
        *done = true;
        return false;
    });
    return coroutine_;
}

engine::Scheduler::Id InAppRateController::LaunchReview() {
    engine::Debug::Log("StartShowRating start");
    std::shared_ptr<bool> initDone;
    if (!_playReviewInfo) {
        // The earlier request is stopped so that it can't store its ticket next to the one asked
        // for now.
        if (coroutine_) world().scheduler().StopRoutine(coroutine_);
        InitReview(false);
        initDone = coroutineDone_;
    }
    // The scheduler calls a copy of the step each frame, so its state lives outside it.
    auto launch = std::make_shared<std::shared_ptr<ReviewLaunchOperation>>();
    auto step = [this, initDone, launch] {
        if (initDone && !*initDone) return true;
        if (!*launch) {
            // A failed request leaves no ticket; the platform then reports the launch error.
            *launch = _reviewManager->LaunchReviewFlow(_playReviewInfo);
            return true;
        }
        if (!(*launch)->isDone) return true;
        // Dropped whether the launch worked or not, so the next LaunchReview begins with a new
        // request.
        _playReviewInfo.reset();
        if ((*launch)->error != ReviewErrorCode::NoError) {
            engine::Debug::Log(std::string("RATElaunchFlowOperation.Error: ") +
                               ToString((*launch)->error));
        } else {
            engine::Debug::Log("StartShowRating end");
        }
        return false;
    };
    // Without a fresh request to wait for, the launch is asked for at once, as the routine's
    // first step would.
    if (!initDone) step();
    // If step() already ran above, the routine's copy shares the same `launch` pointer and goes
    // straight on to polling instead of launching twice.
    return world().scheduler().StartRoutine(this, std::move(step));
}

}  // namespace tessel
