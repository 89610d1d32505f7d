/*
 * Builds and drives two canvases that mirror the ad SDK: the full-screen ad card and the mediation
 * debugger sheet. In both, Create assembles a hidden object tree and stores the widgets in the
 * component, Awake ties the buttons to SDK calls, and Update copies the SDK's current state into
 * the widgets. A press goes to the SDK, and a later Update shows the result. Network() looks the
 * SDK up anew on each use, so neither screen keeps a pointer to it.
 */
#include "services/ad_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// Layout of the ad card, in canvas units.
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.94f};
constexpr glm::vec4 kCard{0.12f, 0.12f, 0.16f, 1.0f};
constexpr glm::vec4 kCreative{0.27f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec2 kCardSize{900.0f, 1400.0f};
// Shared by the close button and the ring, which occupy the same spot; half of it, 60, is the
// corner radius that makes the ring's square panels round.
constexpr glm::vec2 kCloseSize{120.0f, 120.0f};
constexpr glm::vec4 kRing{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 kRingTrack{1.0f, 1.0f, 1.0f, 0.18f};
constexpr float kRingFont = 44.0f;

}  // namespace

// Without a live bridge or its ad manager the result is null, so callers have to check it.
AdNetwork* AdScreen::Network() {
    ADBridge* bridge = ADBridge::instance;
    return bridge && bridge->maxAds ? bridge->maxAds->sdk() : nullptr;
}

void AdScreen::Awake() {
    if (btnClose) {
        btnClose->AddListener([] {
            if (AdNetwork* n = Network()) n->CloseAd();
        });
    }
    if (btnAd) {
        btnAd->AddListener([] {
            if (AdNetwork* n = Network()) n->ClickAd();
        });
    }
}

void AdScreen::Update() {
    Refresh();
}

bool AdScreen::UpdateWanted() const {
    // Hidden, with no ad to show, Refresh leaves it hidden.
    const AdNetwork* network = Network();
    // Updates go on until Refresh has cleaned up after an ad: a shown overlay still has to be
    // hidden, and a nonzero countdownFrom_ still has to be reset for the next ad.
    return (network && network->presentation().visible) || (overlay && overlay->activeSelf()) ||
           countdownFrom_ != 0.0f;
}

void AdScreen::Refresh() {
    AdNetwork* network = Network();
    AdNetwork::Presentation p = network ? network->presentation() : AdNetwork::Presentation{};
    if (overlay && overlay->activeSelf() != p.visible) overlay->SetActive(p.visible);
    if (!p.visible) {
        // A length left over from a longer ad would spoil the next ring: after a 5 second video, a
        // 3 second countdown would start at 3/5 instead of full.
        countdownFrom_ = 0.0f;
        return;
    }
    // The largest value seen serves as the full length, which holds as long as the time left only
    // shrinks while an ad is up.
    countdownFrom_ = std::max(countdownFrom_, p.secondsLeft);
    // Rounded up, so 2.4 seconds left reads 3 and the text changes to its final form only when no
    // time remains.
    int seconds = static_cast<int>(std::ceil(p.secondsLeft));
    bool rewarded = p.format == AdFormat::Rewarded;
    if (txtFormat) txtFormat->text = rewarded ? "Rewarded video" : "Interstitial";
    if (txtCountdown) {
        if (rewarded) {
            txtCountdown->text =
                seconds > 0 ? fmt::format("Reward in {}", seconds) : "Reward earned";
        } else {
            txtCountdown->text =
                seconds > 0 ? fmt::format("Close in {}", seconds) : "You can close the ad";
        }
    }
    if (btnClose) btnClose->interactable = p.closable;
    // Only a cross that works is shown; until then the ring runs down in its place.
    const bool waiting = !p.closable;
    ShowClose(!waiting);
    if (imgCountdownRing) {
        // Switches the parent, not the sweep itself, so the track, the hole and the seconds come
        // and go with it.
        if (engine::GameObject* ring = imgCountdownRing->gameObject()->parent())
            ring->SetActive(waiting);
        // Share of the time left: 1.5 of 3 seconds fills half the ring. The test on countdownFrom_
        // avoids a division by zero when an ad appears with no countdown.
        imgCountdownRing->fillAmount =
            countdownFrom_ > 0.0f ? std::clamp(p.secondsLeft / countdownFrom_, 0.0f, 1.0f) : 0.0f;
    }
    if (txtRingSeconds) txtRingSeconds->text = seconds > 0 ? std::to_string(seconds) : "";
}

// Changes alpha and leaves the button object active. The stored flag starts true, so the first ad
// that has to wait does hide the cross. Showing sets full alpha on the graphics found under the
// button, so a translucent one would come back opaque.
void AdScreen::ShowClose(bool visible) {
    if (!btnClose || visible == closeVisible_) return;
    closeVisible_ = visible;
    std::vector<engine::Graphic*> graphics;
    btnClose->gameObject()->GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) g->color.a = visible ? 1.0f : 0.0f;
}

engine::GameObject* AdScreen::Create(engine::World& world) {
    using namespace engine;
    // Awake binds only the buttons already set, and they are assigned further down than
    // AddComponent, so it has to run after this body is done.
    World::Construction scope(world);
    GameObject* canvas = ui::CreateCanvas(world, "AdScreen", kSortingOrder);
    canvas->DontDestroyOnLoad();
    auto* screen = canvas->AddComponent<AdScreen>();

    // The card hangs under this object, not directly under the canvas, so the component stays
    // active and can keep polling while the card is hidden.
    GameObject* overlay = world.CreateObject("Overlay", canvas);
    auto* overlayRect = overlay->AddComponent<RectTransform>();
    overlayRect->Stretch();
    overlayRect->bleed = true;
    ui_style::Panel(overlay, kShade, 0);  // takes every press while an ad shows
    screen->overlay = overlay;

    GameObject* card = ui::CreateElement(world, "Card", overlay, {0.5f, 0.5f}, {0, 0}, kCardSize);
    ui_style::Panel(card, kCard, 36);

    GameObject* title =
        ui::CreateElement(world, "TxtTitle", card, {0.5f, 1.0f}, {0, -90}, {700, 90});
    ui_style::Label(title, "Advertisement", 64, ui_style::kTextLight);

    GameObject* format =
        ui::CreateElement(world, "TxtFormat", card, {0.5f, 1.0f}, {0, -170}, {700, 60});
    screen->txtFormat = ui_style::Label(format, "", 40, ui_style::kTextSoft, Text::Font::Regular);

    GameObject* creative =
        ui::CreateElement(world, "ButtonAd", card, {0.5f, 0.5f}, {0, 20}, {760, 860});
    ui_style::Panel(creative, kCreative, 24);
    screen->btnAd = creative->AddComponent<Button>();
    GameObject* creativeText = world.CreateObject("Label", creative);
    creativeText->AddComponent<RectTransform>()->Stretch();
    ui_style::Label(creativeText, "Your ad here", 56, ui_style::kTextLight);

    GameObject* countdown =
        ui::CreateElement(world, "TxtCountdown", card, {0.5f, 0.0f}, {0, 110}, {760, 70});
    screen->txtCountdown = ui_style::Label(countdown, "", 48, ui_style::kTextLight);

    screen->btnClose =
        ui_style::MakeButton(world, card, "ButtonClose", {1.0f, 1.0f}, {-80, -80}, kCloseSize,
                             ui_style::kButtonRed, ui_style::Icon(0xf00d), 56);
    // The button text is an icon, so its label needs the icon font. The label is looked up by
    // name, and without a match the font stays as it was.
    if (GameObject* label = screen->btnClose->gameObject()->Find("Label")) {
        if (auto* t = label->GetComponent<Text>()) t->font = Text::Font::Icons;
    }
    GameObject* ring =
        ui::CreateElement(world, "CountdownRing", card, {1.0f, 1.0f}, {-80, -80}, kCloseSize);
    Image* track = ui_style::Panel(ring, kRingTrack, kCloseSize.x / 2.0f);
    track->raycastTarget = false;
    GameObject* sweep = world.CreateObject("Sweep", ring);
    sweep->AddComponent<RectTransform>()->Stretch();
    Image* fill = ui_style::Panel(sweep, kRing, kCloseSize.x / 2.0f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = 2;  // from the top
    fill->fillClockwise = false;
    fill->raycastTarget = false;
    // A disc in the card's colour, 120 - 16 = 104 across, covers the middle and leaves a band 8
    // units wide as the ring.
    GameObject* hole =
        ui::CreateElement(world, "Hole", ring, {0.5f, 0.5f}, {0, 0}, kCloseSize - glm::vec2(16.0f));
    ui_style::Panel(hole, kCard, (kCloseSize.x - 16.0f) / 2.0f)->raycastTarget = false;
    GameObject* secondsText = world.CreateObject("TxtSeconds", hole);
    secondsText->AddComponent<RectTransform>()->Stretch();
    screen->txtRingSeconds = ui_style::Label(secondsText, "", kRingFont, ui_style::kTextLight);
    screen->imgCountdownRing = fill;
    // The ring lies under the close button, which is see-through until it can close.
    ring->SetAsFirstSibling();
    overlay->SetActive(false);
    return canvas;
}

void MediationDebuggerScreen::Awake() {
    if (btnClose) {
        btnClose->AddListener([] {
            if (AdNetwork* n = AdScreen::Network()) n->CloseMediationDebugger();
        });
    }
}

bool MediationDebuggerScreen::UpdateWanted() const {
    const AdNetwork* network = AdScreen::Network();
    // An open panel keeps updates coming after the SDK has closed the debugger, so that Update
    // gets to hide it.
    return (network && network->mediationDebuggerOpen()) || (panel && panel->activeSelf());
}

void MediationDebuggerScreen::Update() {
    AdNetwork* network = AdScreen::Network();
    const bool open = network && network->mediationDebuggerOpen();
    if (panel && panel->activeSelf() != open) panel->SetActive(open);
    if (!open || !txtLines) return;
    std::string text;
    for (const std::string& line : network->MediationDebuggerLines()) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    txtLines->text = text;
}

engine::GameObject* MediationDebuggerScreen::Create(engine::World& world) {
    using namespace engine;
    // As in AdScreen::Create, btnClose is assigned after AddComponent, and Awake must find it set.
    World::Construction scope(world);
    GameObject* canvas = ui::CreateCanvas(world, "MediationDebugger", kSortingOrder);
    canvas->DontDestroyOnLoad();
    auto* screen = canvas->AddComponent<MediationDebuggerScreen>();

    GameObject* panel = world.CreateObject("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    ui_style::Panel(panel, kShade, 0);
    screen->panel = panel;
    GameObject* title =
        ui::CreateElement(world, "TxtTitle", panel, {0.5f, 1.0f}, {0, -200}, {900, 90});
    ui_style::Label(title, "Mediation debugger", 64, ui_style::kTextLight);
    GameObject* lines =
        ui::CreateElement(world, "TxtLines", panel, {0.5f, 0.5f}, {0, 80}, {960, 1100});
    screen->txtLines = ui_style::Label(lines, "", 40, ui_style::kTextSoft, Text::Font::Regular);
    screen->txtLines->align = Text::Align::Left;
    screen->btnClose = ui_style::MakeButton(world, panel, "ButtonClose", {0.5f, 0.0f}, {0, 220},
                                            {480, 140}, ui_style::kButtonRed, "Close", 60);
    panel->SetActive(false);
    return canvas;
}

}  // namespace tessel
