/*
 * Plays the entry and exit of a popup: the content scales while the background fades, and
 * listeners hear of the stages. Enabling the object starts the entry, at once or after showDelay,
 * and may also arm an automatic hide. OnShow and OnHide both go through ScaleContent, whose end
 * leads to Completion, where the object is kept, deactivated or destroyed. isAnimationCompleted is
 * false while a scale runs, and OnHide does nothing during that time.
 */
#include "services/internet_animation_popup.h"

#include <string>

#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/animation_popup.h"

namespace tessel {

void InternetAnimationPopup::Awake() {
    const engine::Screen& screen = world().screen();
    initialPositionX = PopupLocalXY(gameObject()).x;
    initialPositionY = content ? PopupLocalXY(content->gameObject()).y : 0.0f;
    hidePositionX = initialPositionX - 2.0f * static_cast<float>(screen.width);
    hidePositionY = initialPositionY - static_cast<float>(screen.height);
    engine::Operations::Register("InternetAnimationPopup.OnHide", this,
                                 [this](const engine::OperationArgs&) {
                                     OnHide();
                                     return std::string();
                                 });
}

void InternetAnimationPopup::OnDestroy() {
    engine::Operations::Unregister(this);
}

void InternetAnimationPopup::OnEnable() {
    // Timed calls left from an earlier showing would otherwise hide or restart this one.
    CancelInvoke();
    // The auto-hide counts from enabling, not from the entry: showDuration 3 with showDelay 1
    // leaves 2 seconds after the entry begins.
    if (showDuration > 0) Invoke("OnHide", showDuration, [this] { OnHide(); });
    if (showDelay <= 0) {
        OnShow();
        return;
    }
    // The object is already active during the delay, so content and background are made invisible
    // until OnShow.
    if (content) content->gameObject()->SetLocalScale(0.0f);
    if (background) background->color.a = 0.0f;
    Invoke("OnShow", showDelay, [this] { OnShow(); });
    // Clearing the field makes later showings enter without a delay.
    if (delayInitOnly) showDelay = 0;
}

void InternetAnimationPopup::OnShow() {
    if (onAnimationStart) onAnimationStart(true);
    ScaleContent(true);
    FadeBackground(true);
}

void InternetAnimationPopup::OnHide() {
    if (!isAnimationCompleted) return;
    if (onAnimationStart) onAnimationStart(false);
    CancelInvoke();
    ScaleContent(false);
    FadeBackground(false);
}

// Skips the isAnimationCompleted guard and onAnimationStart, so it can cut an entry short.
void InternetAnimationPopup::ExecuteHidePopup() {
    ScaleContent(false);
    FadeBackground(false);
}

void InternetAnimationPopup::ScaleContent(bool isShow) {
    isAnimationCompleted = false;
    // With nothing to scale, the completion runs inside this call.
    if (!content) {
        Completion(isShow);
        return;
    }
    engine::GameObject* go = content->gameObject();
    // Two tweens on one object would fight over its scale.
    world().tweens().KillTarget(go);
    go->SetLocalScale(isShow ? 0.0f : 1.0f);
    engine::DOScale(go, isShow ? 1.0f : 0.0f, ANIMATION_DURATION)
        .SetEase(isShow ? engine::Ease::OutBack : engine::Ease::InBack)
        .SetUpdate(true)
        .OnComplete([this, isShow] { Completion(isShow); });
}

void InternetAnimationPopup::FadeBackground(bool isShow) {
    FadePopupBackground(background, backgroundEndAlpha, ANIMATION_DURATION, isShow);
}

void InternetAnimationPopup::Completion(bool isShow) {
    if (!isShow && destroyOnHide) {
        // The listener is told while the object still exists. This path ends here, so
        // onAnimationCompleted isn't called for it.
        if (onCompleted) onCompleted(false);
        world().Destroy(gameObject());
        return;
    }
    if (!isShow) gameObject()->SetActive(false);
    // Set before the listeners run, so onCompleted may itself call OnHide.
    isAnimationCompleted = true;
    if (onCompleted) onCompleted(isShow);
    if (isShow) {
        engine::DODelay(
            world(), kShownNoticeDelay,
            [this] {
                if (onAnimationCompleted) onAnimationCompleted(true);
            },
            true)
            .SetTarget(this);
    } else if (onAnimationCompleted) {
        onAnimationCompleted(false);
    }
}

}  // namespace tessel
