/*
 * Runs banner, interstitial and rewarded ads over one AdNetwork and turns its events into caller
 * callbacks, analytics and new loads. Awake creates the network, Start initializes it, and the
 * callback from that sets the handlers of the three formats and asks for the first interstitial
 * and rewarded ad. From then on those two formats go round a loop of load, show, close and load
 * again, with growing pauses after failed loads. The show methods park the caller's callbacks in
 * fields, and the SDK events take them out and run them. Callbacks and placement names hold one
 * request per format, so a newer request replaces them.
 */
#include "services/max_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/analytics_event.h"
#include "data/game_session.h"
#include "data/service_data.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_bridge.h"
#include "services/ad_host.h"
#include "services/popup_video_loading.h"

namespace tessel {
namespace {

constexpr float kBannerBackdropHeight = 150.0f;

// Builds the text that analytics gets for a failure: a CodeText of "7" becomes "error_code_7".
std::string ErrorMessage(const AdError& error) {
    return fmt::format("error_code_{0}", error.CodeText());
}

}  // namespace

MaxManager::MaxManager() = default;
MaxManager::~MaxManager() = default;

// Needs sdkSettings filled in beforehand. The unit ids are copied once here, and later calls use
// the copies, so changing the settings afterwards doesn't change the units in use.
void MaxManager::Awake() {
    bannerAdUnitId = sdkSettings.bannerUnit;
    interstitialAdUnitId = sdkSettings.interstitialUnit;
    rewardedAdUnitId = sdkSettings.rewardedUnit;
    sdk_ = std::make_unique<AdNetwork>(world(), sdkSettings);
    engine::Operations::Register("MaxManager.ShowMediationDebugger", this,
                                 [this](const engine::OperationArgs&) {
                                     ShowMediationDebugger();
                                     return std::string();
                                 });
}

void MaxManager::Start() {
    // Nothing is loaded before this callback arrives, because the handlers and the first loads are
    // set up in OnSdkInitialized.
    sdk_->InitializeSdk(sdkSettings.sdkKey, [this] { OnSdkInitialized(); });
}

void MaxManager::OnDestroy() {
    engine::Operations::Unregister(this);
    // From here on sdk_ is null, which is why ShowMediationDebugger and IsRewardReady test it
    // first.
    sdk_.reset();
}

bool MaxManager::AdsRemoved() const {
    // The bridge's flag decides while a bridge exists; without one the stored value is read.
    return ADBridge::instance ? ADBridge::instance->isRemoveAds : ServiceData::noAds.Get();
}

float MaxManager::GameClock() const {
    return static_cast<float>(world().time().time);
}

float MaxManager::RetryDelay(int attempts) {
    // Doubles with each failure in a row and stops growing at the sixth: 1 gives 2 seconds, 3
    // gives 8, 6 gives 64, and so does 10.
    return static_cast<float>(std::pow(2.0, std::min(6, attempts)));
}

void MaxManager::ShowMediationDebugger() {
    if (sdk_) sdk_->ShowMediationDebugger();
}

// Set-up.

void MaxManager::OnSdkInitialized() {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void MaxManager::InitializeBannerAds() {
    // Creates the banner without showing it; that waits for ShowBanner. The colour and parameter
    // calls below refer to the same unit.
    sdk_->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    sdk_->SetBannerBackgroundColor(bannerAdUnitId, 0, 0, 0, 0);
    sdk_->SetBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "false");
    AdFormatCallbacks& cb = sdk_->Callbacks(AdFormat::Banner);
    // The reference leads to the network's own callback set, so assigning null leaves these events
    // without a handler.
    cb.onLoaded = nullptr;
    cb.onClicked = nullptr;
    cb.onExpanded = nullptr;
    cb.onCollapsed = nullptr;
    cb.onLoadFailed = [this](const std::string& unit, const AdError& error) {
        OnBannerAdLoadFailedEvent(unit, error);
    };
    cb.onRevenuePaid = [this](const std::string& unit, const AdInfo& info) {
        OnBannerAdRevenuePaidEvent(unit, info);
    };
}

void MaxManager::InitializeInterstitialAds() {
    AdFormatCallbacks& cb = sdk_->Callbacks(AdFormat::Interstitial);
    cb.onLoaded = [this](const std::string& u, const AdInfo& i) {
        OnInterstitialLoadedEvent(u, i);
    };
    cb.onLoadFailed = [this](const std::string& u, const AdError& e) {
        OnInterstitialLoadFailedEvent(u, e);
    };
    cb.onDisplayed = [this](const std::string& u, const AdInfo& i) {
        OnInterstitialDisplayedEvent(u, i);
    };
    cb.onClicked = [this](const std::string& u, const AdInfo& i) {
        OnInterstitialClickedEvent(u, i);
    };
    cb.onHidden = [this](const std::string& u, const AdInfo& i) {
        OnInterstitialHiddenEvent(u, i);
    };
    cb.onDisplayFailed = [this](const std::string& u, const AdError& e, const AdInfo& i) {
        OnInterstitialAdFailedToDisplayEvent(u, e, i);
    };
    cb.onRevenuePaid = [this](const std::string& u, const AdInfo& i) {
        OnInterstitialRevenuePaidEvent(u, i);
    };
    // Comes after the handlers are set, so the result of this first load can't arrive unheard.
    LoadInterstitial();
}

void MaxManager::InitializeRewardedAds() {
    AdFormatCallbacks& cb = sdk_->Callbacks(AdFormat::Rewarded);
    cb.onLoaded = [this](const std::string& u, const AdInfo& i) { OnRewardedAdLoadedEvent(u, i); };
    cb.onLoadFailed = [this](const std::string& u, const AdError& e) {
        OnRewardedAdLoadFailedEvent(u, e);
    };
    cb.onDisplayed = [this](const std::string& u, const AdInfo& i) {
        OnRewardedAdDisplayedEvent(u, i);
    };
    cb.onClicked = [this](const std::string& u, const AdInfo& i) {
        OnRewardedAdClickedEvent(u, i);
    };
    cb.onHidden = [this](const std::string& u, const AdInfo& i) { OnRewardedAdHiddenEvent(u, i); };
    cb.onDisplayFailed = [this](const std::string& u, const AdError& e, const AdInfo& i) {
        OnRewardedAdFailedToDisplayEvent(u, e, i);
    };
    cb.onRewardReceived = [this](const std::string& u, const AdReward& r, const AdInfo& i) {
        OnRewardedAdReceivedRewardEvent(u, r, i);
    };
    cb.onRevenuePaid = [this](const std::string& u, const AdInfo& i) {
        OnRewardedAdRevenuePaidEvent(u, i);
    };
    // As with the interstitial, loading waits until the handlers are in place.
    LoadRewardedAd();
}

// Banner.

void MaxManager::ShowBanner() {
    ADBridge* bridge = ADBridge::instance;
    // Does nothing when ads were bought off or when the bridge says a banner is already up, so
    // repeated calls are harmless. Without a bridge there is no such memory and the SDK is asked
    // again.
    if (AdsRemoved() || (bridge && bridge->IsBannerShowing)) return;
    sdk_->ShowBanner(bannerAdUnitId);
    if (bridge) bridge->IsBannerShowing = true;
    if (AdHost* host = AdHost::Find()) host->ShowBannerBackdrop(kBannerBackdropHeight);
}

// Unlike ShowBanner it doesn't look at AdsRemoved, so a banner that was up when ads were removed
// can still be taken down.
void MaxManager::HideBanner() {
    sdk_->HideBanner(bannerAdUnitId);
    if (ADBridge::instance) ADBridge::instance->IsBannerShowing = false;
    if (AdHost* host = AdHost::Find()) host->HideBannerBackdrop();
}

// Just logged: no retry is scheduled here, unlike for the other two formats.
void MaxManager::OnBannerAdLoadFailedEvent(const std::string&, const AdError& error) {
    engine::Debug::Log("Error: " + error.message);
}

void MaxManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    TrackAdRevenue(info);
}

// Interstitial.

void MaxManager::ShowInterAds(std::string_view placement, Callback callbackInter) {
    AnalyticsEvent::LogEvent("inter_attempt");
    // Kept in a field because the display, click and failure events report it later.
    placementInter = std::string(placement);
    if (sdk_->IsInterstitialReady(interstitialAdUnitId)) {
        // Stored before the show call, so it is in place whenever the closing event comes.
        callbackVideoInter = std::move(callbackInter);
        sdk_->ShowInterstitial(interstitialAdUnitId, placementInter);
        return;
    }
    // Nothing to show: a load is requested for the next attempt and the caller goes on without
    // waiting for it.
    LoadInterstitial();
    if (callbackInter) callbackInter();
}

void MaxManager::LoadInterstitial() {
    // Also ends the reload loop: a pending retry or the reload after closing stops here once ads
    // are removed.
    if (AdsRemoved()) return;
    sdk_->LoadInterstitial(interstitialAdUnitId);
}

void MaxManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    // A success starts the count afresh, so the next failure again waits just 2 seconds.
    retryAttemptInter = 0;
    AnalyticsEvent::LogEvent("ads_inter_load");
}

void MaxManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError& error) {
    // Counted before the delay is worked out, so the first failure gives RetryDelay(1), which is 2
    // seconds.
    ++retryAttemptInter;
    Invoke("LoadInterstitial", RetryDelay(retryAttemptInter), [this] { LoadInterstitial(); });
    AnalyticsEvent::LogEvent("ads_inter_fail", "placement", placementInter, "error_message",
                             ErrorMessage(error));
}

void MaxManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo& info) {
    AnalyticsEvent::LogEvent("ads_inter_show", "placement", placementInter);
    SubmitSdkEvent(SdkChannel::Attribution, "af_inters", {});
    AnalyticsEvent::LogEvent("af_inters");
    LogAdCountEvent(info);
    LogAdCampaignInter();
}

void MaxManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {
    AnalyticsEvent::LogEvent("ads_inter_click", "placement", placementInter);
}

void MaxManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    // Set before the callback below runs, so code that it starts already sees the time of this ad.
    if (ADBridge::instance) ADBridge::instance->lastTimeShowAd = GameClock();
    CloseInterstitialRoutine();
    if (AdHost* host = AdHost::Find()) host->InterstitialClosed();
}

void MaxManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError& error,
                                                      const AdInfo&) {
    // A failed display must release the caller as well, or its flow would hang. lastTimeShowAd
    // stays as it was, since no ad was seen.
    CloseInterstitialRoutine();
    AnalyticsEvent::LogEvent("ads_inter_fail", "placement", placementInter, "error_message",
                             ErrorMessage(error));
}

void MaxManager::OnInterstitialRevenuePaidEvent(const std::string&, const AdInfo& info) {
    TrackAdRevenue(info);
}

void MaxManager::CloseInterstitialRoutine() {
    if (callbackVideoInter) {
        // Taken out first: the callback may start the next request, which must survive.
        Callback callback = std::move(callbackVideoInter);
        // A moved-from callback isn't guaranteed to be empty, so it is cleared explicitly.
        // Otherwise a later close could run it again.
        callbackVideoInter = nullptr;
        callback();
    }
    // The next load waits one frame, so it starts after the SDK event and the caller's callback
    // have returned.
    world().scheduler().NextFrame([this] { LoadInterstitial(); }, this);
}

// Rewarded.

bool MaxManager::IsRewardReady() const {
    return sdk_ && sdk_->IsRewardedReady(rewardedAdUnitId);
}

// Shows a ready ad at once. Otherwise the loading popup covers the wait while a load runs, and its
// actionShowVideo event shows the ad later. The outcome comes back through callbackEarn or
// callbackFail.
void MaxManager::ShowRewardAds(std::string_view placement, Callback callbackEarn,
                               Callback callbackFail) {
    // Cleared per request, because OnRewardedAdHiddenEvent reads it to tell an earned reward from
    // an early close.
    isVideoRewardCompleted = false;
    bool ready = IsRewardReady();
    engine::Debug::Log(std::string("Can Show Reward: ") + (ready ? "True" : "False"));
    AnalyticsEvent::LogEvent("reward_attempt");
    placementReward = std::string(placement);
    if (ready) {
        callbackVideoEarn = std::move(callbackEarn);
        callbackVideoFail = std::move(callbackFail);
        sdk_->ShowRewarded(rewardedAdUnitId, placementReward);
        return;
    }
    PopupVideoLoading* loading = PopupVideoLoading::Instance(world());
    if (!loading) {
        // Without the loading cover there is nothing to wait behind: fail now, as a timeout would.
        LoadRewardedAd();
        if (callbackFail) callbackFail();
        return;
    }
    // The popup is reused, so a listener from an earlier request would otherwise show a video for
    // that one too.
    loading->actionShowVideo.RemoveAllListeners();
    std::string place = placementReward;
    // The listener keeps its own copies of the placement and both callbacks, since this call
    // returns long before it may run. They reach the fields just before the ad is shown, where the
    // reward and close events look for them.
    loading->actionShowVideo.AddListener([this, place, callbackEarn, callbackFail] {
        callbackVideoEarn = callbackEarn;
        callbackVideoFail = callbackFail;
        sdk_->ShowRewarded(rewardedAdUnitId, place);
    });
    // Until the video is shown the manager's own fields don't hold this request, so the popup is
    // given the failure callback itself.
    loading->callbackVideoFail = callbackFail;
    loading->DisplayVideoLoading(true);
    // Requested after the cover is up and its listener is set, so both are ready when the result
    // arrives.
    LoadRewardedAd();
}

// There is no AdsRemoved test here, unlike in LoadInterstitial: rewarded ads keep loading for
// players without other ads.
void MaxManager::LoadRewardedAd() {
    sdk_->LoadRewarded(rewardedAdUnitId);
}

void MaxManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    retryAttemptReward = 0;
    AnalyticsEvent::LogEvent("ads_reward_load");
}

void MaxManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError& error) {
    // Counted apart from the interstitial failures, so trouble with one format doesn't slow down
    // the other.
    ++retryAttemptReward;
    AnalyticsEvent::LogEvent("ads_reward_fail", "placement", placementReward, "error_message",
                             ErrorMessage(error));
    Invoke("LoadRewardedAd", RetryDelay(retryAttemptReward), [this] { LoadRewardedAd(); });
}

void MaxManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo& info) {
    AnalyticsEvent::LogEvent("ads_reward_show", "placement", placementReward);
    SubmitSdkEvent(SdkChannel::Attribution, "af_rewarded",
                   {AnalyticsEvent::Text("level", std::to_string(GameSession::level)),
                    AnalyticsEvent::Text("reward_type", placementReward)});
    LogAdCountEvent(info);
    LogAdCampaignVideo();
}

void MaxManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    AnalyticsEvent::LogEvent("ads_reward_click", "placement", placementReward);
}

// The reward is handed out on this event, without waiting for the ad to close. The flag then tells
// the closing event that there is nothing left to report.
void MaxManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&,
                                                 const AdInfo&) {
    engine::Debug::Log("Ads Reward Earn");
    AnalyticsEvent::LogEvent("ads_reward_complete", "placement", placementReward);
    if (callbackVideoEarn) {
        isVideoRewardCompleted = true;
        Callback callback = std::move(callbackVideoEarn);
        callbackVideoEarn = nullptr;
        // Dropped together with the earn callback, so this request can't report success and then
        // failure. Both fields are empty before the call, which leaves them free for a request
        // made inside it.
        callbackVideoFail = nullptr;
        callback();
    }
}

void MaxManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    // The next ad is requested first, so a new load is already asked for when the failure callback
    // runs.
    LoadRewardedAd();
    // A finished video has set the flag in the reward event, so closing it does nothing more.
    // Closing early leaves it false, and the caller's failure callback runs.
    if (!isVideoRewardCompleted) RewardFailurePath();
}

void MaxManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& error,
                                                  const AdInfo&) {
    LoadRewardedAd();
    AnalyticsEvent::LogEvent("ads_reward_fail", "placement", placementReward, "error_message",
                             ErrorMessage(error));
    // No flag test is needed: an ad that didn't display has earned nothing, and an empty failure
    // callback is handled inside.
    RewardFailurePath();
}

void MaxManager::RewardFailurePath() {
    if (!callbackVideoFail) return;  // the earn callback stays pending
    Callback callback = std::move(callbackVideoFail);
    // Both fields are emptied before the call, so a second failure event finds nothing to run and
    // a request started by the callback isn't wiped afterwards.
    callbackVideoFail = nullptr;
    callbackVideoEarn = nullptr;
    callback();
}

void MaxManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    TrackAdRevenue(info);
}

}  // namespace tessel
