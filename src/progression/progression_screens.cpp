/*
 * Shows the leaderboard or the season pass on a canvas of their own and registers the operations
 * that open and hide them. The component lives on an object that survives scene loads, while the
 * canvas belongs to the current scene, so it is looked up by name on each use and built when
 * absent. Showing a screen first hides everything on the canvas, then turns on the backdrop and
 * the popup, which is built once for each canvas and reused.
 */
#include "progression/progression_screens.h"

#include <string>

#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progression/popup_rank.h"
#include "progression/ui_season_scene.h"
#include "shell/ui_style.h"

namespace tessel {
namespace {

constexpr const char* kCanvas = "ProgressionCanvas";
constexpr int kSortingOrder = 40;  // above the home screen, below system notices

}  // namespace

void ProgressionScreens::Awake() {
    auto reg = [this](const char* name, std::function<void()> fn) {
        // Registered with this component as the owner, so that OnDestroy can remove all four at
        // once; the callbacks hold its pointer and must not outlive it.
        engine::Operations::Register(name, this, [fn](const engine::OperationArgs&) {
            fn();
            return std::string();
        });
    };
    reg("PopupRank.Show", [this] { ShowRank(); });
    reg("PopupRank.Hide", [this] { HideAll(); });
    reg("UISeasonScene.Show", [this] { ShowSeason(); });
    reg("UISeasonScene.Hide", [this] { HideAll(); });
}

void ProgressionScreens::OnDestroy() { engine::Operations::Unregister(this); }

engine::GameObject* ProgressionScreens::Canvas() {
    // The canvas belongs to the scene that is showing, so it goes with it.
    if (engine::GameObject* c = world().FindObject(kCanvas)) return c;
    engine::GameObject* canvas = engine::ui::CreateCanvas(world(), kCanvas, kSortingOrder);
    engine::GameObject* back = world().CreateObject("Backdrop", canvas);
    // Stretched over the whole canvas, so the home screen doesn't show around a popup.
    back->AddComponent<engine::RectTransform>()->Stretch();
    ui_style::Panel(back, ui_style::kSplashBottom, 0);
    back->SetActive(false);
    return canvas;
}

engine::GameObject* ProgressionScreens::ShowRank() {
    engine::GameObject* canvas = Canvas();
    // Must come before the backdrop is turned on, because HideAll turns that off too. It also
    // makes a leaderboard that is already open go inactive and active again, which builds its
    // table anew.
    HideAll();
    canvas->Find("Backdrop")->SetActive(true);
    engine::GameObject* rank = canvas->Find("PopupRank");
    if (!rank) return BuildPopupRank(world(), canvas);
    rank->SetActive(true);
    return rank;
}

engine::GameObject* ProgressionScreens::ShowSeason() {
    engine::GameObject* canvas = Canvas();
    HideAll();
    canvas->Find("Backdrop")->SetActive(true);
    engine::GameObject* season = canvas->Find("PopupSeasonPass");
    // A season pass built just now and one found on the canvas both go through the activation
    // below.
    if (!season) season = BuildSeasonPass(world(), canvas);
    season->SetActive(true);
    return season;
}

void ProgressionScreens::HideAll() {
    // Looks the canvas up without creating it, so hiding before anything was shown does nothing.
    engine::GameObject* canvas = world().FindObject(kCanvas);
    if (!canvas) return;
    // The canvas stays; with nothing shown on it, it draws and takes nothing.
    for (engine::GameObject* child : canvas->children()) child->SetActive(false);
}

void CreateProgressionScreens(engine::World& world) {
    engine::GameObject* go = world.CreateObject("ProgressionScreens");
    go->DontDestroyOnLoad();
    go->AddComponent<ProgressionScreens>();
}

}  // namespace tessel
