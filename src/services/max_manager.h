#pragma once
// Drives the ad mediation SDK: starts it, sets up the banner, interstitial and rewarded formats,
// keeps the pending callbacks of the current request and reacts to every SDK callback with the
// ad events, the retry back-off and the revenue and milestone reports.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "platform/ad_network.h"
#include "platform/analytics_backend.h"

namespace tessel {

class MaxManager : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Set by whoever creates the service object, before it wakes.
    AdNetworkSettings sdkSettings;

    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;

    Callback callbackVideoInter;
    Callback callbackVideoEarn;
    Callback callbackVideoFail;
    std::string placementInter;
    std::string placementReward;
    int retryAttemptInter = 0;
    int retryAttemptReward = 0;
    bool isVideoRewardCompleted = false;

    MaxManager();
    ~MaxManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    AdNetwork* sdk() const { return sdk_.get(); }

    void ShowInterAds(std::string_view placement, Callback callbackInter);
    void ShowRewardAds(std::string_view placement, Callback callbackEarn, Callback callbackFail);
    bool IsRewardReady() const;
    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    void LoadRewardedAd();
    void ShowMediationDebugger();

    // Set-up, once the SDK reports it is initialised.
    void OnSdkInitialized();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    void OnBannerAdLoadFailedEvent(const std::string& unit, const AdError& error);
    void OnBannerAdRevenuePaidEvent(const std::string& unit, const AdInfo& info);

    void OnInterstitialLoadedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& unit, const AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const AdError& error,
                                              const AdInfo& info);
    void OnInterstitialRevenuePaidEvent(const std::string& unit, const AdInfo& info);
    // Runs the pending close callback now and asks for the next interstitial one frame later.
    void CloseInterstitialRoutine();

    void OnRewardedAdLoadedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& unit, const AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const std::string& unit, const AdError& error,
                                          const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& unit, const AdReward& reward,
                                         const AdInfo& info);
    void OnRewardedAdRevenuePaidEvent(const std::string& unit, const AdInfo& info);
    void RewardFailurePath();

    // Revenue and milestone reports (ad_revenue.cpp).
    static constexpr const char* kTroasCacheKey = "TaichiTroasCache";
    static constexpr float kTroasThreshold = 0.02f;
    static constexpr const char* kTroasThresholdText = "0.02";
    void TrackAdRevenue(const AdInfo& impressionData);
    void LogTaichiTroasEvent(float value);
    void LogAdCountEvent(const AdInfo& impressionData);
    void LogAdCampaignInter();
    void LogAdCampaignVideo();

    // 2^min(6, attempts) seconds.
    static float RetryDelay(int attempts);

private:
    bool AdsRemoved() const;
    float GameClock() const;

    std::unique_ptr<AdNetwork> sdk_;
};

// The six revenue parameters: ad_platform, ad_source, ad_unit_name, ad_format, value, currency.
std::vector<AnalyticsParam> AdRevenueParams(const AdInfo& impressionData);

}  // namespace tessel
