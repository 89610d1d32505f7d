#include "shell/home_ui.h"

#include <fmt/format.h>

#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "economy/heart_image.h"
#include "economy/map_buildings_scene.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/analytics_event.h"
#include "services/internet_checker.h"
#include "services/rate_popup.h"
#include "shell/game_service_controller.h"
#include "shell/scene_index.h"
#include "shell/sound_manager.h"
#include "shell/ui_style.h"

namespace tessel {

void HomeUI::Awake() {
    instance = this;
    engine::Operations::Register("HomeUI.OnPlayTapped", this, [this](const engine::OperationArgs&) {
        OnPlayTapped();
        return std::string();
    });
}

void HomeUI::OnDestroy() {
    engine::Operations::Unregister(this);
    if (instance == this) instance = nullptr;
}

void HomeUI::Start() {
    Refresh();
    CheckShowPopupRate();
}

void HomeUI::CheckShowPopupRate() {
    RemoteConfigController* config = CurrentRemoteConfig();
    int levelShowRate = config ? config->levelShowRate : 2;
    if (UserData::isUserRateSubmitted || popupRateShowed || !goPopupRate) return;
    if (GameServiceController::level != levelShowRate + 1) return;
    goPopupRate->SetActive(true);
    popupRateShowed = true;
}

void HomeUI::Refresh() {
    if (textLevel) textLevel->text = fmt::format("Level {}", static_cast<int>(UserData::level));
    if (textHearts) textHearts->text = fmt::format("{}", static_cast<int>(UserData::heart));
    if (textCoins) textCoins->text = fmt::format("{}", static_cast<int>(UserData::coin));
}

void HomeUI::OnPlayTapped() {
    AnalyticsEvent::LogEvent("home_play_tapped", "level_name", GameServiceController::level);
    // Without a connection (when required) the checker shows its own notice.
    if (internetChecker && !internetChecker->IsCheckInternetAvailable()) return;
    // A life is spent only when a level is left or retried without a win, not here.
    if (UserData::heart > 0 || UserData::heartTimeUnlimit != 0) {
        world().LoadScene(SceneIndex::gameplay);
    } else if (HeartImage* hearts = HeartImage::instance; hearts && hearts->goPopupFillHeart) {
        hearts->goPopupFillHeart->SetActive(true);
    } else if (textNotice) {
        textNotice->text = "No lives left. A new life comes every 30 minutes.";
    }
}

void BuildHomeScene(engine::World& world) {
    using namespace engine;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    canvas->AddComponent<CanvasApplySoundClick>();
    ui_style::Background(world, canvas, ui_style::kSplashTop, ui_style::kSplashBottom);
    auto* home = canvas->AddComponent<HomeUI>();

    GameObject* top = ui::CreateElement(world, "TopBar", canvas, {0.5f, 1.0f}, {0, -110}, {1000, 120});
    GameObject* hearts = ui::CreateElement(world, "Hearts", top, {0.25f, 0.5f}, {0, 0}, {300, 100});
    ui_style::Panel(hearts, ui_style::kBarBack, 50);
    GameObject* heartIcon = ui::CreateElement(world, "Icon", hearts, {0.2f, 0.5f}, {0, 0}, {80, 80});
    ui_style::Label(heartIcon, ui_style::Icon(0xF004), 64, ui_style::kButtonRed, Text::Font::Icons);
    GameObject* heartText = ui::CreateElement(world, "Text", hearts, {0.62f, 0.5f}, {0, 0}, {180, 90});
    home->textHearts = ui_style::Label(heartText, "5", 56, ui_style::kTextLight);
    GameObject* coins = ui::CreateElement(world, "Coins", top, {0.75f, 0.5f}, {0, 0}, {300, 100});
    ui_style::Panel(coins, ui_style::kBarBack, 50);
    GameObject* coinIcon = ui::CreateElement(world, "Icon", coins, {0.2f, 0.5f}, {0, 0}, {80, 80});
    ui_style::Label(coinIcon, ui_style::Icon(0xF111), 60, ui_style::kBarFill, Text::Font::Icons);
    GameObject* coinText = ui::CreateElement(world, "Text", coins, {0.62f, 0.5f}, {0, 0}, {180, 90});
    home->textCoins = ui_style::Label(coinText, "0", 56, ui_style::kTextLight);

    GameObject* title = ui::CreateElement(world, "Title", canvas, {0.5f, 0.7f}, {0, 0}, {900, 200});
    ui_style::Label(title, "Tessel", 150, ui_style::kTextLight);
    GameObject* level = ui::CreateElement(world, "TextLevel", canvas, {0.5f, 0.5f}, {0, 0}, {900, 120});
    home->textLevel = ui_style::Label(level, "Level 1", 90, ui_style::kTextLight);

    Button* play = ui_style::MakeButton(world, canvas, "ButtonPlay", {0.5f, 0.3f}, {0, 0}, {560, 170},
                                        ui_style::kButtonGreen, "Play", 80);
    play->AddListener([home] { home->OnPlayTapped(); });

    GameObject* notice = ui::CreateElement(world, "Notice", canvas, {0.5f, 0.18f}, {0, 0}, {980, 100});
    home->textNotice = ui_style::Label(notice, "", 40, ui_style::kTextSoft, Text::Font::Regular);

    home->internetChecker = CreateInternetChecker(world, canvas);
    RatePopup* rate = CreateRatePopup(world, canvas);
    home->goPopupRate = rate ? rate->gameObject() : nullptr;

    // The row of buildings behind the home screen, and the upgrade screen that stands in for it
    // while awarded tiles are spent.
    BuildMapBuildings(world, canvas);
}

}  // namespace tessel
