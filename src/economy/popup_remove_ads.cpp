/*
 * Offers to turn ads off, and builds the popup that makes the offer. Enabling the popup hides its
 * close button and starts a delayed call that brings it back. Choosing the offer grants the no-ads
 * pack, and both buttons leave through RequestExit, which asks again when the popup's animation
 * was not ready for the request. The builder wires the buttons to the component, and the same
 * actions are registered as named operations for callers that do not press buttons.
 */
#include "economy/popup_remove_ads.h"

#include <string>

#include "data/analytics_event.h"
#include "economy/pack_reward.h"
#include "economy/reward_style.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {

namespace S = reward_style;
namespace P = popup_builder;
using namespace engine;

namespace {

// The remove-ads popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct RemoveAdsLayout {
    static constexpr glm::vec2 cardSize{860.0f, 900.0f};
    static constexpr glm::vec2 iconPos{0.0f, 170.0f};
    static constexpr float icon = 240.0f;
    // Larger than the 240 icon it shares a centre with, so the cross reaches 45 units beyond it on
    // each side.
    static constexpr float crossIcon = 330.0f;
    static constexpr glm::vec2 infoPos{0.0f, -60.0f};
    static constexpr glm::vec2 infoSize{760.0f, 140.0f};
    static constexpr float infoFont = 42.0f;
    static constexpr glm::vec2 buttonPos{0.0f, -270.0f};
    static constexpr glm::vec2 buttonSize{560.0f, 150.0f};
    static constexpr float buttonFont = 56.0f;
    static constexpr unsigned adGlyph = 0xF26C;     // television
    static constexpr unsigned crossGlyph = 0xF05E;  // ban
    static constexpr glm::vec4 adColor{0.38f, 0.30f, 0.78f, 1.0f};
};
using L = RemoveAdsLayout;

}  // namespace

PopupRemoveAds::PopupRemoveAds() {
    Operations::Register("PopupRemoveAds.OnChooseTapped", this, [this](const OperationArgs&) {
        // An operation can be called while the popup is inactive; the returned text reports the
        // refusal, and an empty string means the action ran.
        if (!gameObject()->activeInHierarchy()) return std::string("the popup is not open");
        OnChooseTapped();
        return std::string();
    });
    Operations::Register("PopupRemoveAds.OnHideTapped", this, [this](const OperationArgs&) {
        if (!goButtonClose || !goButtonClose->activeInHierarchy()) {
            return std::string("the close button is not shown yet");
        }
        OnHideTapped();
        return std::string();
    });
}

PopupRemoveAds::~PopupRemoveAds() {
    Operations::Unregister(this);
}

void PopupRemoveAds::OnDestroy() {
    Operations::Unregister(this);
}

void PopupRemoveAds::OnEnable() {
    if (goButtonClose) goButtonClose->SetActive(false);
    // Clears a pending reveal or exit retry from the last showing, which could otherwise act on
    // this one.
    CancelInvoke();
    Invoke("ShowHideButton", kCloseDelay, [this] { ShowHideButton(); });
    AnalyticsEvent::LogEvent("popup_show_remove_ads");
}

void PopupRemoveAds::ShowHideButton() {
    if (goButtonClose) goButtonClose->SetActive(true);
}

void PopupRemoveAds::OnHideTapped() {
    RequestExit();
    AnalyticsEvent::LogEvent("popup_remove_ads_hide_tapped");
}

void PopupRemoveAds::OnChooseTapped() {
    GrantPackNumber(noadsid);
    RequestExit();
}

void PopupRemoveAds::RequestExit() {
    // Ends the retries: once the popup has been hidden, a call still pending has nothing to do.
    if (!gameObject()->activeInHierarchy()) return;
    auto* animation = gameObject()->GetComponent<AnimationPopup>();
    if (!animation) {
        gameObject()->SetActive(false);
        return;
    }
    // A tap during the entry is dropped by the popup; ask again once the entry has ended.
    const bool idle = animation->isAnimationCompleted;
    // The completion flag is read before this call, because starting the hide may change it.
    animation->OnHide();
    if (!idle) {
        Invoke(
            "RequestExit", animation->ANIMATION_DURATION, [this] { RequestExit(); }, true);
    }
}

GameObject* BuildPopupRemoveAds(World& world, GameObject* canvas) {
    P::PopupParts parts =
        P::MakePopup(world, canvas, "PopupRemoveAds", L::cardSize, "NO ADS", ui_style::kButtonRed);
    auto* popup = parts.root->AddComponent<PopupRemoveAds>();
    GameObject* card = parts.content;
    P::AddIcon(world, card, "Icon", {0.5f, 0.5f}, L::iconPos, L::icon, L::adGlyph, L::adColor);
    // Added after the icon at the same position, so the cross is drawn over it.
    P::AddIcon(world, card, "Cross", {0.5f, 0.5f}, L::iconPos, L::crossIcon, L::crossGlyph,
               ui_style::kButtonRed);
    P::AddText(world, card, "TextInfo", {0.5f, 0.5f}, L::infoPos, L::infoSize,
               "No more banners and no more ads\nbetween levels. Videos you choose stay.",
               L::infoFont, ui_style::kTextDark, Text::Font::Regular);
    Button* choose =
        P::IconButton(world, card, "ButtonRemoveAds", {0.5f, 0.5f}, L::buttonPos, L::buttonSize,
                      ui_style::kButtonGreen, S::kCheckGlyph, "Remove ads", L::buttonFont);
    choose->AddListener([popup] { popup->OnChooseTapped(); });
    popup->button = choose;
    if (parts.close) {
        // The listener that came with the button is replaced, so a tap is logged and a tap during
        // the entry is retried through RequestExit.
        parts.close->RemoveAllListeners();
        parts.close->AddListener([popup] { popup->OnHideTapped(); });
        popup->goButtonClose = parts.close->gameObject();
    }
    return parts.root;
}

void RegisterPopupRemoveAdsTemplate(World& world) {
    world.RegisterTemplate("Popups/PopupRemoveAds", [](World& w, GameObject* parent) {
        return BuildPopupRemoveAds(w, parent);
    });
}

}  // namespace tessel
