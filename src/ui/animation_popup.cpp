/*
 * Runs popups from activation to close and loads them on demand. Enabling an AnimationPopup starts
 * its entry now or after a delay; AnimateContent picks the movement, and the tween ends in
 * ContentAnimationCompletion, which finishes an entry or raises the hide event and removes the
 * root. The flag isAnimationCompleted is false while an entry or exit runs, and OnHide refuses to
 * start an exit during that time. PopupLoader builds the popup under its placeholder and passes
 * the popup's hide event on to its own listeners.
 */
#include "ui/animation_popup.h"

#include <cmath>
#include <exception>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/ad_requests.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

// Writes the same place that PopupLocalXY reads. A plain object also gets its z set to 0.
void SetLocalXY(engine::GameObject* go, glm::vec2 p) {
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        rt->anchoredPosition = p;
    } else {
        go->SetLocalPosition({p.x, p.y, 0.0f});
    }
}

// The list of open popups is not kept anywhere, so the driver's close call finds its target
// among the live popups: by root name, or the only one open.
std::string HideOperation(engine::World& world, const engine::OperationArgs& args) {
    std::string name;
    // Without a name argument the loop below collects the open popups whatever they are called.
    bool named = engine::Operations::StringArg(args, 0, name);
    std::vector<AnimationPopup*> open;
    for (auto* popup : world.FindObjectsOfType<AnimationPopup>()) {
        if (!named || popup->gameObject()->name() == name) open.push_back(popup);
    }
    if (open.empty()) return named ? "no open popup named " + name : "no popup is open";
    if (open.size() > 1) return "several popups are open; name the one to hide";
    // The empty string returned next means the request was handed over, not that the exit has
    // finished.
    open.front()->OnHide();
    return "";
}

void ShowBannerThroughFacade() {
    if (AdRequests::current) AdRequests::current->ShowBanner();
}

void HideBannerThroughFacade() {
    // The popup must close even when the ad layer fails.
    try {
        if (AdRequests::current) AdRequests::current->HideBanner();
    } catch (...) {
    }
}

}  // namespace

glm::vec2 PopupLocalXY(engine::GameObject* go) {
    if (auto* rt = go->GetComponent<engine::RectTransform>()) return rt->anchoredPosition;
    return {go->localPosition().x, go->localPosition().y};
}

void FadePopupBackground(engine::Image* background, float endAlpha, float duration, bool isShow) {
    if (!background) return;
    // An older fade still running on this image would go on writing its alpha against the new one.
    background->world().tweens().KillTarget(background);
    // The fade starts from a fixed alpha, not the current one: 0 to 0.9 on entry and 0.9 to 0 on
    // exit with the default end alpha. Red, green and blue stay as they are.
    background->color.a = isShow ? 0.0f : endAlpha;
    engine::DOFade(background, isShow ? endAlpha : 0.0f, duration)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true);
}

// AnimationPopup

void AnimationPopup::Awake() {
    const engine::Screen& screen = world().screen();
    // The resting x is taken from the root, the resting y from the content. With x 12 and y 40 on
    // a 540 x 960 screen, the hidden place is x 12 - 1080 = -1068 and y 40 - 960 = -920.
    initialPositionX = PopupLocalXY(gameObject()).x;
    initialPositionY = content ? PopupLocalXY(content->gameObject()).y : 0.0f;
    hidePositionX = initialPositionX - 2.0f * static_cast<float>(screen.width);
    hidePositionY = initialPositionY - static_cast<float>(screen.height);
    // The handler captures the world and not this popup, because the popup to close is chosen
    // among those open at the time of the call. The registration is owned by this popup, so
    // OnDestroy can take it back.
    engine::World* w = &world();
    engine::Operations::Register(
        "AnimationPopup.OnHide", this,
        [w](const engine::OperationArgs& args) { return HideOperation(*w, args); });
}

void AnimationPopup::Start() {
    // Displays with a cut-out: the dimming must reach past the safe area.
    const engine::Screen& screen = world().screen();
    // The w of the safe area is its height. 900 on a 960 high screen adds 300 to the background;
    // equal heights add nothing.
    if (background && screen.SafeArea().w != static_cast<float>(screen.height)) {
        if (auto* rt = background->rectTransform()) rt->sizeDelta.y += 300.0f;
    }
}

void AnimationPopup::OnEnable() {
    // Timers left from an earlier activation must not close or show the popup in this one.
    CancelInvoke();
    // Counted from activation, so a showDelay uses up part of this time. Zero or less means no
    // automatic close.
    if (showDuration > 0) Invoke("OnHide", showDuration, [this] { OnHide(); });
    if (showDelay <= 0) {
        OnShow();
    } else {
        // Puts the panel in its hidden place and clears the dimming, or both would be visible
        // during the wait.
        HideContent();
        Invoke("OnShow", showDelay, [this] { OnShow(); });
        // The pending call already has its delay; clearing the field makes later activations enter
        // at once.
        if (delayInitOnly) showDelay = 0;
    }
    // Reached on both paths, so the board is locked during the delay as well.
    SetBoardLock(true);
}

void AnimationPopup::OnDisable() {
    // Runs for a switch-off from outside too, so the board is unlocked even when no exit was
    // played.
    SetBoardLock(false);
    if (overrideBannerDisplay) HideBannerThroughFacade();
}

void AnimationPopup::OnDestroy() {
    engine::Operations::Unregister(this);
}

void AnimationPopup::SetBoardLock(bool locked) {
    // Calls are passed on without counting: when two popups are open, the first to close already
    // sends false.
    if (world().activeScene() == SceneIndex::gameplay && onBoardLock) onBoardLock(locked);
}

void AnimationPopup::OnShow() {
    // Only the `none` type takes the second half: it has no entry, so its content is simply
    // switched on. The animated types expect their content to be active already.
    if (!AnimateContent(true) && content) content->gameObject()->SetActive(true);
}

bool AnimationPopup::AnimateContent(bool isShow) {
    switch (animationType) {
        case PopupAnimationType::scale:
            ContentScaleAnimation(isShow);
            break;
        case PopupAnimationType::moveDown:
            ContentMoveDownAnimation(isShow);
            break;
        case PopupAnimationType::moveLeft:
        case PopupAnimationType::moveRight:
            ContentMoveAnimation(isShow);
            break;
        case PopupAnimationType::none:
            return false;
    }
    FadeBackground(isShow);
    return true;
}

// Awake leaves hidePositionX on the left, for example -1080 on a 540 wide screen with the root at
// 0; moveRight turns it into 1080. Taking the absolute value first makes repeated calls harmless,
// and a type set after Awake still counts.
void AnimationPopup::SignHidePositionX() {
    if (animationType == PopupAnimationType::moveLeft) hidePositionX = -std::fabs(hidePositionX);
    if (animationType == PopupAnimationType::moveRight) hidePositionX = std::fabs(hidePositionX);
}

void AnimationPopup::HideContent() {
    if (animationType == PopupAnimationType::none) return;
    if (content) {
        engine::GameObject* go = content->gameObject();
        switch (animationType) {
            case PopupAnimationType::moveDown:
                SetLocalXY(go, {PopupLocalXY(go).x, hidePositionY});
                break;
            case PopupAnimationType::scale:
                go->SetLocalScale(0.0f);
                break;
            case PopupAnimationType::moveLeft:
            case PopupAnimationType::moveRight:
                SignHidePositionX();
                SetLocalXY(go, {hidePositionX, PopupLocalXY(go).y});
                break;
            case PopupAnimationType::none:
                break;
        }
    }
    if (background) background->color.a = 0.0f;
}

void AnimationPopup::KillContentTweens() {
    // A new entry or exit replaces whatever was still moving the panel.
    if (!content) return;
    // Scale tweens are attached to the object and slide tweens to its RectTransform, so both
    // targets must be cleared.
    world().tweens().KillTarget(content->gameObject());
    world().tweens().KillTarget(content);
}

void AnimationPopup::ContentScaleAnimation(bool isShow) {
    // From here until completion OnHide starts no exit.
    isAnimationCompleted = false;
    // With nothing to move, completion is called directly; otherwise the flag would stay false and
    // the popup could not be closed.
    if (!content) {
        ContentAnimationCompletion(isShow);
        return;
    }
    KillContentTweens();
    engine::GameObject* go = content->gameObject();
    // Setting the start value here makes the tween independent of where an interrupted one
    // stopped.
    go->SetLocalScale(isShow ? 0.0f : 1.0f);
    engine::DOScale(go, isShow ? 1.0f : 0.0f, ANIMATION_DURATION)
        .SetEase(isShow ? engine::Ease::OutBack : engine::Ease::InBack)
        .SetUpdate(true)
        .OnComplete([this, isShow] { ContentAnimationCompletion(isShow); });
}

void AnimationPopup::ContentMoveAnimation(bool isShow) {
    isAnimationCompleted = false;
    // Settles the side before hidePositionX is used as the start of an entry or the end of an
    // exit.
    SignHidePositionX();
    if (!content) {
        ContentAnimationCompletion(isShow);
        return;
    }
    KillContentTweens();
    engine::GameObject* go = content->gameObject();
    SetLocalXY(go, {isShow ? hidePositionX : initialPositionX, PopupLocalXY(go).y});
    engine::DOAnchorPosX(content, isShow ? initialPositionX : hidePositionX, ANIMATION_DURATION)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([this, isShow] { ContentAnimationCompletion(isShow); });
}

void AnimationPopup::ContentMoveDownAnimation(bool isShow) {
    isAnimationCompleted = false;
    if (!content) {
        ContentAnimationCompletion(isShow);
        return;
    }
    KillContentTweens();
    engine::GameObject* go = content->gameObject();
    // The entry runs from hidePositionY to the resting y, for example from -920 to 40, and the
    // exit runs back.
    SetLocalXY(go, {PopupLocalXY(go).x, isShow ? hidePositionY : initialPositionY});
    float to = isShow ? initialPositionY : hidePositionY;
    engine::DOAnchorPosY(content, to, ANIMATION_DURATION)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([this, isShow] { ContentAnimationCompletion(isShow); });
}

void AnimationPopup::FadeBackground(bool isShow) {
    // Uses the same duration as the content, so dimming and panel finish together.
    FadePopupBackground(background, backgroundEndAlpha, ANIMATION_DURATION, isShow);
}

void AnimationPopup::OnHide() {
    if (overrideBannerDisplay) HideBannerThroughFacade();
    // A request during an entry or exit is dropped, not queued. This keeps a double tap from
    // starting a second exit and raising the hide event twice. The banner call above runs even for
    // a dropped request.
    if (!isAnimationCompleted) return;
    // Stops a pending automatic close, and a delayed entry that would otherwise start on a popup
    // already leaving.
    CancelInvoke();
    ExecuteHidePopup();
}

void AnimationPopup::ExecuteHidePopup() {
    if (AnimateContent(false)) return;
    // Only `none` gets here. Its root is off before the hide event is raised, while the animated
    // types raise the event first.
    gameObject()->SetActive(false);
    isAnimationCompleted = true;
    ContentAnimationCompletion(false);
}

void AnimationPopup::ContentAnimationCompletion(bool isShow) {
    if (isShow) {
        isAnimationCompleted = true;
        // A popup switched off during its entry has already hidden its banner.
        if (overrideBannerDisplay && gameObject()->activeInHierarchy()) ShowBannerThroughFacade();
        return;
    }
    // Raised before the root is destroyed or switched off by the lines below, so listeners can
    // still reach it. After an animated exit the flag is still false here, so a listener calling
    // OnHide is ignored.
    actionHideCompleted.Invoke();
    if (destroyOnHide) {
        world().Destroy(gameObject());
    } else {
        gameObject()->SetActive(false);
        isAnimationCompleted = true;
    }
}

// AnimationStackPopup

void AnimationStackPopup::PlayAnimation() {
    for (std::size_t i = 0; i < listContents.size(); ++i) {
        // The first part waits one step as well: four parts start at 0.3, 0.6, 0.9 and 1.2 s, and
        // the last ends at 1.7 s. An empty entry still takes up its step.
        if (listContents[i]) DoAnimation(listContents[i], static_cast<float>(i + 1) * stepDelay);
    }
    if (imageBG) {
        // Finishing an interrupted fade first makes the alpha read next the full one, not a value
        // from half way.
        world().tweens().KillTarget(imageBG, true);
        float alpha = imageBG->color.a;
        imageBG->color.a = 0.0f;
        engine::DOFade(imageBG, alpha, animationDuration).SetEase(engine::Ease::Linear);
    }
}

void AnimationStackPopup::DoAnimation(engine::GameObject* tf, float delay) {
    // Finishing an interrupted pop first keeps the part's real scale as the target.
    world().tweens().KillTarget(tf, true);
    glm::vec3 scale = tf->localScale();
    // Applied at once, so the part stays tiny through its delay. The hidden scale is small but not
    // zero.
    tf->SetLocalScale(hideScale);
    engine::DOScale(tf, scale, animationDuration).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

// PopupLoader

engine::GameObject* PopupLoader::popup() const {
    // The first live child counts as the popup, so a placeholder should hold no other children.
    for (auto* c : gameObject()->children()) {
        if (!c->destroyed()) return c;
    }
    return nullptr;
}

void PopupLoader::OnDestroy() {
    // The routine uses this loader, so it must not run after the loader is gone.
    if (loading_) world().scheduler().StopRoutine(loading_);
    loading_ = 0;
}

std::string PopupLoader::GetPrefabName() const {
    return "Popups/" + popupFileName;
}

void PopupLoader::ForceLoadPopup() {
    if (engine::GameObject* child = popup()) {
        child->SetActive(true);
        return;
    }
    // A second activation while a load is pending starts no second one.
    if (!loading_) LoadPopupFromResource(nullptr);
}

void PopupLoader::LoadPopupFromResource(LoadedCallback onCompleted) {
    // Copied into the routine, so changing popupFileName later does not redirect this load.
    std::string path = GetPrefabName();
    // Templates are built in code and ready at once; the routine still waits a frame as a
    // background load would, so callers never rely on a same-frame popup.
    loading_ = world().scheduler().StartRoutine(this, [this, path, onCompleted]() -> bool {
        // Cleared before anything can fail, so a failed load can be tried again on the next
        // activation.
        loading_ = 0;
        engine::World& w = world();
        if (!w.HasTemplate(path)) {
            engine::Debug::LogError("no popup template at " + path);
            return false;
        }
        engine::GameObject* root = nullptr;
        {
            // The root is switched off within the construction scope, and the entry starts at
            // SetActive(true) below, once the hide listener is attached and onCompleted has run.
            engine::World::Construction scope(w);
            root = w.Instantiate(path, gameObject());
            if (root) root->SetActive(false);
        }
        if (!root) return false;
        // A template without AnimationPopup is still shown, but the loader then raises no hide
        // event.
        if (auto* animation = root->GetComponent<AnimationPopup>()) {
            animation->actionHideCompleted.AddListener([this] {
                // The loader's listeners run while the placeholder is still active. It is then
                // switched off, so that activating it again triggers OnEnable and shows the popup.
                actionHideCompleted.Invoke();
                gameObject()->SetActive(false);
            });
        }
        if (onCompleted) onCompleted(root);
        root->SetActive(true);
        return false;
    });
}

engine::GameObject* PopupLoader::LoadPopup() {
    if (engine::GameObject* child = popup()) {
        child->SetActive(true);
        return child;
    }
    // Builds the popup within this call and attaches no hide listener, so closing it does not
    // raise the loader's own event.
    return world().Instantiate(GetPrefabName(), gameObject());
}

void PopupLoader::DestroyPopup() {
    if (engine::GameObject* child = popup()) world().Destroy(child);
}

PopupLoader* PopupLoader::GetInstanceForPopup(engine::World& world, std::string_view popupName) {
    // Passing true includes switched-off placeholders, which is their usual state before the first
    // use.
    for (auto* loader : world.FindObjectsOfType<PopupLoader>(true)) {
        if (loader->popupFileName == popupName) return loader;
    }
    return nullptr;
}

}  // namespace tessel
