/*
 * Builds the splash screen and runs its loading bar. BuildSplashScene lays out the title, tagline
 * and bar, then hands the bar's fill image to a SceneLoading object. That object waits a moment
 * after Start, tweens the fill from empty to full, and loads the home scene when the tween
 * completes. The bar is timed and measures no real progress: 0.2 s of delay plus 3 s of filling,
 * so home is requested after about 3.2 s.
 */
#include "shell/scene_loading.h"

#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/social_sdk_controller.h"
#include "ui/scene_index.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

// The splash screen, in layout units of the 1080 x 1920 reference canvas.
struct SplashLayout {
    static constexpr float startDelay = 0.2f;    // seconds before the bar starts
    static constexpr float fillDuration = 3.0f;  // seconds for the bar to fill
    static constexpr glm::vec2 titleAnchor{0.5f, 0.62f};
    static constexpr glm::vec2 titleSize{900, 260};
    static constexpr float titleFont = 190;
    static constexpr glm::vec2 taglineAnchor{0.5f, 0.53f};
    static constexpr glm::vec2 taglineSize{900, 80};
    static constexpr float taglineFont = 46;
    static constexpr glm::vec2 barAnchor{0.5f, 0.22f};
    static constexpr glm::vec2 barSize{720, 56};
    static constexpr float barRadius = 28;
    // Leaves a 6-unit rim inside the 720 x 56 bar on every side; the fill radius is smaller by the
    // same 6 (28 - 6 = 22), which keeps the corners concentric.
    static constexpr glm::vec2 fillSize{708, 44};
    static constexpr float fillRadius = 22;
    static constexpr glm::vec2 loadingAnchor{0.5f, 0.17f};
    static constexpr glm::vec2 loadingSize{720, 60};
    static constexpr float loadingFont = 36;
};

}  // namespace

void SceneLoading::Start() {
    Invoke("StartLoading", SplashLayout::startDelay, [this] { StartLoading(); });
}

void SceneLoading::StartLoading() {
    // The scene change hangs on this image's tween, so imageLoading has to be set before the start
    // delay runs out.
    if (!imageLoading) return;
    // Clears a tween already running on the image, so a repeated call does not leave two driving
    // the same fill.
    world().tweens().KillTarget(imageLoading);
    engine::DOFillAmount(imageLoading, 1.0f, SplashLayout::fillDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { world().LoadScene(SceneIndex::home); });
}

void BuildSplashScene(engine::World& world) {
    using namespace engine;
    using L = SplashLayout;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    ui_style::Background(world, canvas, ui_style::kSplashTop, ui_style::kSplashBottom);

    GameObject* title =
        ui::CreateElement(world, "Title", canvas, L::titleAnchor, {0, 0}, L::titleSize);
    ui_style::Label(title, "Tessel", L::titleFont, ui_style::kTextLight);
    GameObject* tagline =
        ui::CreateElement(world, "Tagline", canvas, L::taglineAnchor, {0, 0}, L::taglineSize);
    ui_style::Label(tagline, "Sort the stacks. Clear the board.", L::taglineFont,
                    ui_style::kTextSoft, Text::Font::Regular);

    GameObject* barBack =
        ui::CreateElement(world, "LoadingBar", canvas, L::barAnchor, {0, 0}, L::barSize);
    ui_style::Panel(barBack, ui_style::kBarBack, L::barRadius);
    GameObject* fill = ui::CreateElement(world, "Fill", barBack, {0.5f, 0.5f}, {0, 0}, L::fillSize);
    Image* fillImage = ui_style::Panel(fill, ui_style::kBarFill, L::fillRadius);
    // Filled mode makes fillAmount decide how much of the image is drawn; 0 here is the tween's
    // starting point.
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    GameObject* loading =
        ui::CreateElement(world, "TextLoading", canvas, L::loadingAnchor, {0, 0}, L::loadingSize);
    ui_style::Label(loading, "Loading...", L::loadingFont, ui_style::kTextSoft,
                    Text::Font::Regular);

    GameObject* loader = world.CreateObject("SceneLoading");
    loader->AddComponent<SceneLoading>()->imageLoading = fillImage;
    CreateSocialSdkController(world);
}

}  // namespace tessel
