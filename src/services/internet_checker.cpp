/*
 * Decides whether a player may go on without a network and builds the popup that is shown when
 * not. IsCheckInternetAvailable asks the remote configuration first and the reachability second,
 * and opens the popup when the check is on and the network is absent. The try-again button and the
 * registered operation both end in OnTryAgain, which closes the popup. The popup is found as child
 * 0 of the checker's object, so the building order in CreateInternetChecker matters.
 */
#include "services/internet_checker.h"

#include <string>

#include "data/remote_config_controller.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/reachability.h"
#include "services/internet_animation_popup.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// The no-connection popup, in layout units of the 1080 x 1920 reference canvas.
struct NoConnectionLayout {
    static constexpr glm::vec2 panelSize{880, 700};
    static constexpr float panelRadius = 56;
    // Positions are offsets from the panel's centre. Taken as the middle of each element, the icon
    // covers 100 to 300 vertically, the title 0 to 100, the message -120 to 0 and the button -295
    // to -145, within the panel's -350 to 350.
    static constexpr glm::vec2 iconPos{0, 200};
    static constexpr glm::vec2 iconSize{200, 200};
    static constexpr float iconFont = 150;
    static constexpr unsigned wifiGlyph = 0xF1EB;  // Font Awesome "wifi"
    static constexpr glm::vec2 titlePos{0, 50};
    static constexpr glm::vec2 titleSize{800, 100};
    static constexpr float titleFont = 70;
    static constexpr glm::vec2 messagePos{0, -60};
    static constexpr glm::vec2 messageSize{780, 120};
    static constexpr float messageFont = 40;
    static constexpr glm::vec2 retryPos{0, -220};
    static constexpr glm::vec2 retrySize{480, 150};
    static constexpr float retryFont = 60;
};

}  // namespace

void InternetChecker::Awake() {
    // The first checker keeps the static pointer; a later one still works through its own pointer.
    if (!instance) instance = this;
    engine::Operations::Register("InternetChecker.OnTryAgain", this,
                                 [this](const engine::OperationArgs&) {
                                     OnTryAgain();
                                     return std::string();
                                 });
}

void InternetChecker::OnDestroy() {
    engine::Operations::Unregister(this);
    // A checker that isn't the registered one must leave the pointer alone when it goes.
    if (instance == this) instance = nullptr;
}

bool InternetChecker::IsCheckInternetAvailable() {
    RemoteConfigController* remote = CurrentRemoteConfig();
    // Without a configuration the built-in default applies: the check is on.
    const bool checkOn = remote ? remote->isEnableCheckInternet : true;
    // With the check off the network isn't asked at all, and an offline player passes.
    if (!checkOn) return true;
    if (Reachability::IsReachable()) return true;
    // Activating the popup starts its entry through InternetAnimationPopup::OnEnable. If it is
    // already open, this changes nothing and the answer is still false.
    if (engine::GameObject* popup = gameObject()->child(0)) popup->SetActive(true);
    return false;
}

// Closes at once, without the exit animation, and doesn't test the network. The caller has to run
// IsCheckInternetAvailable again to learn whether play may start.
void InternetChecker::OnTryAgain() {
    if (engine::GameObject* popup = gameObject()->child(0)) popup->SetActive(false);
}

InternetChecker* CreateInternetChecker(engine::World& world, engine::GameObject* canvas) {
    using namespace engine;
    using L = NoConnectionLayout;
    namespace P = popup_builder;
    World::Construction scope(world);
    GameObject* root = world.CreateObject("InternetChecker", canvas);
    root->AddComponent<RectTransform>()->Stretch();
    auto* checker = root->AddComponent<InternetChecker>();

    // Must stay the first child of the root, since the checker looks the popup up by index 0.
    GameObject* popup = world.CreateObject("PopupNoInternet", root);
    popup->AddComponent<RectTransform>()->Stretch();
    Image* background = P::AddBackdrop(world, popup);
    Image* card = P::AddPanel(world, popup, "Content", {0.5f, 0.5f}, {0, 0}, L::panelSize,
                              ui_style::kPanel, L::panelRadius);
    card->shadow = 12;
    GameObject* panel = card->gameObject();
    P::AddText(world, panel, "Icon", {0.5f, 0.5f}, L::iconPos, L::iconSize,
               ui_style::Icon(L::wifiGlyph), L::iconFont, ui_style::kButtonBlue, Text::Font::Icons);
    P::AddText(world, panel, "Title", {0.5f, 0.5f}, L::titlePos, L::titleSize, "No Internet",
               L::titleFont, ui_style::kTextDark);
    P::AddText(world, panel, "Message", {0.5f, 0.5f}, L::messagePos, L::messageSize,
               "Check your connection and try again.", L::messageFont, ui_style::kTextDark,
               Text::Font::Regular);
    Button* retry =
        ui_style::MakeButton(world, panel, "ButtonTryAgain", {0.5f, 0.5f}, L::retryPos,
                             L::retrySize, ui_style::kButtonGreen, "Try Again", L::retryFont);
    // The raw pointer is held by a button below the checker's own object.
    retry->AddListener([checker] { checker->OnTryAgain(); });

    auto* animation = popup->AddComponent<InternetAnimationPopup>();
    animation->background = background;
    // The card is scaled and the backdrop beside it just fades, so the dimming covers the same
    // area throughout.
    animation->content = panel->GetComponent<RectTransform>();
    popup_builder::MakeModal(popup, retry);
    // Hidden until a check fails; the animator's entry then runs on activation.
    popup->SetActive(false);
    return checker;
}

}  // namespace tessel
