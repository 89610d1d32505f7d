#pragma once
// The one door through which the game asks for ads. It applies the interstitial caps (time since
// the last closed interstitial, first level with interstitials) and the no-ads flag, and hands
// everything else to MaxManager. It lives on the persistent ad service object.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "ui/ad_requests.h"

namespace tessel {

class MaxManager;

// Where a recorded level notes each answer the ad layer gives the game, and where a replayed
// level takes the recorded answers instead of asking an ad network.
class AdAnswers {
public:
    using Callback = std::function<void()>;
    virtual ~AdAnswers() = default;
    // Recording: each request ("rewarded", "interstitial") gets a number, and its answer (paid,
    // or closed) comes back under it; a request left unanswered has none.
    virtual int Asked(std::string_view what) { return 0; }
    virtual void Answered(int request, bool value) {}
    virtual void ReadyAnswered(bool ready) {}
    // Replaying: true when the request is answered here, through the callbacks given.
    virtual bool AnswerRewarded(Callback& onCompleted, Callback& onFailed) { return false; }
    virtual bool AnswerInterstitial(Callback& onClose) { return false; }
    virtual std::optional<bool> AnswerReady() { return std::nullopt; }
};

class ADBridge : public engine::Behaviour, public AdRequests {
public:
    using Callback = std::function<void()>;

    static inline ADBridge* instance = nullptr;
    static inline AdAnswers* answers = nullptr;
    static constexpr const char* AndroidRatingURI = "market://details?id={0}";

    MaxManager* maxAds = nullptr;
    bool isRemoveAds = false;
    // Game clock (scaled seconds since launch) when the last interstitial closed.
    float lastTimeShowAd = 0.0f;
    bool IsBannerShowing = false;
    std::string url;
    // The package identifier from the build settings, for the marketplace link.
    std::string applicationId;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // onClose runs exactly once: now when no ad is shown, otherwise when the ad closes or fails.
    void ShowInterstitial(std::string_view placement, Callback onClose, bool isCheckTime);
    // onCompleted runs only when the video pays; onFailed (may be empty) when it cannot be shown
    // or is closed early.
    void ShowRewarded(std::string_view placement, Callback onCompleted,
                      Callback onFailed = nullptr) override;
    bool IsRewardReady() const;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsShowingBanner() const { return IsBannerShowing; }
    int GetBannerHeightInPixels() const { return 150; }
    void OnRemoveAds();
    void OnEnableAds();
    void RefreshRemoveAds();
    bool HasInternet() const;
    void RateGame();

    // Analytics pass-throughs kept for callers written against them; the game reports through
    // AnalyticsEvent, so these send nothing.
    void LogEvent(std::string_view) {}
    void LogEvent(std::string_view, std::string_view, std::string_view) {}
    void LogEvent(std::string_view, std::string_view, std::int64_t) {}
    void LogEvent(std::string_view, std::string_view, std::string_view, std::string_view,
                  std::string_view) {}
    void SetUserProperty(std::string_view, std::string_view) {}
    void SetPropertyLevel(int) {}
    void SetPropertyCoin(int) {}
    void SetPropertyDaysPlaying(int) {}
    void LogLevelStartWithParameter(int) {}
    void LogLevelCompleteWithParameter(int) {}
    void LogLevelFailWithParameter(int) {}
    void LogSpendCurrency(std::string_view, int, std::string_view) {}
    void LogEarnCurrency(std::string_view, int, std::string_view) {}
    void ShareGame() {}

private:
    int InterTimestep() const;
    int LevelStartShowingInter() const;
};

}  // namespace tessel
