#include "shell/game_service_controller.h"

#include <cstdint>
#include <memory>
#include <string>

#include "data/analytics_event.h"
#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/world.h"
#include "platform/frame_rate.h"
#include "platform/remote_config_service.h"
#include "platform/vibration.h"
#include "shell/loading_controller.h"
#include "shell/low_memory_trigger.h"
#include "ui/sound_manager.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// The world the "GameService" template belongs to. Cleared when the template goes with its world
// (the token lives in the registered builder) or when the service object goes at teardown.
engine::World* templateWorld = nullptr;
uint64_t templateGeneration = 0;

struct TemplateToken {
    explicit TemplateToken(engine::World* w) : world(w), generation(++templateGeneration) {}
    ~TemplateToken() {
        // A newer registration (of this world or another) owns the pointer now.
        if (generation == templateGeneration && templateWorld == world) templateWorld = nullptr;
    }
    engine::World* world;
    uint64_t generation;
};

// The service canvas, in layout units of the 1080 x 1920 reference canvas.
struct ServiceLayout {
    static constexpr int sortingOrder = 50;
    static constexpr float bannerHeight = 150;  // the ad layer sets it again when a banner shows
    static constexpr glm::vec4 bannerColor{0.09f, 0.07f, 0.20f, 0.96f};
    static constexpr glm::vec2 closeSize{64, 64};
    static constexpr glm::vec2 closeOffset{-44, 0};  // from the backdrop's top-right corner
    static constexpr float closeFont = 36;
    static constexpr unsigned closeGlyph = 0xF00D;  // Font Awesome "times"
    // A quiet close: it must not shine above the dimming of an open popup.
    static constexpr glm::vec4 closeColor{0.22f, 0.20f, 0.30f, 0.95f};
    static constexpr glm::vec4 closeGlyphColor{0.72f, 0.70f, 0.80f, 1.0f};
    // The placeholder that stands in for the ad: a framed slot with an "Ad" tag and a line.
    static constexpr float slotInset = 16;
    static constexpr glm::vec4 slotColor{1.0f, 1.0f, 1.0f, 0.06f};
    static constexpr glm::vec4 slotOutline{1.0f, 1.0f, 1.0f, 0.16f};
    static constexpr glm::vec2 tagPos{70, 0};
    static constexpr glm::vec2 tagSize{84, 52};
    static constexpr glm::vec4 tagColor{1.0f, 0.80f, 0.25f, 1.0f};
    static constexpr glm::vec4 tagText{0.16f, 0.12f, 0.05f, 1.0f};
    static constexpr float tagFont = 34;
    static constexpr glm::vec2 lineSize{700, 60};
    static constexpr float lineFont = 34;
    static constexpr glm::vec4 lineColor{0.62f, 0.60f, 0.72f, 1.0f};
};

constexpr int kTargetFrameRate = 60;

engine::GameObject* BuildGameService(engine::World& world, engine::GameObject* parent) {
    using namespace engine;
    using L = ServiceLayout;
    GameObject* root = world.CreateObject("GameService", parent);
    auto* service = root->AddComponent<GameServiceController>();
    GameConfigLoadResult config = LoadGameConfig(world.assets());
    for (const auto& error : config.errors) Debug::LogError(error);
    service->gameConfig = config.config;
    root->AddComponent<LowMemoryTrigger>();

    GameObject* canvas = ui::CreateCanvas(world, "ServiceCanvas", L::sortingOrder);
    canvas->SetParent(root, false);
    canvas->AddComponent<CanvasApplySoundClick>();
    GameObject* banner = world.CreateObject("BannerBG", canvas);
    auto* bannerRect = banner->AddComponent<RectTransform>();
    bannerRect->anchorMin = {0, 0};
    bannerRect->anchorMax = {1, 0};
    bannerRect->pivot = {0.5f, 0};
    bannerRect->sizeDelta = {0, L::bannerHeight};
    bannerRect->bleed = true;  // the bar runs under the whole window, the banner in its middle
    ui_style::Panel(banner, L::bannerColor, 0);
    GameObject* slot = world.CreateObject("AdSlot", banner);
    slot->AddComponent<RectTransform>()->Stretch(L::slotInset, L::slotInset, L::slotInset,
                                                 L::slotInset);
    Image* frame = ui_style::Panel(slot, L::slotColor, 18);
    frame->outlineWidth = 3;
    frame->outlineColor = L::slotOutline;
    frame->raycastTarget = false;
    GameObject* tag = ui::CreateElement(world, "TagAd", slot, {0, 0.5f}, L::tagPos, L::tagSize);
    ui_style::Panel(tag, L::tagColor, 10)->raycastTarget = false;
    GameObject* tagLabel = world.CreateObject("Label", tag);
    tagLabel->AddComponent<RectTransform>()->Stretch();
    ui_style::Label(tagLabel, "Ad", L::tagFont, L::tagText);
    GameObject* line = ui::CreateElement(world, "TxtAd", slot, {0.5f, 0.5f}, {0, 0}, L::lineSize);
    ui_style::Label(line, "Advertisement", L::lineFont, L::lineColor, Text::Font::Regular);
    Button* close = ui_style::MakeButton(world, banner, "ButtonCloseBanner", {1, 1}, L::closeOffset,
                                         L::closeSize, L::closeColor, "");
    GameObject* glyph = world.CreateObject("Icon", close->gameObject());
    glyph->AddComponent<RectTransform>()->Stretch();
    ui_style::Label(glyph, ui_style::Icon(L::closeGlyph), L::closeFont, L::closeGlyphColor,
                    Text::Font::Icons);
    close->AddListener([service] { service->OnCloseBannerTapped(); });
    banner->SetActive(false);
    service->goBannerBG = banner;
    service->rectBannerBG = bannerRect;

    if (world.HasTemplate("Popups/PopupRemoveAds")) {
        if (GameObject* popup = world.Instantiate("Popups/PopupRemoveAds", canvas)) {
            popup->SetActive(false);
            service->goPopupRemoveAds = popup;
        }
    }
    CreateLoadingOverlay(world, root);
    return root;
}

// Reaching the host may make the service object from its template, as reaching the object does.
AdHost* FindServiceHost() {
    return GameServiceController::instance.Get();
}

RemoteConfigController* LiveServiceConfig() {
    GameServiceController* service = GameServiceController::instance.Peek();
    return service ? service->configController() : nullptr;
}

}  // namespace

GameServiceController* GameServiceInstance::Get() const {
    if (live_ || !templateWorld || !templateWorld->HasTemplate("GameService")) return live_;
    engine::GameObject* go = templateWorld->Instantiate("GameService");
    // Awake recorded it, unless the template made something else.
    return live_ ? live_ : (go ? go->GetComponent<GameServiceController>() : nullptr);
}

GameServiceController::GameServiceController() = default;
GameServiceController::~GameServiceController() = default;

void GameServiceController::Awake() {
    // A second service object is left alone; the game only ever makes one.
    if (!instance.live_) instance.live_ = this;
    SetRemoteConfigSource(&LiveServiceConfig);
    AdHost::find = &FindServiceHost;
    gameObject()->DontDestroyOnLoad();
    level = UserData::level;
    engine::Operations::Register("GameServiceController.OnCloseBannerTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnCloseBannerTapped();
                                     return std::string();
                                 });
}

void GameServiceController::Start() {
    FrameRateSettings::SetVSyncCount(0);
    FrameRateSettings::SetTargetFrameRate(kTargetFrameRate);
    UserData::userSession += 1;
    if (!configController_) {
        if (remoteServiceFactory) {
            remoteService_ = remoteServiceFactory(world());
        } else {
            HttpRemoteConfigOptions options;
            options.url = buildSettings.remoteConfigUrl;
            remoteService_ =
                std::make_unique<HttpRemoteConfigService>(options, world().mainQueue());
        }
        configController_ = std::make_unique<RemoteConfigController>(
            &gameConfig.remoteConfig, nullptr,
            RemoteConfigPlatform{remoteService_.get(), &push_, &world().mainQueue()});
    }
    Vibration::Init();
}

void GameServiceController::OnDestroy() {
    engine::Operations::Unregister(this);
    if (instance.live_ == this) {
        instance.live_ = nullptr;
        // The service goes only with its world; none may be made while that world tears down.
        if (templateWorld == &world()) templateWorld = nullptr;
    }
}

void GameServiceController::OnCloseBannerTapped() {
    if (goPopupRemoveAds) goPopupRemoveAds->SetActive(true);
    AnalyticsEvent::LogEvent("bg_banner_close_tapped");
}

void GameServiceController::SetConfigController(
    std::unique_ptr<RemoteConfigController> controller) {
    configController_ = std::move(controller);
}

void RegisterGameServiceTemplate(engine::World& world) {
    auto token = std::make_shared<TemplateToken>(&world);
    templateWorld = &world;
    AdHost::find = &FindServiceHost;
    world.RegisterTemplate("GameService", [token](engine::World& w, engine::GameObject* parent) {
        return BuildGameService(w, parent);
    });
}

}  // namespace tessel
