/*
 * Plays the social SDK with one process-wide state and sends its events to the Social channel. SDK
 * calls begin with MaybeThrow, so a scripted failure strikes before they change anything. Init
 * only queues its completion: until the queue has run it, ActivateApp and LogAppEvent throw.
 */
#include "platform/social_sdk.h"

#include <stdexcept>
#include <utility>

#include "engine/main_queue.h"

namespace tessel {
namespace {

struct State {
    bool initialized = false;
    bool initFails = false;
    bool tracking = false;
    int activations = 0;
    int initCalls = 0;
    std::optional<std::string> throwNext;
    SocialSdk::CoverDelegate onCover;
};

State& S() {
    static State state;
    return state;
}

void MaybeThrow() {
    State& s = S();
    // The text is taken and cleared before the throw, so one script fails one call; IsInitialized
    // uses it up as well.
    if (!s.throwNext) return;
    std::string what = std::move(*s.throwNext);
    s.throwNext.reset();
    throw std::runtime_error(what);
}

}  // namespace

bool SocialSdk::IsInitialized() {
    MaybeThrow();
    return S().initialized;
}

void SocialSdk::Init(engine::MainThreadQueue& queue, InitDelegate onInit, CoverDelegate onCover) {
    MaybeThrow();
    State& s = S();
    ++s.initCalls;
    s.onCover = std::move(onCover);
    queue.Enqueue([onInit = std::move(onInit)] {
        State& st = S();
        // initFails is read when the queue gets here, so a change made after Init still counts.
        if (!st.initFails) st.initialized = true;
        if (onInit) onInit();
    });
}

void SocialSdk::ActivateApp() {
    MaybeThrow();
    if (!S().initialized) throw std::runtime_error("social SDK used before initialisation");
    ++S().activations;
    SubmitSdkEvent(SdkChannel::Social, "activate_app", {});
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    MaybeThrow();
    S().tracking = enabled;
}

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            std::vector<AnalyticsParam> params) {
    MaybeThrow();
    if (!S().initialized) throw std::runtime_error("social SDK used before initialisation");
    // The sum travels as one more parameter, after the caller's own.
    if (valueToSum)
        params.push_back({"_valueToSum", AnalyticsValue(static_cast<double>(*valueToSum))});
    SubmitSdkEvent(SdkChannel::Social, std::string(name), std::move(params));
}

void SocialSdk::SetInitFails(bool fails) {
    S().initFails = fails;
}
void SocialSdk::ThrowOnNextCall(std::string what) {
    S().throwNext = std::move(what);
}

void SocialSdk::SimulateCover(bool isGameShown) {
    // Calls a copy, so a callback that itself calls Init or Reset doesn't destroy the function
    // being run.
    auto onCover = S().onCover;
    if (onCover) onCover(isGameShown);
}

int SocialSdk::activations() {
    return S().activations;
}
int SocialSdk::initCalls() {
    return S().initCalls;
}
bool SocialSdk::advertiserTrackingEnabled() {
    return S().tracking;
}
void SocialSdk::Reset() {
    // Also drops a pending throw and the cover callback.
    S() = State{};
}

}  // namespace tessel
