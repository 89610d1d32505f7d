/*
 * Decides whether a request for an ad goes on to maxAds or is answered on the spot. A request is
 * first offered to answers, when set, which can settle it; otherwise it is numbered there and its
 * callbacks are wrapped to report the outcome. Interstitials then pass the no-ads flag, the time
 * cap and the level cap, while rewarded videos need only maxAds. isRemoveAds is a copy of
 * ServiceData::noAds, brought up to date by Awake and by the methods that change or refresh it.
 */
#include "services/ad_bridge.h"

#include <fmt/format.h>

#include "data/event_name_const.h"
#include "data/game_session.h"
#include "data/remote_config_controller.h"
#include "data/service_data.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/world.h"
#include "platform/reachability.h"
#include "platform/url_opener.h"
#include "services/max_manager.h"
#include "ui/scene_index.h"

namespace tessel {

void ADBridge::Awake() {
    // The first bridge keeps both pointers; a later one leaves them alone, and OnDestroy clears
    // them only for their holder.
    if (!instance) {
        instance = this;
        AdRequests::current = this;
    }
    isRemoveAds = ServiceData::noAds;
    // The handlers capture this, so OnDestroy has to unregister them under the same owner.
    engine::Operations::Register("ADBridge.RateGame", this, [this](const engine::OperationArgs&) {
        RateGame();
        return std::string();
    });
    engine::Operations::Register("ADBridge.OnRemoveAds", this,
                                 [this](const engine::OperationArgs&) {
                                     OnRemoveAds();
                                     return std::string();
                                 });
    engine::Operations::Register("ADBridge.OnEnableAds", this,
                                 [this](const engine::OperationArgs&) {
                                     OnEnableAds();
                                     return std::string();
                                 });
}

void ADBridge::Start() {
    // The first interstitial counts from launch.
    lastTimeShowAd = static_cast<float>(world().time().time);
}

void ADBridge::OnDestroy() {
    engine::Operations::Unregister(this);
    if (instance == this) {
        instance = nullptr;
        AdRequests::current = nullptr;
    }
}

int ADBridge::InterTimestep() const {
    RemoteConfigController* config = CurrentRemoteConfig();
    if (config && config->remoteConfigData) return config->remoteConfigData->interTimestep;
    // Before a config arrives, the struct's own default applies.
    return RemoteConfigData{}.interTimestep;
}

int ADBridge::LevelStartShowingInter() const {
    RemoteConfigController* config = CurrentRemoteConfig();
    if (config && config->remoteConfigData) return config->remoteConfigData->levelStartShowingInter;
    return RemoteConfigData{}.levelStartShowingInter;
}

// With isCheckTime false no ad is shown and onClose runs at once. With a timestep of 30 and a last
// close at 40, a request at 69 is closed at once, and one at 70 goes through if the level is high
// enough.
void ADBridge::ShowInterstitial(std::string_view placement, Callback onClose, bool isCheckTime) {
    if (answers) {
        if (answers->AnswerInterstitial(onClose)) return;
        const int n = answers->Asked("interstitial");
        if (onClose) {
            // The recorder is captured by pointer, so the answer goes to the one that gave the
            // number even if answers has changed since; it must outlive the pending callback.
            onClose = [tap = answers, n, onClose = std::move(onClose)] {
                tap->Answered(n, true);
                onClose();
            };
        }
    }
    if (!isRemoveAds && isCheckTime && maxAds) {
        float now = static_cast<float>(world().time().time);
        if (now - lastTimeShowAd >= static_cast<float>(InterTimestep()) &&
            GameSession::level >= LevelStartShowingInter()) {
            maxAds->ShowInterAds(placement, std::move(onClose));
            return;
        }
    }
    if (onClose) onClose();
}

void ADBridge::ShowRewarded(std::string_view placement, Callback onCompleted, Callback onFailed) {
    if (answers) {
        if (answers->AnswerRewarded(onCompleted, onFailed)) return;
        const int n = answers->Asked("rewarded");
        // An empty callback means something to the ad layer (an empty failure leaves the payout
        // pending), so only given ones are wrapped.
        if (onCompleted) {
            onCompleted = [tap = answers, n, onCompleted = std::move(onCompleted)] {
                tap->Answered(n, true);
                onCompleted();
            };
        }
        if (onFailed) {
            onFailed = [tap = answers, n, onFailed = std::move(onFailed)] {
                tap->Answered(n, false);
                onFailed();
            };
        }
    }
    // onFailed may be wrapped by now, so this failure is recorded too.
    if (!maxAds) {
        if (onFailed) onFailed();
        return;
    }
    maxAds->ShowRewardAds(placement, std::move(onCompleted), std::move(onFailed));
}

bool ADBridge::IsRewardReady() const {
    if (answers) {
        // A given false is an answer too, so the optional is tested, not its value.
        if (auto given = answers->AnswerReady()) return *given;
    }
    const bool ready = maxAds && maxAds->IsRewardReady();
    if (answers) answers->ReadyAnswered(ready);
    return ready;
}

void ADBridge::ShowBanner() {
    if (!isRemoveAds && maxAds) maxAds->ShowBanner();
}

void ADBridge::HideBanner() {
    // No flag check: OnRemoveAds sets the flag first and still needs the banner hidden.
    if (maxAds) maxAds->HideBanner();
}

void ADBridge::OnRemoveAds() {
    ServiceData::noAds = true;
    isRemoveAds = true;
    HideBanner();
    world().events().Emit(EventNameConst::refreshNoAdsUI);
}

void ADBridge::OnEnableAds() {
    ServiceData::noAds = false;
    // Cleared before ShowBanner, which does nothing while it is set.
    isRemoveAds = false;
    if (world().activeScene() == SceneIndex::gameplay) ShowBanner();
    world().events().Emit(EventNameConst::refreshNoAdsUI);
}

void ADBridge::RefreshRemoveAds() {
    isRemoveAds = ServiceData::noAds;
}

bool ADBridge::HasInternet() const {
    return Reachability::IsReachable();
}

void ADBridge::RateGame() {
    url = fmt::format(fmt::runtime(AndroidRatingURI), applicationId);
    if (url.empty()) {
        engine::Debug::LogWarning("Unable to open URL, invalid OS");
        return;
    }
    OpenUrl(url);
}

}  // namespace tessel
