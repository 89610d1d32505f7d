/*
 * Assembles the map behind the home screen: a camera, a row of buildings on round islands, the
 * cube spawner, the browse buttons and progress bar on the home interface, and the upgrade screen
 * on its own canvas. BuildMapBuildings does this in one pass, calling the small builders and
 * keeping what they make in the manager's fields. If the loader table cannot be read the row is
 * empty, but the rest is still built. The spawner and the manager have to exist before the upgrade
 * screen, which is wired to both.
 */
#include "economy/map_buildings_scene.h"

#include <fmt/format.h>

#include "economy/cube_spawner.h"
#include "economy/map_building_data.h"
#include "economy/map_building_loader.h"
#include "economy/map_building_manager.h"
#include "economy/map_layout.h"
#include "economy/upgrade_manager.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

namespace L = map_layout;
using namespace engine;

// Makes a new material on each call, so recolouring one object does not affect another.
MaterialPtr Plain(const char* name, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    return m;
}

// Returns the records of the table, or an empty list if it cannot be loaded or parsed. Either way
// the cause is logged first and the consequence after it, and the caller needs no error path
// because its loop simply has nothing to do.
std::vector<MapLoaderRecord> ReadLoaders(World& world) {
    std::string text, error;
    const std::string source = std::string(kMapLoadersAsset) + ".json";
    if (!world.assets().LoadText(kMapLoadersAsset, text, error)) {
        // The loader may fail without giving a reason, so a message naming the file is put in its
        // place.
        Debug::LogError(error.empty() ? source + ": missing or unreadable" : error);
        Debug::LogError("Map buildings are not shown");
        return {};
    }
    MapLoadersParse parsed = ParseMapLoaders(text, source);
    if (!parsed.loaders) {
        // The parser can report several errors at once; all are logged, so they can be corrected
        // together.
        for (const std::string& e : parsed.errors) Debug::LogError(e);
        Debug::LogError("Map buildings are not shown");
        return {};
    }
    return *parsed.loaders;
}

void BuildCamera(World& world) {
    GameObject* go = world.CreateObject("Main Camera");
    go->tag = "MainCamera";
    go->SetLocalEulerAngles(L::kCameraEuler);
    // The position is worked back from the point to look at: the forward axis is turned by the
    // camera's angles, then followed backwards for the full distance. With a 14 degree tilt and a
    // distance of 60 this puts the camera at about y 16.3 and z -58.2, and kCameraLookAt stays in
    // the centre if the angle changes.
    const glm::vec3 forward = EulerToQuat(L::kCameraEuler) * glm::vec3(0.0f, 0.0f, 1.0f);
    go->SetLocalPosition(L::kCameraLookAt - forward * L::kCameraDistance);
    auto* camera = go->AddComponent<Camera>();
    camera->orthographicSize = L::kCameraSize;
    camera->backgroundColor = L::kSky;
}

// The island is a child of the loader's object, so it takes its place in the row from there and
// needs only local offsets.
void BuildPlinth(World& world, GameObject* loader) {
    GameObject* plinth = world.CreateObject("Plinth", loader);
    GameObject* grass = world.CreateObject("Grass", plinth);
    grass->SetLocalPosition({0.0f, -L::kPlinthHeight, 0.0f});
    // The x and z scales are the diameter, 6 * 2 = 12.
    grass->SetLocalScale({L::kPlinthRadius * 2, L::kPlinthHeight, L::kPlinthRadius * 2});
    auto* g = grass->AddComponent<MeshRenderer>();
    g->mesh = "cylinder";
    g->material = Plain("MapGrass", L::kGrass);
    GameObject* earth = world.CreateObject("Earth", plinth);
    earth->SetLocalPosition({0.0f, -L::kPlinthHeight * 2.6f, 0.0f});
    earth->SetLocalScale(
        {L::kPlinthRadius * 1.8f, L::kPlinthHeight * 1.6f, L::kPlinthRadius * 1.8f});
    auto* e = earth->AddComponent<MeshRenderer>();
    e->mesh = "cone";
    e->material = Plain("MapEarth", L::kEarth);
    // The cone is turned upside down, and its centre ends up at the same height as that of the
    // grass, 0.6 below the loader's origin.
    earth->SetLocalEulerAngles({180.0f, 0.0f, 0.0f});
    earth->SetLocalPosition({0.0f, -L::kPlinthHeight, 0.0f});
}

// Registers the cube template, then makes the spawner with its pool on the same object and both
// effects as its children.
CubeSpawner* BuildCubeSpawner(World& world) {
    RegisterMapCubeTemplate(world);
    GameObject* go = world.CreateObject("CubeSpawner");
    go->SetLocalPosition(L::kCubeSpawnerPosition);
    go->AddComponent<ObjectPool>();
    auto effect = [&world, go](const char* name, const char* preset, glm::vec4 color) {
        GameObject* fx = world.CreateObject(name, go);
        auto* p = fx->AddComponent<ParticleEffect>();
        p->preset = preset;
        p->color = color;
        // The effects start switched off, so nothing plays while the scene is being built.
        fx->SetActive(false);
    };
    effect("FxFullElement", "clear_burst", {1.0f, 0.9f, 0.5f, 1.0f});
    effect("FxFullMap", "win_confetti", {1.0f, 1.0f, 1.0f, 1.0f});
    auto* spawner = go->AddComponent<CubeSpawner>();
    int i = 0;
    // One material per colour, named MapCube0 to MapCube5 in the order of the table.
    for (const glm::vec4& c : L::kCubeColors)
        spawner->colorMaterials.push_back(Plain(fmt::format("MapCube{}", i++).c_str(), c));
    return spawner;
}

Text* AddLabel(World& world, GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, std::string text, float fontSize) {
    GameObject* go = ui::CreateElement(world, name, parent, anchor, pos, size);
    Text* t = ui_style::Label(go, std::move(text), fontSize, ui_style::kTextLight);
    t->outlineColor = {0.10f, 0.08f, 0.25f, 0.9f};
    return t;
}

// The name, the bar and the percentage; moved to whichever screen shows.
GameObject* BuildProgress(World& world, GameObject* parent, MapBuildingManager* manager) {
    GameObject* info =
        ui::CreateElement(world, "MapProgress", parent, {0.5f, L::kInfoY}, {0, 0}, L::kInfoSize);
    // The bar sits 50 left of centre to leave room for the percentage. Its right edge is at -50 +
    // 220 = 170, which is also where the 160 wide label centred on 250 begins.
    GameObject* bar = ui::CreateElement(world, "Bar", info, {0.5f, 0.5f}, {-50, 0}, L::kBarSize);
    // Half the height as the radius gives round ends. The bar is display only, so it is kept from
    // taking pointer events.
    ui_style::Panel(bar, ui_style::kBarBack, L::kBarSize.y * 0.5f)->raycastTarget = false;
    GameObject* fill = world.CreateObject("Fill", bar);
    // The fill is inset by 6 on each side, so its radius is (46 - 12) / 2 = 17 to keep the ends
    // parallel to those of the bar.
    fill->AddComponent<RectTransform>()->Stretch(6, 6, 6, 6);
    Image* img = ui_style::Panel(fill, ui_style::kBarFill, (L::kBarSize.y - 12) * 0.5f);
    // A filled image is cut off at fillAmount, so progress can change without resizing the
    // rectangle.
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.0f;
    img->raycastTarget = false;
    manager->imageMapProgress = img;
    manager->textMapPercentProgress =
        AddLabel(world, info, "TextPercent", {0.5f, 0.5f}, {L::kBarSize.x * 0.5f + 30, 0},
                 {160, 60}, "0%", L::kPercentSize);
    return info;
}

// The horizontal place is a fraction of the parent's width, so the caller can mirror the two
// buttons with x and 1 - x, here 0.225 and 0.775.
GameObject* BrowseButton(World& world, GameObject* parent, const char* name, float x,
                         unsigned icon) {
    Button* b = ui_style::MakeButton(world, parent, name, {x, L::kBrowseY}, {0, 0}, L::kBrowseSize,
                                     ui_style::kButtonBlue, "", 0);
    // The arrow is a glyph of the icon font on a child stretched over the button.
    GameObject* label = world.CreateObject("Icon", b->gameObject());
    label->AddComponent<RectTransform>()->Stretch();
    ui_style::Label(label, ui_style::Icon(icon), 64, ui_style::kTextLight, Text::Font::Icons);
    return b->gameObject();
}

// Fills in the manager's upgrade screen fields, so the manager must already exist; the progress
// bar is not made here, only the holder it can be moved to.
void BuildUpgradeScreen(World& world, MapBuildingManager* manager, CubeSpawner* spawner) {
    GameObject* canvas = ui::CreateCanvas(world, "MapCanvas");
    GameObject* screen = world.CreateObject("UpgradeScreen", canvas);
    screen->AddComponent<RectTransform>()->Stretch();
    manager->upgradeCanvasGroup = screen->AddComponent<CanvasGroup>();
    // The button is the screen's first child.
    Button* button =
        ui_style::MakeButton(world, screen, "ButtonUpgrade", {0.5f, L::kButtonY}, {0, 0},
                             L::kButtonSize, ui_style::kButtonOrange, "Hold to build", 64);
    auto* upgrade = screen->AddComponent<UpgradeManager>();
    upgrade->cubeSpawner = spawner;
    upgrade->mapBuildingManager = manager;
    // Building goes on while the button is held, so press and release are handled separately
    // instead of as one click. The handlers keep a plain pointer to the upgrade manager, which
    // sits on the button's parent.
    button->onPointerDown = [upgrade] { upgrade->OnButtonDownUpgrade(); };
    button->onPointerUp = [upgrade] { upgrade->OnButtonUpUpgrade(); };
    manager->textMapNameUpgradeScreen =
        AddLabel(world, screen, "TextMapName", {0.5f, 1.0f}, {0, L::kUpgradeTitleY}, {1000, 120},
                 "", L::kUpgradeTitleSize);
    manager->goUpgradeInfoHolder =
        ui::CreateElement(world, "Info", screen, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretching the holder over the screen makes anchors inside it fractions of the whole screen,
    // as in the home screen's holder.
    manager->goUpgradeInfoHolder->GetComponent<RectTransform>()->Stretch();
    manager->upgradeInfoY = L::kUpgradeInfoY;

    GameObject* amount =
        ui::CreateElement(world, "HexaAmount", screen, {0.5f, L::kAmountY}, {0, 0}, L::kAmountSize);
    ui_style::Panel(amount, ui_style::kBarBack, L::kAmountSize.y * 0.5f)->raycastTarget = false;
    GameObject* icon = ui::CreateElement(world, "Icon", amount, {0.22f, 0.5f}, {0, 0}, {90, 90});
    ui_style::Label(icon, ui_style::Icon(0xF1B2), 64, ui_style::kBarFill, Text::Font::Icons);
    upgrade->textHexaAmount =
        AddLabel(world, amount, "TextHexaAmount", {0.6f, 0.5f}, {0, 0}, {260, 100}, "0", 64);
}

}  // namespace

// Without a home interface its holder, labels, bar and browse buttons are skipped and those
// manager fields stay null, but the upgrade screen is still built. The manager is returned even
// when the row has no buildings.
MapBuildingManager* BuildMapBuildings(World& world, GameObject* homeInterface) {
    // Components are added first and have their fields filled in afterwards, so the wiring is kept
    // inside this scope.
    World::Construction scope(world);
    BuildCamera(world);
    if (homeInterface) {
        if (GameObject* back = homeInterface->Find("Background")) back->SetActive(false);
    }
    GameObject* row = world.CreateObject("MapBuildings");
    std::vector<MapBuildingLoader*> loaders;
    for (const MapLoaderRecord& r : ReadLoaders(world)) {
        GameObject* go = world.CreateObject(r.name, row);
        // The spacing is negative and negated here, so buildings run towards positive x: index 0
        // stands at the origin, index 1 at 100 and index 2 at 200.
        go->SetLocalPosition(
            {-MapBuildingManager::spacingIndexPositionX * static_cast<float>(r.index), 0.0f, 0.0f});
        BuildPlinth(world, go);
        auto* loader = go->AddComponent<MapBuildingLoader>();
        loader->index = r.index;
        loader->startNode = r.startNode;
        loader->sumHexa = r.sumHexa;
        loader->mapName = r.mapName;
        loaders.push_back(loader);
    }
    CubeSpawner* spawner = BuildCubeSpawner(world);
    // The manager is added last so that everything it reaches when it wakes is in place.
    auto* manager = row->AddComponent<MapBuildingManager>();
    manager->mapBuildingLoaders = std::move(loaders);
    if (homeInterface) {
        manager->mainCanvasGroup = homeInterface->GetComponent<CanvasGroup>();
        // A canvas group already on the home interface is reused, so the object does not get a
        // second one.
        if (!manager->mainCanvasGroup)
            manager->mainCanvasGroup = homeInterface->AddComponent<CanvasGroup>();
        manager->goMainInfoHolder = world.CreateObject("MapInfo", homeInterface);
        manager->goMainInfoHolder->AddComponent<RectTransform>()->Stretch();
        manager->mainInfoY = L::kInfoY;
        manager->goButtonPrevious =
            BrowseButton(world, manager->goMainInfoHolder, "ButtonPrevious", L::kBrowseX, 0xF053);
        manager->goButtonNext = BrowseButton(world, manager->goMainInfoHolder, "ButtonNext",
                                             1.0f - L::kBrowseX, 0xF054);
        // The listeners hold the manager by plain pointer, so the buttons must not be used after
        // it is gone.
        manager->goButtonPrevious->GetComponent<Button>()->AddListener(
            [manager] { manager->OnPreviousMap(); });
        manager->goButtonNext->GetComponent<Button>()->AddListener(
            [manager] { manager->OnNextMap(); });
        // The name shares the bar's anchor height and is raised by 64 units to stand above it.
        manager->textMapName = AddLabel(world, manager->goMainInfoHolder, "TextMapName",
                                        {0.5f, L::kInfoY}, {0, 64}, {800, 80}, "", L::kNameSize);
        manager->goMapInfo = BuildProgress(world, manager->goMainInfoHolder, manager);
    }
    BuildUpgradeScreen(world, manager, spawner);
    return manager;
}

}  // namespace tessel
