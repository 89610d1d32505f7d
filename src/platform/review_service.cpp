/*
 * Simulates a two-step review flow on process-wide state. A request finishes by issuing a numbered
 * ticket; a launch spends that ticket and counts one shown sheet. How a step ends is settled when
 * it is called, while its result appears frames later through the main-thread queue. The state has
 * no lock, so calls belong on the thread that runs the queue.
 */
#include "platform/review_service.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <set>

#include "engine/main_queue.h"

namespace tessel {
namespace {

struct State {
    std::deque<ReviewOutcome> requests;
    std::deque<ReviewOutcome> launches;
    ReviewOutcome defaultRequest;
    ReviewOutcome defaultLaunch;
    // Starts at 1, so a default PlayReviewInfo with id 0 never matches an open ticket.
    uint64_t nextTicket = 1;
    std::set<uint64_t> openTickets;
    int requestCount = 0;
    int launchCount = 0;
    int sheetsShown = 0;
};

State& S() {
    static State state;
    return state;
}

ReviewOutcome Next(std::deque<ReviewOutcome>& script, const ReviewOutcome& fallback) {
    if (script.empty()) return fallback;
    ReviewOutcome outcome = script.front();
    script.pop_front();
    return outcome;
}

// Counts down one frame per main-queue pass, then runs `finish`.
void After(engine::MainThreadQueue& queue, int frames, std::function<void()> finish) {
    // Zero or negative frames still finish on a later pass, not inside the call. With 3, pass one
    // queues a count of 2, pass two queues `finish`, and pass three runs it.
    if (frames <= 1) {
        queue.Enqueue(std::move(finish));
        return;
    }
    engine::MainThreadQueue* q = &queue;
    queue.Enqueue([q, frames, finish = std::move(finish)]() mutable {
        After(*q, frames - 1, std::move(finish));
    });
}

}  // namespace

const char* ToString(ReviewErrorCode error) {
    switch (error) {
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
        default:
            return "NoError";
    }
}

std::shared_ptr<ReviewRequestOperation> ReviewManager::RequestReviewFlow() {
    State& s = S();
    ++s.requestCount;
    auto op = std::make_shared<ReviewRequestOperation>();
    const ReviewOutcome outcome = Next(s.requests, s.defaultRequest);
    After(queue_, outcome.frames, [op, outcome] {
        op->error = outcome.error;
        if (outcome.error == ReviewErrorCode::NoError) {
            // The ticket opens on completion, so a failed request uses up no id.
            State& st = S();
            const uint64_t id = st.nextTicket++;
            st.openTickets.insert(id);
            op->result = PlayReviewInfo{id};
        }
        op->isDone = true;
    });
    return op;
}

std::shared_ptr<ReviewLaunchOperation> ReviewManager::LaunchReviewFlow(
    std::optional<PlayReviewInfo> info) {
    State& s = S();
    ++s.launchCount;
    auto op = std::make_shared<ReviewLaunchOperation>();
    ReviewOutcome outcome = Next(s.launches, s.defaultLaunch);
    // Erasing both checks and spends the ticket at the call, so a second launch with the same id
    // fails even while the first is pending. A scripted error spends it too.
    const bool ticketValid = info && s.openTickets.erase(info->id) > 0;
    if (!ticketValid) outcome.error = ReviewErrorCode::ErrorLaunchingFlow;
    After(queue_, outcome.frames, [op, outcome] {
        op->error = outcome.error;
        if (outcome.error == ReviewErrorCode::NoError) ++S().sheetsShown;
        op->isDone = true;
    });
    return op;
}

void ReviewService::ScriptRequest(ReviewOutcome outcome) {
    S().requests.push_back(outcome);
}
void ReviewService::ScriptLaunch(ReviewOutcome outcome) {
    S().launches.push_back(outcome);
}

void ReviewService::SetDefaults(ReviewOutcome request, ReviewOutcome launch) {
    S().defaultRequest = request;
    S().defaultLaunch = launch;
}

void ReviewService::Reset() {
    // With ids 1 and 2 issued, the counter stays at 3 across the reset.
    const uint64_t next = S().nextTicket;
    S() = State{};
    S().nextTicket = next;  // tickets of earlier runs never become valid again
}

int ReviewService::requestCount() {
    return S().requestCount;
}
int ReviewService::launchCount() {
    return S().launchCount;
}
int ReviewService::sheetsShown() {
    return S().sheetsShown;
}

}  // namespace tessel
