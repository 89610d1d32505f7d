#pragma once
// The no-connection popup's animator: the panel scales in and out while the dimming fades.
// Its animations run on unscaled time; its timed calls (auto-hide, delayed entry) on the game's
// clock.
#include <functional>

#include "engine/object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace tessel {

class InternetAnimationPopup : public engine::Behaviour {
public:
    static constexpr float ANIMATION_DURATION = 0.25f;
    // After an entry, onAnimationCompleted(true) follows this much later.
    static constexpr float kShownNoticeDelay = 0.5f;

    engine::Image* background = nullptr;
    engine::RectTransform* content = nullptr;
    float backgroundEndAlpha = 0.9f;
    float showDuration = 0.0f;
    float showDelay = 0.0f;
    bool delayInitOnly = false;
    bool destroyOnHide = false;
    float initialPositionX = 0.0f;
    float initialPositionY = 0.0f;
    float hidePositionX = 0.0f;
    float hidePositionY = 0.0f;
    bool isAnimationCompleted = true;
    std::function<void(bool)> onCompleted;
    std::function<void(bool)> onAnimationCompleted;
    std::function<void(bool)> onAnimationStart;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnShow();
    void OnHide();
    void ExecuteHidePopup();

private:
    void ScaleContent(bool isShow);
    void FadeBackground(bool isShow);
    void Completion(bool isShow);
};

}  // namespace tessel
