#pragma once
// The platform's in-app review: a review ticket is requested when the rating popup is created,
// and a five-star rating launches the review sheet with it (asking for a fresh ticket first when
// there is none). Errors are printed and otherwise ignored.
#include <memory>
#include <optional>

#include "engine/object.h"
#include "engine/scheduler.h"
#include "platform/review_service.h"

namespace tessel {

class InAppRateController : public engine::Behaviour {
public:
    std::unique_ptr<ReviewManager> _reviewManager;
    std::optional<PlayReviewInfo> _playReviewInfo;

    void Awake() override;
    void OnDestroy() override;

    // Frame-stepped routines; `force` has no effect. Each returns the routine's id.
    engine::Scheduler::Id InitReview(bool force);
    engine::Scheduler::Id LaunchReview();
    void StartShowRating() { LaunchReview(); }

    bool requestRunning() const;

private:
    // The running request routine, if any, and whether it has finished.
    engine::Scheduler::Id coroutine_ = 0;
    std::shared_ptr<bool> coroutineDone_;
};

}  // namespace tessel
