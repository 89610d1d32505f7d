/*
 * Builds the long-lived objects of the ad layer and lets a driver choose how the next ad ends. The
 * service object carries MaxManager, which receives the network settings, and ADBridge, which
 * points at that MaxManager; the loading popup and the ad and debugger screens follow in the same
 * world. ScriptAds goes the other way at run time, from the bridge's static instance through its
 * manager to the live network.
 */
#include "services/ad_services.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_bridge.h"
#include "services/ad_screen.h"
#include "services/max_manager.h"
#include "services/popup_video_loading.h"
#include "ui/animation_popup.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

constexpr int kAdCanvasSortingOrder = 900;
constexpr glm::vec2 kLoadingCardSize{820.0f, 420.0f};

}  // namespace

engine::GameObject* CreateVideoLoadingPopup(engine::World& world) {
    using namespace engine;
    World::Construction scope(world);
    GameObject* canvas = ui::CreateCanvas(world, "AdCanvas", kAdCanvasSortingOrder);
    canvas->DontDestroyOnLoad();

    GameObject* root = world.CreateObject("PopupVideoLoading", canvas);
    root->AddComponent<RectTransform>()->Stretch();
    auto* loading = root->AddComponent<PopupVideoLoading>();

    GameObject* panel = world.CreateObject("LoadingPanel", root);
    panel->AddComponent<RectTransform>()->Stretch();
    auto* animation = panel->AddComponent<AnimationPopup>();
    animation->animationType = PopupAnimationType::scale;

    animation->background = popup_builder::AddBackdrop(world, panel);

    GameObject* card = popup_builder::AddPanel(world, panel, "Content", {0.5f, 0.5f}, {0, 0},
                                               kLoadingCardSize, ui_style::kPanel, 40)
                           ->gameObject();
    animation->content = card->GetComponent<RectTransform>();

    GameObject* title = world.CreateObject("TxtTitle", card);
    title->AddComponent<RectTransform>()->Stretch(40, 40, 40, 40);
    // The label starts with the component's own loadingText, so the component has to be added to
    // the root before this point.
    loading->txtTitle = ui_style::Label(title, loading->loadingText, 56, ui_style::kTextDark);
    loading->loadingPanel = panel;
    // Just the panel is switched off. The root with PopupVideoLoading on it stays active, and the
    // component reaches the hidden panel through loadingPanel.
    panel->SetActive(false);
    return canvas;
}

engine::GameObject* CreateAdServices(engine::World& world, const AdNetworkSettings& sdk,
                                     std::string applicationId) {
    engine::GameObject* service = nullptr;
    {
        engine::World::Construction scope(world);
        service = world.CreateObject("AdService");
        service->DontDestroyOnLoad();
        auto* max = service->AddComponent<MaxManager>();
        // MaxManager::Awake copies the unit ids out of sdkSettings and builds the network from
        // them, so the settings must be in place before Awake runs.
        max->sdkSettings = sdk;
        auto* bridge = service->AddComponent<ADBridge>();
        bridge->maxAds = max;
        bridge->applicationId = std::move(applicationId);
    }
    CreateVideoLoadingPopup(world);
    AdScreen::Create(world);
    MediationDebuggerScreen::Create(world);
    return service;
}

// The outcome text is parsed first, so a misspelt `next` is reported even when no ad service
// exists.
std::string ScriptAds(bool fill, const std::string& next) {
    AdOutcome outcome;
    if (!ParseAdOutcome(next, outcome)) {
        return "next must be one of \"complete\", \"close_early\", \"fail\", \"no_fill\"";
    }
    ADBridge* bridge = ADBridge::instance;
    // A missing bridge, a bridge without a manager and a manager without a network all end as null
    // here and give the same error text.
    AdNetwork* network = bridge && bridge->maxAds ? bridge->maxAds->sdk() : nullptr;
    if (!network) return "the ad service is not running";
    network->ScriptNext(fill, outcome);
    return "";
}

}  // namespace tessel
