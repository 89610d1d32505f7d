/*
 * Builds the star rating popup and handles its taps. CreateRatePopup assembles the objects,
 * connects the buttons to RatePopup and leaves the root inactive; enabling it clears the stars and
 * locks the OK button. A star tap stores the count in ratedStar and unlocks OK, and both OK and
 * close report that count before the popup goes away. The same handlers are registered as named
 * operations, so they can be run without a tap.
 */
#include "services/rate_popup.h"

#include <fmt/format.h>

#include <string>

#include "data/analytics_event.h"
#include "data/game_session.h"
#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/url_opener.h"
#include "services/in_app_rate_controller.h"
#include "ui/animation_popup.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// The popup's look, in layout units of the 1080 x 1920 reference canvas.
struct RateLayout {
    static constexpr glm::vec2 panelSize{900, 780};
    static constexpr float panelRadius = 56;
    static constexpr glm::vec2 titlePos{0, 270};
    static constexpr glm::vec2 titleSize{800, 110};
    static constexpr float titleFont = 76;
    static constexpr glm::vec2 messagePos{0, 160};
    static constexpr glm::vec2 messageSize{800, 90};
    static constexpr float messageFont = 42;
    static constexpr float starY = 10;
    // Measured centre to centre: stars 130 wide leave gaps of 20, and five of them take 4 * 150 +
    // 130 = 730 of the panel's 900 units.
    static constexpr float starSpacing = 150;
    static constexpr glm::vec2 starSize{130, 130};
    static constexpr float starFont = 104;
    static constexpr glm::vec4 starLit{1.0f, 0.78f, 0.18f, 1.0f};
    static constexpr glm::vec4 starUnlit{0.72f, 0.70f, 0.80f, 1.0f};
    static constexpr unsigned starGlyph = 0xF005;       // Font Awesome "star"
    static constexpr unsigned starEmptyGlyph = 0xF006;  // "star-o"
    static constexpr glm::vec2 okPos{0, -240};
    static constexpr glm::vec2 okSize{460, 150};
    static constexpr float okFont = 64;
    static constexpr glm::vec2 closePos{-20, -20};  // from the panel's top-right corner
    static constexpr glm::vec2 closeSize{100, 100};
    static constexpr float closeFont = 52;
    static constexpr unsigned closeGlyph = 0xF00D;  // "times"
    static constexpr float interactableAlpha = 1.0f;
    static constexpr float disabledAlpha = 0.45f;
};

std::string LevelText() {
    return std::to_string(GameSession::level);
}

// Shows the button's state through the alpha of its image and leaves the colour alone. Nothing
// calls it automatically, so it has to follow every change of interactable.
void SetOkLook(engine::Button* ok) {
    if (auto* img = ok->gameObject()->GetComponent<engine::Image>()) {
        img->color.a = ok->interactable ? RateLayout::interactableAlpha : RateLayout::disabledAlpha;
    }
}

}  // namespace

// On Android a market address opens the store page of the given application id, which is read from
// the build settings at the time of the call.
std::string RatePopup::StoreUrl() {
    return "market://details?id=" + GameSession::buildSettings.applicationId;
}

void RatePopup::OnOpenStore() {
    OpenUrl(StoreUrl());
}

void RatePopup::Awake() {
    // Wraps a handler without arguments into the form an operation needs; the empty string it
    // returns is the same result the star operation gives when it has nothing to report.
    auto reg = [this](const char* name, std::function<void()> fn) {
        engine::Operations::Register(name, this, [fn](const engine::OperationArgs&) {
            fn();
            return std::string();
        });
    };
    reg("RatePopup.OnOkTapped", [this] { OnOkTapped(); });
    reg("RatePopup.OnCloseTapped", [this] { OnCloseTapped(); });
    reg("RatePopup.OnOpenStore", [] { OnOpenStore(); });
    engine::Operations::Register("RatePopup.OnStarTapped", this,
                                 [this](const engine::OperationArgs& args) -> std::string {
                                     long long index = 0;
                                     // The upper bound is inclusive because the argument is a
                                     // number of stars and not a list index: with five buttons 0
                                     // to 5 pass, 0 clears the row, and 6 returns the message. The
                                     // range is checked as long long, before the cast to int could
                                     // cut a large value down to a valid one.
                                     if (!engine::Operations::IntArg(args, 0, index) || index < 0 ||
                                         index > static_cast<long long>(listButtons.size())) {
                                         return "RatePopup.OnStarTapped takes a star number 0 to " +
                                                std::to_string(listButtons.size());
                                     }
                                     OnStarTapped(static_cast<int>(index));
                                     return "";
                                 });
}

void RatePopup::OnDestroy() {
    // The registered handlers capture this object, so they must be gone before it is. Passing it
    // as the owner in Awake lets one call remove them.
    engine::Operations::Unregister(this);
}

void RatePopup::OnEnable() {
    // Has to come before the lines below, because OnStarTapped unlocks OK for any count, 0
    // included. In the opposite order the popup would open with OK ready and no star chosen.
    OnStarTapped(0);
    if (btnOk) {
        btnOk->interactable = false;
        SetOkLook(btnOk);
    }
    AnalyticsEvent::LogEvent("rate_show", "level", LevelText());
}

void RatePopup::OnStarTapped(int index) {
    for (std::size_t i = 0; i < listButtons.size(); ++i) {
        engine::Button* star = listButtons[i];
        if (!star) continue;
        // Lights the stars before the count: 3 lights indices 0, 1 and 2, and 0 lights none. A
        // missing button is skipped but still takes up its place.
        const bool lit = static_cast<int>(i) < index;
        if (auto* img = star->gameObject()->GetComponent<engine::Image>()) {
            img->sprite = lit ? sprtEnable : sprtDisable;
        }
        // The glyph drawn over the picture follows it.
        if (auto* glyph = star->gameObject()->GetComponentInChildren<engine::Text>(true)) {
            glyph->text = ui_style::Icon(lit ? RateLayout::starGlyph : RateLayout::starEmptyGlyph);
            glyph->color = lit ? RateLayout::starLit : RateLayout::starUnlit;
        }
    }
    ratedStar = index;
    if (btnOk) {
        btnOk->interactable = true;
        SetOkLook(btnOk);
    }
}

void RatePopup::OnCloseTapped() {
    // Reports 0 when no star was tapped since the popup was enabled.
    AnalyticsEvent::LogEvent("rate_close_popup", "level", LevelText(), "value",
                             std::to_string(ratedStar));
    if (actionClose) actionClose();
    if (auto* animation = gameObject()->GetComponent<AnimationPopup>()) {
        animation->OnHide();
    } else {
        gameObject()->SetActive(false);
    }
}

void RatePopup::OnOkTapped() {
    // Set for any number of stars, so a low rating counts as submitted too.
    UserData::isUserRateSubmitted = true;
    // Only five stars start the in-app review; four or fewer are just logged.
    if (ratedStar > 4) {
        if (auto* review = gameObject()->GetComponent<InAppRateController>())
            review->StartShowRating();
    }
    // The count is part of the event name, so four stars give rate_confirm_4_star.
    AnalyticsEvent::LogEvent(fmt::format("rate_confirm_{0}_star", ratedStar), "level", LevelText());
    if (actionClose) actionClose();
    gameObject()->SetActive(false);
}

RatePopup* CreateRatePopup(engine::World& world, engine::GameObject* canvas) {
    using namespace engine;
    using L = RateLayout;
    namespace P = popup_builder;
    World::Construction scope(world);
    GameObject* root = world.CreateObject("PopupRate", canvas);
    root->AddComponent<RectTransform>()->Stretch();
    Image* background = P::AddBackdrop(world, root);

    Image* card = P::AddPanel(world, root, "Content", {0.5f, 0.5f}, {0, 0}, L::panelSize,
                              ui_style::kPanel, L::panelRadius);
    card->shadow = 12;
    GameObject* panel = card->gameObject();
    P::AddText(world, panel, "Title", {0.5f, 0.5f}, L::titlePos, L::titleSize, "Enjoying Tessel?",
               L::titleFont, ui_style::kTextDark);
    P::AddText(world, panel, "Message", {0.5f, 0.5f}, L::messagePos, L::messageSize,
               "Tap a star to rate the game.", L::messageFont, ui_style::kTextDark,
               Text::Font::Regular);

    // Added before the stars because the loop reads its sprite and fills its button list.
    auto* rate = root->AddComponent<RatePopup>();
    for (int i = 0; i < 5; ++i) {
        // Centres the row on the panel: i = 0 gives x = -300, i = 2 gives 0 and i = 4 gives 300.
        const glm::vec2 pos{(static_cast<float>(i) - 2.0f) * L::starSpacing, L::starY};
        GameObject* star = ui::CreateElement(world, "Star" + std::to_string(i + 1), panel,
                                             {0.5f, 0.5f}, pos, L::starSize);
        Image* picture = star->AddComponent<Image>();
        picture->color = {1, 1, 1, 0};  // the glyph above shows the star; the picture takes taps
        picture->sprite = rate->sprtDisable;
        GameObject* glyph = world.CreateObject("Glyph", star);
        glyph->AddComponent<RectTransform>()->Stretch();
        ui_style::Label(glyph, ui_style::Icon(L::starEmptyGlyph), L::starFont, L::starUnlit,
                        Text::Font::Icons);
        auto* button = star->AddComponent<Button>();
        // Captures i by value, so each button keeps its own number, and adds 1 to turn the index
        // into a count. The order of listButtons must match, as lighting goes by position.
        button->AddListener([rate, i] { rate->OnStarTapped(i + 1); });
        rate->listButtons.push_back(button);
    }
    rate->btnOk = ui_style::MakeButton(world, panel, "ButtonOk", {0.5f, 0.5f}, L::okPos, L::okSize,
                                       ui_style::kButtonGreen, "Rate", L::okFont);
    rate->btnOk->AddListener([rate] { rate->OnOkTapped(); });
    // The label stays empty because the cross is drawn by the icon child added below.
    Button* close = ui_style::MakeButton(world, panel, "ButtonClose", {1, 1}, L::closePos,
                                         L::closeSize, ui_style::kButtonRed, "");
    GameObject* x = world.CreateObject("Icon", close->gameObject());
    x->AddComponent<RectTransform>()->Stretch();
    ui_style::Label(x, ui_style::Icon(L::closeGlyph), L::closeFont, ui_style::kTextLight,
                    Text::Font::Icons);
    close->AddListener([rate] { rate->OnCloseTapped(); });

    // This and the rate controller go on the same object as RatePopup, which looks both up there
    // when it closes or confirms.
    auto* animation = root->AddComponent<AnimationPopup>();
    animation->animationType = PopupAnimationType::scale;
    animation->background = background;
    animation->content = panel->GetComponent<RectTransform>();
    root->AddComponent<InAppRateController>();
    popup_builder::MakeModal(root, close);
    // Left inactive for the opener to activate, at which point OnEnable resets the stars and logs
    // the showing.
    root->SetActive(false);
    return rate;
}

void RegisterRatePopupTemplate(engine::World& world) {
    // Registering builds nothing: each call of the function creates a separate, inactive popup
    // under the given parent.
    world.RegisterTemplate("Popups/PopupRate", [](engine::World& w, engine::GameObject* parent) {
        return CreateRatePopup(w, parent)->gameObject();
    });
}

}  // namespace tessel
