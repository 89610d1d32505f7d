/*
 * Plays the part of an ad SDK on the world's scheduler: loads, shows, rewards and revenue are
 * scheduled calls that end in the game's handlers. InitializeSdk has to succeed before a load is
 * accepted; Load then takes a unit from Idle through Loading to Ready, and Show uses up a ready
 * full-screen ad and runs it through Display, PayReward and Hide. The units hold the load state,
 * while current_ holds the one full-screen ad on its way or on screen. In simulated mode a seeded
 * generator and unscaled time decide what happens; in scripted mode the Script calls do.
 */
#include "platform/ad_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/log.h"
#include "engine/world.h"
#include "platform/build_settings.h"

namespace tessel {

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    // Reached only by a value outside the enum; each named format has returned above.
    return "";
}

// The name wins when there is one; otherwise the number is written out, so a code of -5 without a
// name gives "-5".
std::string AdError::CodeText() const {
    return codeName.empty() ? std::to_string(code) : codeName;
}

// Copies only the key and the unit ids; the seed, fill rate, timings and revenue ranges keep the
// defaults of AdNetworkSettings.
AdNetworkSettings AdNetworkSettingsFrom(const BuildSettings& build) {
    AdNetworkSettings settings;
    settings.sdkKey = build.adSdkKey;
    settings.bannerUnit = build.adUnitBanner;
    settings.interstitialUnit = build.adUnitInter;
    settings.rewardedUnit = build.adUnitRewarded;
    return settings;
}

// The match is exact and case-sensitive. On false the output keeps its old value, so a caller can
// set a default beforehand.
bool ParseAdOutcome(std::string_view text, AdOutcome& out) {
    if (text == "complete")
        out = AdOutcome::Complete;
    else if (text == "close_early")
        out = AdOutcome::CloseEarly;
    else if (text == "fail")
        out = AdOutcome::Fail;
    else if (text == "no_fill")
        out = AdOutcome::NoFill;
    else
        return false;
    return true;
}

// The generator is seeded from the member because the parameter has been moved from, so settings_
// has to be declared ahead of random_ in the class.
AdNetwork::AdNetwork(engine::World& world, AdNetworkSettings settings)
    : world_(world), settings_(std::move(settings)), random_(settings_.seed) {
    auto add = [this](const std::string& id, AdFormat format) {
        // A blank id makes no unit, and requests for it end as an unknown unit. An id given for
        // two formats stays one entry with the format added last.
        if (!id.empty()) units_[id].format = format;
    };
    add(settings_.bannerUnit, AdFormat::Banner);
    add(settings_.interstitialUnit, AdFormat::Interstitial);
    add(settings_.rewardedUnit, AdFormat::Rewarded);
}

// Scheduled lambdas capture "this" and are registered with it as owner, so this one call drops
// them all. The world is held by reference and has to outlive the network.
AdNetwork::~AdNetwork() {
    world_.scheduler().CancelAll(this);
}

template <class Fn, class... Args>
void AdNetwork::Dispatch(const Fn& fn, const Args&... args) {
    // A handler the game never set is an empty std::function, and calling that would throw and be
    // logged as a failed callback.
    if (!fn) return;
    // The game's handlers run inside SDK callbacks; a failure there must not take the frame down.
    try {
        fn(args...);
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("ad callback failed: {}", e.what()));
    } catch (...) {
        engine::Debug::LogError("ad callback failed");
    }
}

// Unscaled, so an ad's countdown goes on while the game holds its clock with a time scale of zero.
// It matches the unscaled flag given to After for loads and rewards.
double AdNetwork::UnscaledNow() const {
    return world_.time().unscaledTime;
}

// The format has to match as well as the id: a rewarded unit asked for as an interstitial gives
// null, just like an id that does not exist.
AdNetwork::Unit* AdNetwork::FindUnit(const std::string& unit, AdFormat format) {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.format == format ? &it->second : nullptr;
}

const AdNetwork::Unit* AdNetwork::FindUnit(const std::string& unit, AdFormat format) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.format == format ? &it->second : nullptr;
}

void AdNetwork::InitializeSdk(std::string_view sdkKey, std::function<void()> onInitialised) {
    // The settings are checked on the first call only, so each complaint is logged once however
    // often the game initialises.
    if (!validated_) {
        validated_ = true;
        // Values are not echoed: the key is a secret of the build.
        if (!IsValidAdSdkKey(sdkKey)) {
            engine::Debug::LogError(fmt::format(
                "ad settings: adSdkKey must be 86 characters of letters, digits, '-' and '_' "
                "(got {} characters); ads are off",
                sdkKey.size()));
            disabled_ = true;
        }
        // The loop goes on after a bad field, so one run reports each malformed unit id and not
        // just the first.
        const std::pair<const char*, const std::string*> units[] = {
            {"adUnitBanner", &settings_.bannerUnit},
            {"adUnitInter", &settings_.interstitialUnit},
            {"adUnitRewarded", &settings_.rewardedUnit},
        };
        for (const auto& [field, value] : units) {
            if (!IsValidAdUnitId(*value)) {
                engine::Debug::LogError(fmt::format(
                    "ad settings: {} must be 16 lower-case hexadecimal digits; ads are off",
                    field));
                disabled_ = true;
            }
        }
    }
    // With ads off the handler is never called, so a game must not hold up its start waiting for
    // it.
    if (disabled_) return;
    world_.scheduler().NextFrame(
        [this, cb = std::move(onInitialised)] {
            // Set before the handler runs, because Load ignores requests until then and the
            // handler is a natural place to start loading.
            initialized_ = true;
            Dispatch(cb);
        },
        this);
}

// Draws a new revenue on each call, so two infos for the same unit usually differ. A full-screen
// ad therefore gets its info once, in Show, and carries it through to onHidden.
AdInfo AdNetwork::MakeInfo(AdFormat format, const std::string& unit, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = unit;
    info.format = AdFormatLabel(format);
    info.networkName = settings_.networkName;
    info.placement = placement;
    double lo = format == AdFormat::Banner ? settings_.minBannerRevenue : settings_.minRevenue;
    double hi = format == AdFormat::Banner ? settings_.maxBannerRevenue : settings_.maxRevenue;
    double r = lo + (hi - lo) * static_cast<double>(random_.Value());
    // Rounds to millionths: 0.0123456789 becomes 12345.6789, then 12346, then 0.012346.
    info.revenue = std::round(r * 1e6) / 1e6;
    return info;
}

// Loads.

void AdNetwork::Load(AdFormat format, const std::string& unit) {
    // Counted before the checks, so requests made while ads are off or not yet initialised are
    // included.
    ++loadRequests_[static_cast<int>(format)];
    // Such a request ends silently, with neither onLoaded nor onLoadFailed.
    if (disabled_ || !initialized_) return;
    Unit* u = FindUnit(unit, format);
    if (!u) {
        // Reported a frame later, so the handler never runs inside the caller's own Load call.
        world_.scheduler().NextFrame(
            [this, format, unit] {
                Dispatch(Callbacks(format).onLoadFailed, unit,
                         AdError{AdErrorCode::AdLoadFailed, "AdLoadFailed", "unknown ad unit"});
            },
            this);
        return;
    }
    // A unit that is loading or holds a ready ad ignores the request, so repeated calls start no
    // second load and bring no second callback.
    if (u->state != UnitState::Idle) return;
    u->state = UnitState::Loading;
    // Kept with the pending load; FinishLoad drops a result whose generation is no longer the
    // unit's.
    uint64_t generation = u->generation;
    if (scripted_) {
        // The script decides when the load ends, so a fill change meanwhile still applies.
        world_.scheduler().NextFrame(
            [this, unit, generation] {
                auto it = units_.find(unit);
                if (it == units_.end()) return;
                int f = static_cast<int>(it->second.format);
                bool fill = scriptFill_;
                if (it->second.format != AdFormat::Banner && noFillNext_[f]) {
                    // The mark works once per format: the next scripted load of that format fails,
                    // and the one after it follows scriptFill_ again.
                    noFillNext_[f] = false;
                    fill = false;
                }
                FinishLoad(unit, generation, fill);
            },
            this);
        return;
    }
    // Decided at the request, not when the latency is over. With a fill rate of 0.8 a draw of 0.5
    // fills and one of 0.9 does not; at 1 or above no draw is made, which leaves the sequence for
    // revenues untouched.
    bool fill = settings_.fillRate >= 1.0f || random_.Value() < settings_.fillRate;
    world_.scheduler().After(
        settings_.loadLatencySeconds,
        [this, unit, generation, fill] { FinishLoad(unit, generation, fill); }, this, true);
}

void AdNetwork::FinishLoad(const std::string& unit, uint64_t generation, bool fill) {
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    Unit& u = it->second;
    // Only the load that is still awaited may end it; a late or repeated result changes nothing
    // and calls no handler.
    if (u.generation != generation || u.state != UnitState::Loading) return;
    AdFormat format = u.format;
    if (fill) {
        // The state changes before the handlers are called, so onLoaded can show the ad at once,
        // and after a failure onLoadFailed can ask for another load.
        u.state = UnitState::Ready;
        // Covers a banner shown before its ad arrived; one that is still hidden is paid for later,
        // from ShowBanner.
        if (format == AdFormat::Banner && u.bannerVisible) PayBanner(unit);
        Dispatch(Callbacks(format).onLoaded, unit, MakeInfo(format, unit, ""));
    } else {
        u.state = UnitState::Idle;
        Dispatch(Callbacks(format).onLoadFailed, unit,
                 AdError{AdErrorCode::NoFill, "NoFill", "No fill"});
    }
}

// Banner.

void AdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
    Unit* u = FindUnit(unit, AdFormat::Banner);
    if (!u || disabled_) return;
    // Set even if the load below is ignored because the SDK is not initialised; a later ShowBanner
    // then finds the unit Idle and loads it.
    u->bannerCreated = true;
    u->extras["position"] =
        position == BannerPosition::BottomCenter ? "bottom_center" : "top_center";
    Load(AdFormat::Banner, unit);
}

void AdNetwork::SetBannerBackgroundColor(const std::string& unit, float r, float g, float b,
                                         float a) {
    if (Unit* u = FindUnit(unit, AdFormat::Banner)) {
        // Stored as text such as "0,0,0,1" under an ordinary key, so BannerExtraParameter can read
        // it back like the parameters set by the game.
        u->extras["background"] = fmt::format("{},{},{},{}", r, g, b, a);
    }
}

void AdNetwork::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                        const std::string& value) {
    if (Unit* u = FindUnit(unit, AdFormat::Banner)) u->extras[key] = value;
}

std::string AdNetwork::BannerExtraParameter(const std::string& unit, const std::string& key) const {
    const Unit* u = FindUnit(unit, AdFormat::Banner);
    // An unknown unit and a key never set both give an empty string, so the caller cannot tell
    // them apart.
    if (!u) return {};
    auto it = u->extras.find(key);
    return it == u->extras.end() ? std::string() : it->second;
}

void AdNetwork::ShowBanner(const std::string& unit) {
    Unit* u = FindUnit(unit, AdFormat::Banner);
    // Showing a banner that is already visible does nothing, which keeps a repeated call from
    // paying a second impression.
    if (!u || disabled_ || u->bannerVisible) return;
    u->bannerVisible = true;
    if (!u->bannerCreated) return;  // it appears once created and loaded
    if (u->state == UnitState::Ready) {
        PayBanner(unit);
    } else if (u->state == UnitState::Idle) {
        // The earlier load failed or was ignored. A unit still Loading needs nothing here, as
        // FinishLoad sees the visible flag and pays.
        Load(AdFormat::Banner, unit);
    }
}

void AdNetwork::HideBanner(const std::string& unit) {
    // The loaded ad stays Ready, so showing the banner again needs no new load and pays another
    // impression.
    if (Unit* u = FindUnit(unit, AdFormat::Banner)) u->bannerVisible = false;
}

bool AdNetwork::IsBannerVisible(const std::string& unit) const {
    const Unit* u = FindUnit(unit, AdFormat::Banner);
    return u && u->bannerVisible;
}

void AdNetwork::PayBanner(const std::string& unit) {
    // One paid impression each time a loaded banner comes on screen.
    world_.scheduler().NextFrame(
        [this, unit] {
            const Unit* u = FindUnit(unit, AdFormat::Banner);
            // Checked again when the call runs: a banner hidden in the meantime earns nothing.
            if (!u || !u->bannerVisible || u->state != UnitState::Ready) return;
            Dispatch(Callbacks(AdFormat::Banner).onRevenuePaid, unit,
                     MakeInfo(AdFormat::Banner, unit, ""));
        },
        this);
}

// Full-screen formats.

void AdNetwork::LoadInterstitial(const std::string& unit) {
    Load(AdFormat::Interstitial, unit);
}
void AdNetwork::LoadRewarded(const std::string& unit) {
    Load(AdFormat::Rewarded, unit);
}

bool AdNetwork::IsInterstitialReady(const std::string& unit) const {
    const Unit* u = FindUnit(unit, AdFormat::Interstitial);
    return initialized_ && u && u->state == UnitState::Ready;
}

bool AdNetwork::IsRewardedReady(const std::string& unit) const {
    const Unit* u = FindUnit(unit, AdFormat::Rewarded);
    return initialized_ && u && u->state == UnitState::Ready;
}

void AdNetwork::ShowInterstitial(const std::string& unit, const std::string& placement) {
    Show(AdFormat::Interstitial, unit, placement);
}

void AdNetwork::ShowRewarded(const std::string& unit, const std::string& placement) {
    Show(AdFormat::Rewarded, unit, placement);
}

// Reports a refused or failed show in the next frame, after Show has returned. The error and info
// are moved into the call, so they do not depend on the caller's copies.
void AdNetwork::FailDisplay(AdFormat format, const std::string& unit, AdError error, AdInfo info) {
    world_.scheduler().NextFrame(
        [this, format, unit, error = std::move(error), info = std::move(info)] {
            Dispatch(Callbacks(format).onDisplayFailed, unit, error, info);
        },
        this);
}

void AdNetwork::Show(AdFormat format, const std::string& unit, const std::string& placement) {
    // Made before the checks because a failed show reports it too. That also means a refused show
    // uses up one draw of the seeded generator.
    AdInfo info = MakeInfo(format, unit, placement);
    // Active from Show until Hide, so a second request is refused even in the frame before the
    // first ad appears. It returns before a scripted outcome is taken, which leaves the queue for
    // a show that can run.
    if (current_.active) {
        FailDisplay(format, unit,
                    AdError{AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing",
                            "another ad is showing"},
                    std::move(info));
        return;
    }
    Unit* u = FindUnit(unit, format);
    if (disabled_ || !initialized_ || !u || u->state != UnitState::Ready) {
        FailDisplay(
            format, unit,
            AdError{AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady", "no ad is ready"},
            std::move(info));
        return;
    }
    u->state = UnitState::Idle;  // an ad shows once
    AdOutcome outcome = AdOutcome::Complete;
    // An empty queue means Complete. In simulated mode the queue is left alone.
    if (scripted_ && !outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    // The ad was already spent above, so after a scripted failure the game has to load again
    // before its next show.
    if (scripted_ && outcome == AdOutcome::Fail) {
        FailDisplay(
            format, unit,
            AdError{AdErrorCode::AdDisplayFailed, "AdDisplayFailed", "the ad failed to play"},
            std::move(info));
        return;
    }
    current_ = Showing{};
    current_.active = true;
    current_.scriptedShow = scripted_;
    current_.format = format;
    current_.unit = unit;
    current_.info = std::move(info);
    // The mode is fixed here for the whole show, so a Script call made while the ad is up cannot
    // switch it halfway.
    bool scriptedShow = scripted_;
    world_.scheduler().NextFrame(
        [this, scriptedShow, outcome, format] {
            Display();
            if (scriptedShow) {
                // A scripted ad stays up for one frame. Only a rewarded ad with the outcome
                // Complete pays; CloseEarly goes straight to Hide.
                world_.scheduler().NextFrame(
                    [this, outcome, format] {
                        if (outcome == AdOutcome::Complete && format == AdFormat::Rewarded)
                            PayReward();
                        Hide();
                    },
                    this);
            } else if (format == AdFormat::Rewarded) {
                // A simulated rewarded ad pays and closes by itself when its time is up. The id is
                // kept so that Hide can cancel this call if the player leaves early. A simulated
                // interstitial has no such call and waits for CloseAd.
                current_.payCall = world_.scheduler().After(
                    settings_.rewardedSeconds,
                    [this] {
                        PayReward();
                        Hide();
                    },
                    this, true);
            }
        },
        this);
}

void AdNetwork::Display() {
    if (!current_.active || current_.showing) return;
    current_.showing = true;
    current_.displayedAt = UnscaledNow();
    AdFormat format = current_.format;
    // Copied because onDisplayed may close the ad, which resets current_, while onRevenuePaid
    // still needs the same unit and info.
    std::string unit = current_.unit;
    AdInfo info = current_.info;
    Dispatch(Callbacks(format).onDisplayed, unit, info);
    Dispatch(Callbacks(format).onRevenuePaid, unit, info);
}

void AdNetwork::PayReward() {
    // Pays at most once per show, and only while the ad is on screen. The mark is set before the
    // handler runs.
    if (!current_.showing || current_.rewarded) return;
    current_.rewarded = true;
    Dispatch(Callbacks(current_.format).onRewardReceived, current_.unit, AdReward{}, current_.info);
}

void AdNetwork::Hide() {
    // Does nothing when the ad is already gone, for example when the reward handler closed it just
    // before the scheduled Hide.
    if (!current_.showing) return;
    // Without this, the reward call of an ad closed early would still run and could pay for a
    // later one.
    if (current_.payCall) world_.scheduler().CancelId(current_.payCall);
    AdFormat format = current_.format;
    std::string unit = current_.unit;
    AdInfo info = current_.info;
    // Cleared before the handler is called, so onHidden can show the next ad without being told
    // that another is showing.
    current_ = Showing{};
    Dispatch(Callbacks(format).onHidden, unit, info);
}

void AdNetwork::CloseAd() {
    if (!current_.showing) return;
    if (current_.format == AdFormat::Interstitial) {
        double shown = UnscaledNow() - current_.displayedAt;
        // An early close of a simulated interstitial is ignored: with a limit of 5 s, a tap after
        // 3 s does nothing. Scripted ads skip the wait, and a rewarded ad can be left at any time,
        // at the cost of its reward.
        if (!current_.scriptedShow && shown < settings_.interstitialClosableAfterSeconds) return;
    }
    Hide();
}

void AdNetwork::ClickAd() {
    if (!current_.showing) return;
    Dispatch(Callbacks(current_.format).onClicked, current_.unit, current_.info);
}

// Describes what the game should draw for the current ad. Nothing is visible before Display has
// run or during a scripted show.
AdNetwork::Presentation AdNetwork::presentation() const {
    Presentation p;
    if (!current_.showing || current_.scriptedShow) return p;
    p.visible = true;
    p.format = current_.format;
    p.placement = current_.info.placement;
    double shown = UnscaledNow() - current_.displayedAt;
    double limit = current_.format == AdFormat::Rewarded
                       ? settings_.rewardedSeconds
                       : settings_.interstitialClosableAfterSeconds;
    // Stops at zero: with a limit of 5 s it gives 1.5 after 3.5 s and 0 after 7 s.
    p.secondsLeft = static_cast<float>(std::max(0.0, limit - shown));
    // Keeps to the rule of CloseAd, so a close button drawn from this works whenever it is
    // offered.
    p.closable = current_.format == AdFormat::Rewarded || p.secondsLeft <= 0.0f;
    return p;
}

// Scripting.

void AdNetwork::Script(bool fill) {
    scripted_ = true;
    scriptFill_ = fill;
    // Ads already loaded are dropped too; otherwise the next show would still succeed although the
    // script says there is no fill.
    if (!fill) DropReadyFullscreenAds();
}

void AdNetwork::DropReadyFullscreenAds() {
    for (auto& [id, u] : units_) {
        // Banners keep their ad, and units that are still loading are left to finish.
        if (u.format != AdFormat::Banner && u.state == UnitState::Ready) {
            u.state = UnitState::Idle;
            ++u.generation;
        }
    }
}

// Sets the fill for loads and what comes next. NoFill is a result of loading, so it marks the next
// load of both full-screen formats; the other outcomes queue up for shows, first in, first out.
void AdNetwork::ScriptNext(bool fill, AdOutcome outcome) {
    Script(fill);
    // Needed even when fill is true: a ready ad would be shown without a load, and the mark would
    // have nothing to act on.
    if (outcome == AdOutcome::NoFill) DropReadyFullscreenAds();
    if (outcome == AdOutcome::NoFill) {
        noFillNext_[static_cast<int>(AdFormat::Interstitial)] = true;
        noFillNext_[static_cast<int>(AdFormat::Rewarded)] = true;
    } else {
        outcomes_.push_back(outcome);
    }
}

// The first line gives the state of the SDK and the mode, and one line per unit follows, such as
// "BANNER", its id and "ready".
std::vector<std::string> AdNetwork::MediationDebuggerLines() const {
    auto state = [](UnitState s) {
        switch (s) {
            case UnitState::Idle:
                return "idle";
            case UnitState::Loading:
                return "loading";
            case UnitState::Ready:
                return "ready";
        }
        return "";
    };
    std::vector<std::string> lines;
    lines.push_back(fmt::format(
        "sdk {}{}, {} mode", initialized_ ? "initialised" : "not initialised",
        disabled_ ? " (ads off: malformed settings)" : "", scripted_ ? "scripted" : "simulated"));
    for (const auto& [id, u] : units_) {
        lines.push_back(fmt::format("{} {} {}", AdFormatLabel(u.format), id, state(u.state)));
    }
    return lines;
}

void AdNetwork::ShowMediationDebugger() {
    // The count goes up on each call, while the open flag simply stays set; the lines go to the
    // log as well.
    ++debuggerCount_;
    debuggerOpen_ = true;
    for (const std::string& line : MediationDebuggerLines()) {
        engine::Debug::Log("Mediation debugger: " + line);
    }
}

}  // namespace tessel
