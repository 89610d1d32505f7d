#include "play/gameplay_scene.h"

#include <memory>

#include "board/bottom_cell.h"
#include "board/camera_resize.h"
#include "board/fx_spawner.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/level_end_animation.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/gameplay_layout.h"
#include "play/ui_manager.h"
#include "supply/difficult_spawn_config.h"
#include "supply/next_cell_spawner.h"
#include "supply/tile_palette.h"

namespace tessel {
namespace {

namespace L = gameplay_layout;

engine::MaterialPtr PlainMaterial(const char* name, glm::vec4 color) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    return m;
}

engine::GameObject* BuildBottomCell(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("BottomCell", parent);
    root->layer = engine::Physics::NameToLayer("BottomCell");
    root->tag = "BottomCell";
    auto* cell = root->AddComponent<BottomCell>();
    auto* volume = root->AddComponent<engine::Collider>();
    volume->shape = engine::Collider::Shape::Hexagon;
    volume->size = {L::kSlotRadius, L::kSlotHeight, L::kSlotRadius};
    volume->isTrigger = true;

    engine::GameObject* view = world.CreateObject("CellView", root);
    auto* plate = view->AddComponent<engine::MeshRenderer>();
    plate->mesh = "slot_plate";
    plate->castShadow = false;
    if (auto* spawner = NextCellSpawner::instance; spawner && spawner->matBottomCell) {
        plate->material = spawner->matBottomCell;
    } else {
        plate->material = MakeSlotMaterials().normal;
    }

    engine::GameObject* lock = world.CreateObject("LockView", root);
    lock->SetLocalPosition({0.0f, L::kLockIconY, 0.0f});
    auto* icon = lock->AddComponent<engine::SpriteRenderer>();
    icon->sprite = "lock";
    icon->size = L::kLockIconSize;
    lock->SetActive(false);

    cell->meshRenderer = plate;
    cell->cellView = view;
    cell->goLockView = lock;
    return root;
}

engine::GameObject* BuildHexaCellColumn(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("HexaCellColumn", parent);
    auto* column = root->AddComponent<HexaCellColumn>();
    auto* box = root->AddComponent<engine::Collider>();
    box->shape = engine::Collider::Shape::Box;
    box->size = L::kStackColliderSize;
    column->boxCollider = box;
    return root;
}

engine::GameObject* BuildHexaCell(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("HexaCell", parent);
    auto* tile = root->AddComponent<HexaCell>();
    auto* body = root->AddComponent<engine::MeshRenderer>();
    body->mesh = "hexa_tile";
    tile->meshRenderer = body;
    auto face = [&world, root](const char* name, float y, bool down) {
        engine::GameObject* go = world.CreateObject(name, root);
        go->SetLocalPosition({0.0f, y, 0.0f});
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->size = L::kTileFaceSize;
        sprite->flipFace = down;
        return sprite;
    };
    tile->spriteRendererTop = face("Top", L::kTileFaceOffset, false);
    tile->spriteRendererBottom = face("Bottom", -L::kTileFaceOffset, true);
    return root;
}

engine::World::TemplateBuilder Effect(const char* name, const char* preset, bool screenSpace) {
    return [name, preset, screenSpace](engine::World& world, engine::GameObject* parent) {
        engine::GameObject* root = world.CreateObject(name, parent);
        auto* effect = root->AddComponent<engine::ParticleEffect>();
        effect->preset = preset;
        effect->screenSpace = screenSpace;
        return root;
    };
}

engine::Text* AddText(engine::World& world, const char* name, engine::GameObject* parent,
                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float fontSize,
                      glm::vec4 color) {
    engine::GameObject* go = engine::ui::CreateElement(world, name, parent, anchor, pos, size);
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->outlineColor = L::kTextOutline;
    return text;
}

engine::GameObject* AddPanel(engine::World& world, const char* name, engine::GameObject* parent,
                             glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                             float radius) {
    engine::GameObject* go = engine::ui::CreateElement(world, name, parent, anchor, pos, size);
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = radius;
    return go;
}

}  // namespace

void RegisterGameplayTemplates(engine::World& world) {
    world.RegisterTemplate("Gameplay/BottomCell", BuildBottomCell);
    world.RegisterTemplate("Gameplay/HexaCellColumn", BuildHexaCellColumn);
    world.RegisterTemplate("Gameplay/HexaCell", BuildHexaCell);
    world.RegisterTemplate("Gameplay/FX/StarTrail", Effect("StarTrail", "star_trail", true));
    world.RegisterTemplate("Gameplay/FX/ClearBurst", Effect("ClearBurst", "clear_burst", false));
    world.RegisterTemplate("Gameplay/FX/HammerStrike",
                           Effect("HammerStrike", "hammer_strike", false));
    world.RegisterTemplate("Gameplay/FX/ClearSweep", Effect("ClearSweep", "clear_sweep", false));
}

void BuildGameplayScene(engine::World& world) {
    engine::World::Construction scope(world);

    // Board camera first: its screen fitting runs before the level start widens it.
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->SetLocalEulerAngles(L::kCameraEuler);
    const glm::vec3 forward = engine::EulerToQuat(L::kCameraEuler) * glm::vec3(0.0f, 0.0f, 1.0f);
    cameraObject->SetLocalPosition(L::kCameraLookAt - forward * L::kCameraDistance);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = L::kCameraSize;
    camera->backgroundColor = L::kBackground;
    cameraObject->AddComponent<CameraResize>();

    world.CreateObject("CameraTemp")->AddComponent<CameraTemp>();

    engine::GameObject* plane = world.CreateObject("Plane");
    plane->layer = engine::Physics::NameToLayer("Plane");
    plane->SetLocalPosition({0.0f, -L::kPlaneSize.y / 2.0f, 0.0f});
    auto* surface = plane->AddComponent<engine::Collider>();
    surface->size = L::kPlaneSize;
    auto* ground = plane->AddComponent<engine::MeshRenderer>();
    ground->mesh = "plane";
    ground->castShadow = false;
    ground->material = PlainMaterial("ground", L::kPlaneColor);

    engine::GameObject* poolObject = world.CreateObject("PoolObjects");
    auto* pool = poolObject->AddComponent<engine::ObjectPool>();

    // Gameplay canvas: level title, goal bar, and the end-of-level popups.
    engine::GameObject* canvas = engine::ui::CreateCanvas(world, "Canvas");
    canvas->GetComponent<engine::Canvas>()->referenceResolution = L::kReference;
    auto* ui = canvas->AddComponent<UIManager>();
    const glm::vec2 top{0.5f, 1.0f};
    ui->textLevelMain = AddText(world, "TextLevel", canvas, top, L::kLevelTitlePos,
                                L::kLevelTitleSize, 56.0f, L::kTextColor);
    engine::GameObject* bar = AddPanel(world, "GoalBar", canvas, top, L::kGoalBarPos,
                                       L::kGoalBarSize, L::kBarColor, L::kGoalBarSize.y / 2.0f);
    auto* goal = bar->AddComponent<GoalProcess>();
    engine::GameObject* marker =
        AddPanel(world, "Marker", bar, {0.5f, 0.5f}, {-GoalProcess::xBound, 0.0f},
                 L::kGoalMarkerSize, L::kMarkerColor, 8.0f);
    goal->rectTransformValue = marker->GetComponent<engine::RectTransform>();
    goal->textCount = AddText(world, "TextCount", canvas, top, L::kGoalCountPos, L::kGoalCountSize,
                              44.0f, L::kTextColor);

    engine::GameObject* startPanel =
        AddPanel(world, "StartGoalPanel", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 420.0f},
                 L::kPopupColor, 40.0f);
    ui->textLevelStartGoal = AddText(world, "TextLevel", startPanel, {0.5f, 0.5f}, {0.0f, 90.0f},
                                     {600.0f, 80.0f}, 60.0f, L::kPopupText);
    ui->textStartGoalHexa = AddText(world, "TextGoal", startPanel, {0.5f, 0.5f}, {0.0f, -60.0f},
                                    {600.0f, 90.0f}, 72.0f, L::kPopupText);
    ui->goStartGoalPanel = startPanel;
    startPanel->SetActive(false);

    engine::GameObject* popupWin = AddPanel(world, "PopupWin", canvas, {0.5f, 0.5f}, {0.0f, 0.0f},
                                            L::kPopupSize, L::kPopupColor, 48.0f);
    ui->textLevelWin = AddText(world, "TextLevel", popupWin, {0.5f, 0.5f}, {0.0f, 300.0f},
                               {700.0f, 90.0f}, 64.0f, L::kPopupText);
    goal->textWinHexa = AddText(world, "TextGoal", popupWin, {0.5f, 0.5f}, {0.0f, 120.0f},
                                {700.0f, 90.0f}, 72.0f, L::kPopupText);
    popupWin->SetActive(false);

    engine::GameObject* popupLose = AddPanel(world, "PopupLose", canvas, {0.5f, 0.5f}, {0.0f, 0.0f},
                                             L::kPopupSize, L::kPopupColor, 48.0f);
    goal->textLoseHexa = AddText(world, "TextGoal", popupLose, {0.5f, 0.5f}, {0.0f, 120.0f},
                                 {700.0f, 90.0f}, 72.0f, L::kPopupText);
    ui->goPopupLose = popupLose;
    popupLose->SetActive(false);

    engine::GameObject* controllerObject = world.CreateObject("MapController");
    auto* controller = controllerObject->AddComponent<MapController>();
    controller->goalProcess = goal;
    controller->uiManager = ui;
    controller->m_camera = camera;

    engine::GameObject* fxObject = world.CreateObject("FXSpawner");
    auto* fx = fxObject->AddComponent<FXSpawner>();
    engine::GameObject* fxHolder = world.CreateObject("FX", fxObject);
    fx->fxStarTrail = {"Gameplay/FX/StarTrail", canvas};
    fx->fxClearBurst = {"Gameplay/FX/ClearBurst", fxHolder};
    fx->fxHammer = {"Gameplay/FX/HammerStrike", fxHolder};
    fx->fxClearSweep = {"Gameplay/FX/ClearSweep", fxHolder};

    engine::GameObject* generatorObject = world.CreateObject("MapGenerator");
    auto* generator = generatorObject->AddComponent<MapGenerator>();
    generator->cellHolder = world.CreateObject("CellHolder", generatorObject);

    engine::GameObject* spawnerObject = world.CreateObject("NextCellSpawner");
    spawnerObject->SetLocalPosition(L::kTrayPosition);
    auto* spawner = spawnerObject->AddComponent<NextCellSpawner>();
    spawnerObject->AddComponent<DifficultSpawnConfig>();
    const SlotMaterials slots = MakeSlotMaterials();
    spawner->mapGenerator = generator;
    spawner->m_camera = camera;
    spawner->skinSprites = FaceSprites(TileVisualSet1());
    spawner->skinSpritesVer2 = FaceSprites(TileVisualSet2());
    spawner->colorMaterials = MakeTileMaterials(TileVisualSet1());
    spawner->colorMaterialsVer2 = MakeTileMaterials(TileVisualSet2());
    spawner->matBottomCell = slots.normal;
    spawner->matBottomCellSelected = slots.selected;
    spawner->matBottomCellLocked = slots.locked;
    spawner->tilePool = pool;

    auto* ending = world.CreateObject("LevelEndAnimation")->AddComponent<LevelEndAnimation>();
    ending->mapHolder = generatorObject;
    ending->goPopupWin = popupWin;
    ending->goPoolObjects = poolObject;
}

void RegisterGameplayScene(engine::World& world) {
    RegisterGameplayTemplates(world);
    world.RegisterScene(kGameplaySceneIndex, BuildGameplayScene);
}

}  // namespace tessel
