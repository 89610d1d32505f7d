#pragma once
// Our stand-in for an ad mediation SDK: banner, interstitial and rewarded formats with loads,
// shows and the callbacks a mediation SDK delivers (loaded, load failed, displayed, clicked,
// hidden, display failed, reward received, revenue paid). A real SDK can replace it behind the
// same calls. Time runs on the world's scheduler, unscaled, and its randomness comes from its own
// generator so ads never shift the game's random sequence.
//
// Scripted mode (tests and the driver): ScriptNext fixes whether loads fill and what the next
// show does; every outcome then happens on the following frames. Without a script, loads take
// their latency and fill at the fill rate, and a shown ad stays on screen (drawn by whoever reads
// presentation()) until its countdown ends or the player closes it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random.h"

namespace engine {
class World;
}

namespace tessel {

struct BuildSettings;

enum class AdFormat { Banner, Interstitial, Rewarded };
// The format labels of impression data: "BANNER", "INTER", "REWARDED".
const char* AdFormatLabel(AdFormat format);

struct AdInfo {
    std::string adUnitIdentifier;
    std::string format;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
};

// Error codes as the mediation SDK numbers them.
namespace AdErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int AdLoadFailed = -5001;
inline constexpr int AdDisplayFailed = -4205;
inline constexpr int FullscreenAdAlreadyShowing = -23;
inline constexpr int FullscreenAdNotReady = -24;
}  // namespace AdErrorCode

struct AdError {
    int code = 0;
    std::string codeName;  // empty for codes without a name
    std::string message;
    // The name when the code has one, otherwise the number.
    std::string CodeText() const;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

// One set per format; any of them may be empty.
struct AdFormatCallbacks {
    using InfoFn = std::function<void(const std::string& unit, const AdInfo&)>;
    InfoFn onLoaded, onDisplayed, onClicked, onHidden, onRevenuePaid, onExpanded, onCollapsed;
    std::function<void(const std::string& unit, const AdError&)> onLoadFailed;
    std::function<void(const std::string& unit, const AdError&, const AdInfo&)> onDisplayFailed;
    std::function<void(const std::string& unit, const AdReward&, const AdInfo&)> onRewardReceived;
};

struct AdNetworkSettings {
    std::string sdkKey;
    std::string bannerUnit;
    std::string interstitialUnit;
    std::string rewardedUnit;
    float loadLatencySeconds = 1.5f;
    float fillRate = 0.9f;  // 0..1
    uint64_t seed = 0x5eed5eedULL;
    float interstitialClosableAfterSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    std::string networkName = "AppLovin";
    double minRevenue = 0.002, maxRevenue = 0.015;                // per full-screen impression
    double minBannerRevenue = 0.0001, maxBannerRevenue = 0.0008;  // per banner impression
};
AdNetworkSettings AdNetworkSettingsFrom(const BuildSettings& build);

enum class AdOutcome { Complete, CloseEarly, Fail, NoFill };
// "complete", "close_early", "fail", "no_fill".
bool ParseAdOutcome(std::string_view text, AdOutcome& out);

enum class BannerPosition { BottomCenter, TopCenter };

class AdNetwork {
public:
    AdNetwork(engine::World& world, AdNetworkSettings settings);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const AdNetworkSettings& settings() const { return settings_; }
    AdFormatCallbacks& Callbacks(AdFormat format) { return callbacks_[static_cast<int>(format)]; }

    // Checks the key and the unit identifiers once; a malformed one is logged as an error and
    // the SDK stays off (never reports initialised, loads nothing). Otherwise reports
    // initialised on the next frame.
    void InitializeSdk(std::string_view sdkKey, std::function<void()> onInitialised);
    bool IsInitialized() const { return initialized_; }
    bool IsDisabled() const { return disabled_; }

    void CreateBanner(const std::string& unit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a);
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    bool IsBannerVisible(const std::string& unit) const;
    std::string BannerExtraParameter(const std::string& unit, const std::string& key) const;

    void LoadInterstitial(const std::string& unit);
    bool IsInterstitialReady(const std::string& unit) const;
    void ShowInterstitial(const std::string& unit, const std::string& placement);

    void LoadRewarded(const std::string& unit);
    bool IsRewardedReady(const std::string& unit) const;
    void ShowRewarded(const std::string& unit, const std::string& placement);

    // Opens the SDK's debugger screen (its state: initialisation, each unit's load state) and
    // writes the same lines to the debug log.
    void ShowMediationDebugger();
    void CloseMediationDebugger() { debuggerOpen_ = false; }
    bool mediationDebuggerOpen() const { return debuggerOpen_; }
    int mediationDebuggerCount() const { return debuggerCount_; }
    // The lines the debugger screen shows.
    std::vector<std::string> MediationDebuggerLines() const;

    // Scripting. `fill` holds for every later load (false also drops ads already loaded);
    // `outcome` is queued for the next show, except NoFill, which makes the next load of each
    // full-screen format fail with a no-fill error.
    void ScriptNext(bool fill, AdOutcome outcome);
    // Scripted mode with the given fill, nothing queued: every show completes.
    void Script(bool fill);
    bool scripted() const { return scripted_; }
    bool scriptFill() const { return scriptFill_; }
    std::size_t queuedOutcomes() const { return outcomes_.size(); }

    // The full-screen ad on screen.
    struct Presentation {
        bool visible = false;  // false for scripted shows: nothing to draw
        AdFormat format = AdFormat::Interstitial;
        std::string placement;
        float secondsLeft = 0;  // until closable (interstitial) or paid (rewarded)
        bool closable = false;
    };
    Presentation presentation() const;
    bool IsFullscreenShowing() const { return current_.showing; }
    // The player's close button: an interstitial closes once closable; a rewarded video closed
    // before its countdown ends is hidden without a reward.
    void CloseAd();
    void ClickAd();

    // Load requests received per format, for checks of retry behaviour.
    int loadRequests(AdFormat format) const { return loadRequests_[static_cast<int>(format)]; }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        AdFormat format = AdFormat::Banner;
        UnitState state = UnitState::Idle;
        uint64_t generation = 0;  // bumps when a load is abandoned
        bool bannerCreated = false;
        bool bannerVisible = false;
        std::map<std::string, std::string> extras;
    };
    struct Showing {
        bool active = false;   // between the show call and the hidden / failed callback
        bool showing = false;  // displayed, not yet hidden
        bool scriptedShow = false;
        bool rewarded = false;  // reward paid
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        AdInfo info;
        double displayedAt = 0;
        uint64_t payCall = 0;
    };

    Unit* FindUnit(const std::string& unit, AdFormat format);
    const Unit* FindUnit(const std::string& unit, AdFormat format) const;
    void Load(AdFormat format, const std::string& unit);
    void FinishLoad(const std::string& unit, uint64_t generation, bool fill);
    void Show(AdFormat format, const std::string& unit, const std::string& placement);
    void Display();
    void PayReward();
    void Hide();
    void FailDisplay(AdFormat format, const std::string& unit, AdError error, AdInfo info);
    void PayBanner(const std::string& unit);
    void DropReadyFullscreenAds();
    AdInfo MakeInfo(AdFormat format, const std::string& unit, const std::string& placement);
    double UnscaledNow() const;
    template <class Fn, class... Args>
    void Dispatch(const Fn& fn, const Args&... args);

    engine::World& world_;
    AdNetworkSettings settings_;
    engine::Random random_;
    AdFormatCallbacks callbacks_[3];
    std::map<std::string, Unit> units_;
    bool validated_ = false;
    bool disabled_ = false;
    bool initialized_ = false;
    bool scripted_ = false;
    bool scriptFill_ = true;
    bool noFillNext_[3] = {false, false, false};
    std::deque<AdOutcome> outcomes_;
    Showing current_;
    int debuggerCount_ = 0;
    bool debuggerOpen_ = false;
    int loadRequests_[3] = {0, 0, 0};
};

}  // namespace tessel
