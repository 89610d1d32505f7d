/*
 * Builds the gameplay scene in code: small builder functions assemble slots, stacks, tiles,
 * obstacles and effects, and one larger function lays out the scene's fixed objects and wires them
 * together. The builders are registered with the world under "Gameplay/..." paths and run when
 * such a path is instantiated; the scene function is registered under the scene index and runs
 * when that scene is loaded. Within the scene the order counts: camera, board parts and tray come
 * before the screen, and the references that point into the screen are filled in last, once it
 * exists.
 */
#include "play/gameplay_scene.h"

#include <memory>

#include "board/ad_slot_unlock.h"
#include "board/bottom_cell.h"
#include "board/camera_resize.h"
#include "board/difficult_spawn_config.h"
#include "board/fx_spawner.h"
#include "board/gift_hexa.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/level_end_animation.h"
#include "board/level_obstacles.h"
#include "board/lock_cell.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "board/star_flight.h"
#include "boosters/board_boosters.h"
#include "boosters/win_streak_power.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/render_components.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/board_framing.h"
#include "play/gameplay_layout.h"
#include "play/gameplay_screen.h"
#include "play/ui_manager.h"
#include "supply/tile_palette.h"

namespace tessel {
namespace {

namespace L = gameplay_layout;

// Makes a new material on each call, so a caller can change gloss or emission afterwards, as the
// hammer does, without altering another part of the same colour.
engine::MaterialPtr PlainMaterial(const char* name, glm::vec4 color) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    return m;
}

// The root carries the slot logic and the pick volume; the plate, the lock and the target ring are
// children that give it its looks. The cell receives pointers to them, so these must be set before
// anything tries to show a locked or targeted slot.
engine::GameObject* BuildBottomCell(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("BottomCell", parent);
    root->layer = engine::Physics::NameToLayer("BottomCell");
    root->tag = "BottomCell";
    auto* cell = root->AddComponent<BottomCell>();
    auto* volume = root->AddComponent<engine::Collider>();
    // The hexagon lets the volumes of neighbouring slots meet along their edges. The scene test
    // casts rays straight down between neighbours and expects a hit at each sample, so a smaller
    // radius or another shape can open a strip where a released stack finds no slot.
    volume->shape = engine::Collider::Shape::Hexagon;
    volume->size = {L::kSlotRadius, L::kSlotHeight, L::kSlotRadius};
    volume->isTrigger = true;

    engine::GameObject* view = world.CreateObject("CellView", root);
    auto* plate = view->AddComponent<engine::MeshRenderer>();
    plate->mesh = "slot_plate";
    plate->castShadow = false;
    // The spawner's material is preferred, so slots share the one the scene gave it. Without a
    // spawner, or before its material is set, a default one is made instead, which keeps the
    // template usable in a world where the scene was not built. The pointer is tested first
    // because the second check reads through it.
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
    // A video opens the slot: say so on it.
    engine::GameObject* mark = world.CreateObject("AdMark", lock);
    mark->SetLocalPosition(L::kAdMarkOffset);
    auto* text = mark->AddComponent<engine::TextMesh>();
    text->text = "AD";
    text->size = L::kAdMarkSize;
    text->color = L::kAdMarkColor;
    // The AD mark is a child of the lock, so it is hidden and shown together with it. A fresh slot
    // starts unlocked and untargeted.
    lock->SetActive(false);

    engine::GameObject* ring = world.CreateObject("TargetRing", root);
    ring->SetLocalPosition({0.0f, L::kTargetRingY, 0.0f});
    auto* glow = ring->AddComponent<engine::SpriteRenderer>();
    glow->sprite = "target_ring";
    glow->size = {L::kTargetRingSize, L::kTargetRingSize};
    glow->color = L::kTargetRingColor;
    ring->SetActive(false);

    cell->meshRenderer = plate;
    cell->cellView = view;
    cell->goTargetRing = ring;
    cell->goLockView = lock;
    return root;
}

// A new stack holds no tiles: it is just the column logic and a box to pick it by. The column
// keeps a pointer to that box, so the size set here is a starting value it can still reach later.
engine::GameObject* BuildHexaCellColumn(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("HexaCellColumn", parent);
    auto* column = root->AddComponent<HexaCellColumn>();
    auto* box = root->AddComponent<engine::Collider>();
    box->shape = engine::Collider::Shape::Box;
    box->size = L::kStackColliderSize;
    column->boxCollider = box;
    return root;
}

// A tile is one mesh with a decal on either side. Neither a material nor a sprite name is chosen
// here, so whoever instantiates the template has to give the tile its look.
engine::GameObject* BuildHexaCell(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("HexaCell", parent);
    auto* tile = root->AddComponent<HexaCell>();
    auto* body = root->AddComponent<engine::MeshRenderer>();
    body->mesh = "hexa_tile";
    tile->meshRenderer = body;
    // Both decals are built alike and differ in height and direction. With an offset of 0.1, for
    // example, the top one would stand at y = 0.1 and the bottom one at y = -0.1, flipped to face
    // down.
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

// A new object `name` under `parent` carrying an effect of `preset`.
engine::ParticleEffect* AddEffect(engine::World& world, engine::GameObject* parent,
                                  const char* name, const char* preset) {
    auto* effect = world.CreateObject(name, parent)->AddComponent<engine::ParticleEffect>();
    effect->preset = preset;
    return effect;
}

// Returns a builder rather than an object, so that one function can serve several templates. The
// builder keeps the bare `name` and `preset` pointers, not copies of the text, so both must
// outlive the registration; string literals do.
engine::World::TemplateBuilder Effect(const char* name, const char* preset, bool screenSpace) {
    return [name, preset, screenSpace](engine::World& world, engine::GameObject* parent) {
        engine::ParticleEffect* effect = AddEffect(world, parent, name, preset);
        effect->screenSpace = screenSpace;
        return effect->gameObject();
    };
}

// Hands back the renderer instead of the object, because callers go on to adjust gloss, emission
// or shadow; the object is still reachable through gameObject(). Position and scale are local to
// `parent`.
engine::MeshRenderer* Mesh(engine::World& world, engine::GameObject* parent, const char* name,
                           const char* mesh, glm::vec4 color, glm::vec3 position, glm::vec3 scale) {
    engine::GameObject* go = world.CreateObject(name, parent);
    go->SetLocalPosition(position);
    go->SetLocalScale(scale);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = PlainMaterial(name, color);
    return renderer;
}

// An upright cylinder of `width` and `length` centred on `centre`, turned to lie along x when
// `lying`.
engine::MeshRenderer* Rod(engine::World& world, engine::GameObject* parent, const char* name,
                          glm::vec4 color, glm::vec3 centre, float width, float length,
                          bool lying) {
    // The mesh has its origin at its base, so the object is shifted by half the length to centre
    // it. For a length of 2 around the origin, an upright rod starts at y = -1 and ends at y = 1;
    // a lying one starts at x = 1 and ends at x = -1 after the turn. The length goes into the y
    // scale in both cases, as scaling applies along the mesh's own axes.
    engine::MeshRenderer* rod = Mesh(world, parent, name, "cylinder", color,
                                     lying ? centre + glm::vec3(length / 2.0f, 0.0f, 0.0f)
                                           : centre - glm::vec3(0.0f, length / 2.0f, 0.0f),
                                     {width, length, width});
    // The mesh runs up from its base; turned a quarter about z it runs from +x towards -x.
    if (lying) rod->gameObject()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    return rod;
}

// The hammer hangs over the stack, swings back and comes down as the strike lands (1.2 s),
// then bounces back off the stack a little.
engine::GameObject* BuildHammer(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("Hammer", parent);
    // The swing turns this pivot, which sits at the lower end of the handle, and leaves the root
    // untouched. The root's own transform stays free for whoever places the hammer over a stack.
    engine::GameObject* pivot = world.CreateObject("Pivot", root);
    pivot->SetLocalPosition({0.0f, L::kHammerHover, 0.0f});
    const float handleTop = L::kHammerHandleLength;
    Rod(world, pivot, "Handle", L::kHammerHandle, {0.0f, handleTop / 2.0f, 0.0f},
        L::kHammerHandleWidth, L::kHammerHandleLength, false);
    Rod(world, pivot, "Grip", L::kHammerGrip, {0.0f, L::kHammerGripLength / 2.0f + 0.05f, 0.0f},
        L::kHammerGripWidth, L::kHammerGripLength, false);
    Mesh(world, pivot, "Collar", "box", L::kHammerFace,
         {0.0f, handleTop - L::kHammerHeadWidth / 2.0f, 0.0f}, L::kHammerCollarSize);

    // Drum, faces and shine hang from their own object at the top of the handle, so the shudder at
    // the end can scale the head without stretching the handle.
    engine::GameObject* head = world.CreateObject("Head", pivot);
    head->SetLocalPosition({0.0f, handleTop, 0.0f});
    engine::MeshRenderer* drum = Rod(world, head, "Drum", L::kHammerHead, glm::vec3(0.0f),
                                     L::kHammerHeadWidth, L::kHammerHeadLength, true);
    drum->material->floats["_Glossiness"] = L::kHammerMetalGloss;
    for (int side : {-1, 1}) {
        // Places each cap so that its outer end stands 0.02 beyond the drum: the centre is at half
        // the drum length minus half the cap length plus 0.02, and half a cap further out gives
        // half the drum length plus 0.02. Flush ends would lie in the same plane and flicker.
        const float x = static_cast<float>(side) *
                        (L::kHammerHeadLength / 2.0f - L::kHammerFaceLength / 2.0f + 0.02f);
        engine::MeshRenderer* face =
            Rod(world, head, side < 0 ? "FaceLeft" : "FaceRight", L::kHammerFace, {x, 0.0f, 0.0f},
                L::kHammerFaceWidth, L::kHammerFaceLength, true);
        face->material->floats["_Glossiness"] = L::kHammerMetalGloss;
    }
    engine::MeshRenderer* shine =
        Mesh(world, head, "Shine", "box", L::kHammerShine,
             {0.0f, L::kHammerHeadWidth / 2.0f - 0.01f, -L::kHammerHeadWidth * 0.18f},
             L::kHammerShineSize);
    shine->material->emission = 0.8f;
    shine->castShadow = false;

    // The starting pose must be set before the first tween is created, so that the backswing
    // begins from here.
    pivot->SetLocalEulerAngles({0.0f, 0.0f, -20.0f});
    // The tweens start with the build, so an instantiated hammer plays its strike at once. The
    // pivot's four turns follow one another without overlap: backswing from 0 to 0.8 s, a pause
    // until 0.9 s, the blow until 1.2 s, the recoil until 1.3 s and the settling until 1.45 s.
    // Changing one delay or duration means shifting the later ones, or two tweens will drive the
    // same rotation.
    engine::DOLocalRotate(pivot, {0.0f, 0.0f, -L::kHammerRaise}, 0.8f)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true);
    engine::DOLocalRotate(pivot, {0.0f, 0.0f, L::kHammerBlow}, 0.3f)
        .SetDelay(0.9f)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true);
    // The weight of the blow: it bounces back off the stack and the head shudders.
    engine::DOLocalRotate(pivot, {0.0f, 0.0f, L::kHammerBlow - L::kHammerRecoil}, 0.1f)
        .SetDelay(1.2f)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true);
    engine::DOLocalRotate(pivot, {0.0f, 0.0f, L::kHammerBlow}, 0.15f)
        .SetDelay(1.3f)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true);
    // Starts at the moment of impact and ends at 1.45 s together with the settling. The head gets
    // wider and deeper while it gets flatter, since the y amount has the opposite sign.
    engine::DOPunchScale(head, {0.18f, -0.12f, 0.18f}, 0.25f, 6).SetDelay(1.2f).SetUpdate(true);
    return root;
}

// The cost label gets its size and colour here but no text; the lock holds the pointer through
// which the number can be written. The break effect is a child of the lock and shares its
// position.
engine::GameObject* BuildLockCell(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("LockCell", parent);
    auto* lock = root->AddComponent<LockCell>();
    engine::GameObject* icon = world.CreateObject("Chain", root);
    icon->SetLocalPosition({0.0f, L::kChainLockIconY, 0.0f});
    auto* sprite = icon->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "lock";
    sprite->color = L::kChainColor;
    sprite->size = L::kChainLockIconSize;
    engine::GameObject* cost = world.CreateObject("TextCost", root);
    cost->SetLocalPosition(L::kChainCostOffset);
    auto* text = cost->AddComponent<engine::TextMesh>();
    text->size = L::kChainCostSize;
    text->color = L::kChainCostColor;
    lock->textCost = text;
    lock->brokeFx = AddEffect(world, root, "BrokeFx", "lock_break");
    return root;
}

// The gift itself has no visible body. Its look is made of steps, which are a template of their
// own, so this root only carries the logic and the break effect.
engine::GameObject* BuildGiftHexa(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("GiftHexa", parent);
    auto* gift = root->AddComponent<GiftHexa>();
    gift->brokeFx = AddEffect(world, root, "BrokeFx", "lock_break");
    return root;
}

engine::GameObject* BuildGiftStep(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* step = world.CreateObject("Step", parent);
    Mesh(world, step, "Body", "hexa_tile", L::kGiftCrate, glm::vec3(0.0f), L::kGiftStepScale);
    // Beside the body rather than on it, so the picture keeps its own colour; a lower step's
    // picture is hidden under the step above.
    engine::GameObject* icon = world.CreateObject("Icon", step);
    // The body is scaled in height, so the level of its top face scales too, while the icon is
    // unscaled and has to follow by calculation. With an offset of 0.1 and a height scale of 2,
    // the icon would sit at 0.21; the extra 0.01 keeps it from lying in the same plane as the
    // face.
    icon->SetLocalPosition({0.0f, L::kTileFaceOffset * L::kGiftStepScale.y + 0.01f, 0.0f});
    auto* sprite = icon->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "gift";
    sprite->size = L::kGiftIconSize;
    sprite->color = L::kGiftCrateIcon;
    return step;
}

// The animation component draws through the star sprite and is given one colour for each skin
// name, so the names here are lookup keys that must match the ones asked for at run time. The
// power component then gets the animation.
engine::GameObject* BuildWinStreakPower(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("WinStreakPower", parent);
    auto* volume = root->AddComponent<engine::Collider>();
    volume->size = L::kWinStreakVolume;
    Mesh(world, root, "Base", "cylinder", L::kWinStreakBase, {0.0f, -0.3f, 0.0f},
         L::kWinStreakBaseSize);
    auto* look = root->AddComponent<SkeletonAnimation>();
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "symbol_star";
    sprite->size = L::kWinStreakSize;
    look->renderer = sprite;
    look->skinColors = {{"skin1", L::kSkin1}, {"skin2", L::kSkin2}, {"skin3", L::kSkin3}};
    auto* power = root->AddComponent<WinStreakPower>();
    power->skeletonAnimation = look;
    return root;
}

}  // namespace

// Stores the builders and creates no objects yet. The paths are plain strings that other code
// repeats, such as the effect paths handed to the FX spawner below, so renaming one here means
// renaming it there as well.
void RegisterGameplayTemplates(engine::World& world) {
    world.RegisterTemplate("Gameplay/BottomCell", BuildBottomCell);
    world.RegisterTemplate("Gameplay/HexaCellColumn", BuildHexaCellColumn);
    world.RegisterTemplate("Gameplay/HexaCell", BuildHexaCell);
    world.RegisterTemplate("Gameplay/Hammer", BuildHammer);
    world.RegisterTemplate("Gameplay/LockCell", BuildLockCell);
    world.RegisterTemplate("Gameplay/GiftHexa", BuildGiftHexa);
    world.RegisterTemplate("Gameplay/GiftStep", BuildGiftStep);
    world.RegisterTemplate("Gameplay/WinStreakPower", BuildWinStreakPower);
    world.RegisterTemplate(
        "Gameplay/FX/StarTrail", [](engine::World& w, engine::GameObject* parent) {
            // Effect() only yields a builder, so it is called on the spot to get the object, which
            // then receives the flight component. This trail is in screen space, unlike the other
            // effects registered here, and the scene gives it the canvas as its parent.
            engine::GameObject* star = Effect("StarTrail", "star_trail", true)(w, parent);
            star->AddComponent<StarFlight>();
            return star;
        });
    world.RegisterTemplate("Gameplay/FX/ClearBurst", Effect("ClearBurst", "clear_burst", false));
    world.RegisterTemplate("Gameplay/FX/HammerStrike",
                           Effect("HammerStrike", "hammer_strike", false));
    world.RegisterTemplate("Gameplay/FX/ClearSweep", Effect("ClearSweep", "clear_sweep", false));
    world.RegisterTemplate("Gameplay/FX/GiftStep", Effect("GiftStepFx", "gift_step", false));
}

// Creates the fixed objects and connects them by pointer. It puts no slots or tiles on the board:
// those appear when the level starts, on a frame after loading.
void BuildGameplayScene(engine::World& world) {
    // Lives until the function returns, so the complete wiring, including the screen references
    // set at the very end, falls inside the construction scope.
    engine::World::Construction scope(world);

    // Board camera first: its screen fitting runs before the level start widens it.
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->SetLocalEulerAngles(L::kCameraEuler);
    const glm::vec3 forward = engine::EulerToQuat(L::kCameraEuler) * glm::vec3(0.0f, 0.0f, 1.0f);
    // Steps back from the look-at point against the view direction, which keeps that point in the
    // centre of the view. A camera looking straight down at a distance of 10 would end up 10 units
    // above it. Changing the angles therefore moves the camera around the same point.
    cameraObject->SetLocalPosition(L::kCameraLookAt - forward * L::kCameraDistance);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = L::kCameraSize;
    camera->backgroundColor = L::kBackground;
    cameraObject->AddComponent<CameraResize>();

    world.CreateObject("CameraTemp")->AddComponent<CameraTemp>();

    engine::GameObject* plane = world.CreateObject("Plane");
    plane->layer = engine::Physics::NameToLayer("Plane");
    // Lowered by half its thickness, so that the volume's upper side lies at y = 0, the height of
    // the board: a plane 2 units thick is centred at y = -1.
    plane->SetLocalPosition({0.0f, -L::kPlaneSize.y / 2.0f, 0.0f});
    auto* surface = plane->AddComponent<engine::Collider>();
    surface->size = L::kPlaneSize;
    auto* ground = plane->AddComponent<engine::MeshRenderer>();
    ground->mesh = "plane";
    ground->castShadow = false;
    ground->material = PlainMaterial("ground", L::kPlaneColor);

    engine::GameObject* poolObject = world.CreateObject("PoolObjects");
    auto* pool = poolObject->AddComponent<engine::ObjectPool>();

    // The board's controllers come before the screen, so the level has started (or failed to)
    // by the time the screen's own start runs.
    engine::GameObject* controllerObject = world.CreateObject("MapController");
    auto* controller = controllerObject->AddComponent<MapController>();
    // The controller, the tray spawner and the framing all receive this same camera, so picking
    // and framing agree on one view.
    controller->m_camera = camera;
    controller->hammerWinAmount = L::kHammerWinAmount;
    controller->swapWinAmount = L::kSwapWinAmount;
    controller->shuffleWinAmount = L::kShuffleWinAmount;
    controllerObject->AddComponent<BoardBoosters>();
    controllerObject->AddComponent<AdSlotUnlock>();

    engine::GameObject* fxObject = world.CreateObject("FXSpawner");
    auto* fx = fxObject->AddComponent<FXSpawner>();
    engine::GameObject* fxHolder = world.CreateObject("FX", fxObject);
    // Each entry pairs a template path with the object its copies are placed under. The star
    // trail's entry is filled in at the end, because its parent is the canvas.
    fx->fxClearBurst = {"Gameplay/FX/ClearBurst", fxHolder};
    fx->fxHammer = {"Gameplay/FX/HammerStrike", fxHolder};
    fx->fxClearSweep = {"Gameplay/FX/ClearSweep", fxHolder};

    // The win turns this holder; it carries the board builder and with it every slot.
    engine::GameObject* mapHolder = world.CreateObject("MapHolder");
    engine::GameObject* generatorObject = world.CreateObject("MapGenerator", mapHolder);
    auto* generator = generatorObject->AddComponent<MapGenerator>();
    // Sits below the generator, which sits below the map holder, so turning the holder carries the
    // slots along. Slots parented elsewhere would stay behind in the win animation.
    generator->cellHolder = world.CreateObject("CellHolder", generatorObject);
    auto* obstacles = generatorObject->AddComponent<LevelObstacles>();
    // Ice pays coins, the safe a pass key, the thorn bush nothing: each its own picture.
    obstacles->giftLooks = {
        {EnumStateOfBottomCell::Ice,
         {PlainMaterial("gift_ice", L::kGiftIce), "snowflake", L::kGiftIceIcon}},
        {EnumStateOfBottomCell::LockHighRise,
         {PlainMaterial("gift_safe", L::kGiftSafe), "key", L::kGiftSafeIcon}},
        {EnumStateOfBottomCell::Grass,
         {PlainMaterial("gift_thorn", L::kGiftThorn), "leaf", L::kGiftThornIcon}},
    };

    engine::GameObject* spawnerObject = world.CreateObject("NextCellSpawner");
    spawnerObject->SetLocalPosition(L::kTrayPosition);
    auto* spawner = spawnerObject->AddComponent<NextCellSpawner>();
    spawnerObject->AddComponent<DifficultSpawnConfig>();
    const SlotMaterials slots = MakeSlotMaterials();
    spawner->mapGenerator = generator;
    spawner->m_camera = camera;
    // Two complete looks are handed over, each with its sprites and materials taken from the same
    // visual set, so that a tile's face and body match whichever look is in use.
    spawner->skinSprites = FaceSprites(TileVisualSet1());
    spawner->skinSpritesVer2 = FaceSprites(TileVisualSet2());
    spawner->colorMaterials = MakeTileMaterials(TileVisualSet1());
    spawner->colorMaterialsVer2 = MakeTileMaterials(TileVisualSet2());
    spawner->matBottomCell = slots.normal;
    spawner->matBottomCellSelected = slots.selected;
    spawner->matBottomCellLocked = slots.locked;
    spawner->tilePool = pool;

    auto* streak =
        world.CreateObject("WinStreakPowerSpawner")->AddComponent<WinStreakPowerSpawner>();
    streak->position = L::kWinStreakPosition;

    // After the board builder, so the board and the tray are in place when it frames them.
    auto* framing = world.CreateObject("BoardFraming")->AddComponent<BoardFraming>();
    framing->boardCamera = camera;

    auto* ending = world.CreateObject("LevelEndAnimation")->AddComponent<LevelEndAnimation>();
    ending->mapHolder = mapHolder;
    ending->goPoolObjects = poolObject;
    // Built without a parent, so the confetti keeps its place while the map holder turns beneath
    // it.
    ending->fxConfetti = AddEffect(world, nullptr, "WinConfetti", "win_confetti");
    ending->fxConfetti->gameObject()->SetLocalPosition(L::kConfettiPosition);
    ending->fxConfetti->color = L::kConfettiColor;

    // The screen: top bar, goal, boosters and every popup.
    GameplayScreen screen = BuildGameplayScreen(world);
    // These references can only be set now, since the screen is built last. The controller, FX
    // spawner, ending and framing remain incomplete until this block has run.
    controller->goalProcess = screen.goal;
    controller->screen = screen.ui;
    controller->goPopupWinStreakBooster = screen.popupWinStreakBooster;
    fx->fxStarTrail = {"Gameplay/FX/StarTrail", screen.canvas};
    ending->goPopupWin = screen.popupWin;
    // The framing gets the lower edge of the top bar and the booster bar, the two limits between
    // which the board has to fit.
    framing->topBarBottom = screen.topBarBottom;
    framing->boosterBarTop = screen.boosterBar;
}

// The one call a program needs before loading the scene by its index. The builder runs again on
// each load, so a retry gets new objects rather than the old ones reset.
void RegisterGameplayScene(engine::World& world) {
    RegisterGameplayTemplates(world);
    world.RegisterScene(kGameplaySceneIndex, BuildGameplayScene);
}

}  // namespace tessel
