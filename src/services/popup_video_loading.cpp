/*
 * Runs the wait as two timers started together: with the default times, CheckVideo looks for a
 * video at 3 s and CheckLoadingTimeout closes the panel at 4.5 s.
 */
#include "services/popup_video_loading.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_bridge.h"

namespace tessel {

PopupVideoLoading* PopupVideoLoading::Instance(engine::World& world) {
    if (!instance) instance = world.FindObjectOfType<PopupVideoLoading>(true);
    return instance;
}

void PopupVideoLoading::Awake() {
    if (!instance) instance = this;
    if (!loadingPanel) loadingPanel = gameObject()->child(0);
}

void PopupVideoLoading::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PopupVideoLoading::DisplayVideoLoading(bool isShow) {
    // Drops the timers of an earlier request, which could otherwise close or retitle the panel of
    // the current one.
    CancelInvoke();
    if (!loadingPanel) loadingPanel = gameObject()->child(0);
    if (loadingPanel) loadingPanel->SetActive(isShow);
    if (!isShow) return;
    if (txtTitle) txtTitle->text = loadingText;
    Invoke("CheckVideo", showAdsTime, [this] { CheckVideo(); });
    Invoke("CheckLoadingTimeout", showAdsTime + showAdsFailedTime,
           [this] { CheckLoadingTimeout(); });
}

void PopupVideoLoading::CheckVideo() {
    if (ADBridge::instance && ADBridge::instance->IsRewardReady()) {
        // Closing comes first because it cancels the pending timeout; done after the action, it
        // would also undo a panel the action had opened again.
        DisplayVideoLoading(false);
        actionShowVideo.Invoke();
        return;
    }
    if (txtTitle) txtTitle->text = notReadyText;
    if (callbackVideoFail) callbackVideoFail();
}

void PopupVideoLoading::CheckLoadingTimeout() {
    DisplayVideoLoading(false);
}

}  // namespace tessel
