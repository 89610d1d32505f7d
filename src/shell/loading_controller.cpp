/*
 * Shows and hides a full-screen busy panel with a spinning icon. Callers reach it through the
 * cached instance or through the two registered operations, and both routes end in OnShow and
 * OnHide. OnShow also schedules a hide after the timeout, so a caller that never hides it cannot
 * leave the panel up. CreateLoadingOverlay builds the object tree in the child order that Awake
 * relies on when the fields are unset.
 */
#include "shell/loading_controller.h"

#include <string>

#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// The overlay's look, in layout units of the 1080 x 1920 reference canvas.
struct LoadingLayout {
    static constexpr int sortingOrder = 100;
    static constexpr glm::vec4 dim{0.05f, 0.03f, 0.12f, 0.6f};
    static constexpr glm::vec2 frameSize{260, 260};
    static constexpr float frameRadius = 48;
    static constexpr glm::vec2 iconSize{150, 150};
    static constexpr float iconFont = 120;
    static constexpr unsigned spinnerGlyph = 0xF110;  // Font Awesome "spinner"
};

}  // namespace

LoadingController* LoadingController::instance(engine::World& world) {
    // While instance_ is null, each call searches the world again; once something is found, the
    // pointer is kept until OnDestroy clears it.
    if (!instance_) instance_ = world.FindObjectOfType<LoadingController>();
    return instance_;
}

void LoadingController::Awake() {
    if (!instance_) instance_ = this;
    if (!objLoadingPanel) objLoadingPanel = gameObject()->child(0);
    if (!objLoadingIcon && objLoadingPanel && objLoadingPanel->child(0)) {
        objLoadingIcon = objLoadingPanel->child(0)->child(0);
    }
    engine::Operations::Register("LoadingController.OnShow", this,
                                 [this](const engine::OperationArgs&) {
                                     OnShow();
                                     return std::string();
                                 });
    engine::Operations::Register("LoadingController.OnHide", this,
                                 [this](const engine::OperationArgs&) {
                                     OnHide();
                                     return std::string();
                                 });
}

void LoadingController::OnDestroy() {
    // The registered handlers capture this, so they must go before the object does.
    engine::Operations::Unregister(this);
    if (instance_ == this) instance_ = nullptr;
}

void LoadingController::Update() {
    if (!objLoadingPanel || !objLoadingPanel->activeInHierarchy() || !objLoadingIcon) return;
    // The UI's y axis points up, so a negative turn about z is clockwise on screen.
    objLoadingIcon->SetLocalRotation(objLoadingIcon->localRotation() *
                                     engine::EulerToQuat({0.0f, 0.0f, -rotateSpeed}));
}

// Same condition as the guard in Update; change the two together.
bool LoadingController::UpdateWanted() const {
    return objLoadingPanel && objLoadingPanel->activeInHierarchy() && objLoadingIcon;
}

void LoadingController::OnShow() {
    if (objLoadingPanel) objLoadingPanel->SetActive(true);
    // Drops the earlier deadline first, so each show gets a full timeout: shown at 0 s and again
    // at 15 s, the panel hides at 35 s, not at 20 s.
    CancelInvoke("OnHide");
    Invoke("OnHide", timeout, [this] { OnHide(); });
}

void LoadingController::OnHide() {
    if (objLoadingPanel) objLoadingPanel->SetActive(false);
}

LoadingController* CreateLoadingOverlay(engine::World& world, engine::GameObject* parent) {
    using namespace engine;
    using L = LoadingLayout;
    GameObject* canvas = ui::CreateCanvas(world, "LoadingCanvas", L::sortingOrder);
    if (parent) canvas->SetParent(parent, false);
    GameObject* panel = world.CreateObject("LoadingPanel", canvas);
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->Stretch();
    panelRect->bleed = true;
    ui_style::Panel(panel, L::dim, 0);  // takes every press while shown
    // The frame must stay the panel's first child and the icon the frame's first child, because
    // Awake's fallback finds the icon by those positions.
    GameObject* frame =
        ui::CreateElement(world, "Frame", panel, {0.5f, 0.5f}, {0, 0}, L::frameSize);
    ui_style::Panel(frame, ui_style::kBarBack, L::frameRadius);
    GameObject* icon =
        ui::CreateElement(world, "Spinner", frame, {0.5f, 0.5f}, {0, 0}, L::iconSize);
    ui_style::Label(icon, ui_style::Icon(L::spinnerGlyph), L::iconFont, ui_style::kTextLight,
                    Text::Font::Icons);
    panel->SetActive(false);
    auto* controller = canvas->AddComponent<LoadingController>();
    controller->objLoadingPanel = panel;
    controller->objLoadingIcon = icon;
    return controller;
}

}  // namespace tessel
