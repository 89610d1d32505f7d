/*
 * Decides what one press of the back key does. An open modal popup comes first and takes the
 * press, even when it cannot be closed; only without one does the active scene choose between the
 * settings popup and the quit question. Popups are closed by clicking their own back button, so
 * their usual listeners run. The quit popup is built on first need and found by name afterwards.
 */
#include "shell/back_key.h"

#include <glm/glm.hpp>

#include "engine/ui.h"
#include "engine/world.h"
#include "play/popup_setting_controller.h"
#include "play/ui_manager.h"
#include "ui/popup_builder.h"
#include "ui/scene_index.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

namespace P = popup_builder;

// The quit question on the home screen, in layout units of the 1080 x 1920 reference canvas.
struct QuitLayout {
    static constexpr glm::vec2 popupSize{800.0f, 620.0f};
    static constexpr glm::vec4 header{0.25f, 0.56f, 0.96f, 1.0f};
    static constexpr glm::vec2 iconPos{0.0f, 120.0f};
    static constexpr float icon = 110.0f;
    static constexpr unsigned glyph = 0xF011;  // Font Awesome "power-off"
    static constexpr glm::vec2 infoPos{0.0f, -10.0f};
    static constexpr glm::vec2 infoSize{700.0f, 100.0f};
    static constexpr float infoFont = 50.0f;
    static constexpr glm::vec4 infoColor{0.29f, 0.25f, 0.33f, 1.0f};
    // The two buttons are 320 apart and 290 wide, which leaves a gap of 30 between them. A wider
    // button needs both positions moved.
    static constexpr glm::vec2 quitPos{-160.0f, -170.0f};
    static constexpr glm::vec2 stayPos{160.0f, -170.0f};
    static constexpr glm::vec2 buttonSize{290.0f, 130.0f};
    static constexpr float buttonFont = 54.0f;
};

// Serves both as the name given to the popup and as the key AskToQuit searches for, so the two
// must stay the same.
constexpr const char* kQuitPopup = "PopupQuit";

engine::GameObject* BuildQuitPopup(engine::World& world) {
    using namespace engine;
    using L = QuitLayout;
    // A canvas of its own in the home scene, so it goes with the scene.
    GameObject* canvas = ui::CreateCanvas(world, "QuitCanvas");
    P::PopupParts p = P::MakePopup(world, canvas, kQuitPopup, L::popupSize, "QUIT?", L::header);
    GameObject* card = p.content;
    P::AddIcon(world, card, "Icon", {0.5f, 0.5f}, L::iconPos, L::icon, L::glyph, L::header);
    P::AddText(world, card, "TextInfo", {0.5f, 0.5f}, L::infoPos, L::infoSize,
               "Leave the game for now?", L::infoFont, L::infoColor, Text::Font::Regular);
    // The listeners keep this raw pointer. The buttons belong to the same popup, so they go
    // together with it.
    AnimationPopup* self = p.animation;
    Button* quit = P::IconButton(world, card, "ButtonQuit", {0.5f, 0.5f}, L::quitPos, L::buttonSize,
                                 ui_style::kButtonRed, 0, "Quit", L::buttonFont);
    quit->AddListener([self] {
        // Looked up at the click, not when the popup is built, so the handler may be installed or
        // changed later.
        if (BackKey::onQuit) {
            BackKey::onQuit();
        } else {
            self->OnHide();
        }
    });
    Button* stay = P::IconButton(world, card, "ButtonStay", {0.5f, 0.5f}, L::stayPos, L::buttonSize,
                                 ui_style::kButtonGreen, 0, "Stay", L::buttonFont);
    stay->AddListener([self] { self->OnHide(); });
    return p.root;
}

BackKeyResult OpenSettings(engine::World& world) {
    // While a level ends (the board clearing, the win or lose popup on its way) there is
    // nothing to set and leaving goes through the end popups.
    if (UIManager::instance && UIManager::instance->isGameEnd) return BackKeyResult::ignored;
    // The settings popup is normally inactive, so the search has to include inactive objects. A
    // scene without one ignores the key.
    auto* settings = world.FindObjectOfType<PopupSettingController>(true);
    if (!settings) return BackKeyResult::ignored;
    settings->gameObject()->SetActive(true);
    return BackKeyResult::openedSettings;
}

BackKeyResult AskToQuit(engine::World& world) {
    engine::GameObject* popup = world.FindObject(kQuitPopup);
    // An object already marked as destroyed can still turn up in the search, and showing it would
    // be useless, so a new popup is built instead.
    if (!popup || popup->destroyed()) popup = BuildQuitPopup(world);
    popup->SetActive(true);
    return BackKeyResult::askedToQuit;
}

}  // namespace

// Walks the canvases from the last drawn to the first and returns the first open one that carries
// a ModalPopup on the same object. With a home canvas, a popup and a plain overlay drawn in that
// order, the overlay is passed over and the popup is returned.
ModalPopup* BackKey::TopPopup(engine::World& world) {
    const std::vector<engine::Canvas*> canvases = engine::ui::CanvasesInOrder(world);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        engine::GameObject* go = (*it)->gameObject();
        if (!go->activeInHierarchy() || go->destroyed()) continue;
        if (auto* modal = go->GetComponent<ModalPopup>()) return modal;
    }
    return nullptr;
}

BackKeyResult BackKey::Press(engine::World& world) {
    if (ModalPopup* top = TopPopup(world)) {
        engine::Button* back = top->backButton;
        // A popup with no back button, or with one disabled for now, holds the press. Falling
        // through would open settings or the quit question on top of it.
        if (!back || !back->IsInteractable()) return BackKeyResult::keptPopup;
        back->Click();
        return BackKeyResult::closedPopup;
    }
    switch (world.activeScene()) {
        case SceneIndex::gameplay:
            return OpenSettings(world);
        case SceneIndex::home:
            return AskToQuit(world);
        default:
            return BackKeyResult::ignored;
    }
}

// Returns string literals, so the caller has nothing to free. The switch has no default, which
// lets a compiler warn when a new result lacks a name; the last return covers values outside the
// enum.
const char* BackKey::Name(BackKeyResult result) {
    switch (result) {
        case BackKeyResult::closedPopup:
            return "closedPopup";
        case BackKeyResult::keptPopup:
            return "keptPopup";
        case BackKeyResult::openedSettings:
            return "openedSettings";
        case BackKeyResult::askedToQuit:
            return "askedToQuit";
        case BackKeyResult::ignored:
            return "ignored";
    }
    return "ignored";
}

}  // namespace tessel
