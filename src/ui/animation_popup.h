#pragma once
// The popup framework. A popup is a UI panel whose root carries AnimationPopup: activating the
// root plays the entry (scale, slide or drop) while the dimming background fades in; OnHide()
// plays the exit and then deactivates or destroys the root. AnimationStackPopup pops a panel's
// parts in one after another; PopupLoader is a placeholder that loads a popup template from
// "Popups/" the first time it is activated and keeps it as its child.
//
// Timed calls (auto-hide, delayed entry) run on the game's scaled clock; the animations run on
// unscaled time so popups still open and close while the game is paused.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/scheduler.h"
#include "ui/action.h"

namespace engine {
class Image;
class RectTransform;
class World;
}  // namespace engine

namespace tessel {

// A UI element's place: its anchored position; plain objects use their local position.
glm::vec2 PopupLocalXY(engine::GameObject* go);
// The dimming backdrop of a popup fades from clear to `endAlpha` (or back) in `duration`, on
// unscaled time.
void FadePopupBackground(engine::Image* background, float endAlpha, float duration, bool isShow);

enum class PopupAnimationType { scale = 0, moveLeft = 1, moveRight = 2, moveDown = 3, none = 4 };

class AnimationPopup : public engine::Behaviour {
public:
    // Filled by the board controller while it lives (and emptied when it goes): sets or clears
    // its input lock while popups open and close in the gameplay scene.
    static inline std::function<void(bool)> onBoardLock;

    engine::Image* background = nullptr;
    engine::RectTransform* content = nullptr;
    PopupAnimationType animationType = PopupAnimationType::moveLeft;
    float backgroundEndAlpha = 0.9f;
    float showDuration = 0.0f;
    float showDelay = 0.0f;
    bool delayInitOnly = false;
    bool destroyOnHide = false;
    bool overrideBannerDisplay = false;
    float ANIMATION_DURATION = 0.25f;
    float initialPositionX = 0.0f;
    float initialPositionY = 0.0f;
    float hidePositionX = 0.0f;
    float hidePositionY = 0.0f;
    bool isAnimationCompleted = true;
    Action actionHideCompleted;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnShow();
    void HideContent();
    void OnHide();
    void ExecuteHidePopup();
    // The entry or exit of the animated types, content and background; false for `none`.
    bool AnimateContent(bool isShow);
    void FadeBackground(bool isShow);
    void ContentScaleAnimation(bool isShow);
    void ContentMoveAnimation(bool isShow);
    void ContentMoveDownAnimation(bool isShow);
    void ContentAnimationCompletion(bool isShow);

private:
    void SignHidePositionX();
    void KillContentTweens();
    void SetBoardLock(bool locked);
};

class AnimationStackPopup : public engine::Behaviour {
public:
    static constexpr float stepDelay = 0.3f;
    static constexpr float animationDuration = 0.5f;

    engine::Image* imageBG = nullptr;
    std::vector<engine::GameObject*> listContents;
    glm::vec3 hideScale{0.00001f};

    void OnEnable() override { PlayAnimation(); }
    void PlayAnimation();
    void DoAnimation(engine::GameObject* tf, float delay);
};

class PopupLoader : public engine::Behaviour {
public:
    using LoadedCallback = std::function<void(engine::GameObject*)>;

    std::string popupFileName;
    Action actionHideCompleted;

    void OnEnable() override { ForceLoadPopup(); }
    void OnDestroy() override;

    void ForceLoadPopup();
    void LoadPopupFromResource(LoadedCallback onCompleted);
    engine::GameObject* LoadPopup();
    void DestroyPopup();
    std::string GetPrefabName() const;
    // The first placeholder in the loaded scenes whose popupFileName is exactly popupName.
    static PopupLoader* GetInstanceForPopup(engine::World& world, std::string_view popupName);

    bool isLoading() const { return loading_ != 0; }
    engine::GameObject* popup() const;

private:
    engine::Scheduler::Id loading_ = 0;
};

}  // namespace tessel
