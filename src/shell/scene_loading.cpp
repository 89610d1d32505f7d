#include "shell/scene_loading.h"

#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/scene_index.h"
#include "shell/ui_style.h"

namespace tessel {

void SceneLoading::Start() {
    Invoke("StartLoading", 0.2f, [this] { StartLoading(); });
}

void SceneLoading::StartLoading() {
    if (!imageLoading) return;
    world().tweens().KillTarget(imageLoading);
    engine::DOFillAmount(imageLoading, 1.0f, 3.0f).SetEase(engine::Ease::Linear).OnComplete([this] {
        world().LoadScene(SceneIndex::home);
    });
}

void BuildSplashScene(engine::World& world) {
    using namespace engine;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    ui_style::Background(world, canvas, ui_style::kSplashTop, ui_style::kSplashBottom);

    GameObject* title = ui::CreateElement(world, "Title", canvas, {0.5f, 0.62f}, {0, 0}, {900, 260});
    ui_style::Label(title, "Tessel", 190, ui_style::kTextLight);
    GameObject* tagline = ui::CreateElement(world, "Tagline", canvas, {0.5f, 0.53f}, {0, 0}, {900, 80});
    ui_style::Label(tagline, "Sort the stacks. Clear the board.", 46, ui_style::kTextSoft, Text::Font::Regular);

    GameObject* barBack = ui::CreateElement(world, "LoadingBar", canvas, {0.5f, 0.22f}, {0, 0}, {720, 56});
    ui_style::Panel(barBack, ui_style::kBarBack, 28);
    GameObject* fill = ui::CreateElement(world, "Fill", barBack, {0.5f, 0.5f}, {0, 0}, {708, 44});
    Image* fillImage = ui_style::Panel(fill, ui_style::kBarFill, 22);
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0;

    GameObject* loader = world.CreateObject("SceneLoading");
    loader->AddComponent<SceneLoading>()->imageLoading = fillImage;
}

}  // namespace tessel
