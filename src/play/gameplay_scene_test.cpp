/*
 * Checks the gameplay scene from its single templates up to a won level. The first test
 * instantiates templates in an otherwise empty world; the others load the real scene on a memory
 * store, supply a small level and then advance the world frame by frame. The order is fixed:
 * install the store, register, load, set level and difficulty, step, because the level starts on
 * the first step. The tests reach the board through the static instances that the loaded scene
 * sets up.
 */
#include "play/gameplay_scene.h"

#include <gtest/gtest.h>

#include "board/camera_resize.h"
#include "board/fx_spawner.h"
#include "board/level_end_animation.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/render_components.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

// Registers the templates without loading the scene, so the parts must come out complete from the
// builders alone. The slot's material check also covers the fallback for a world that has no tray
// spawner.
TEST(GameplaySceneTest, TemplatesCarryTheirPartsAndLooks) {
    engine::World world;
    RegisterGameplayTemplates(world);
    engine::GameObject* slot = world.Instantiate("Gameplay/BottomCell");
    ASSERT_NE(slot, nullptr);
    auto* cell = slot->GetComponent<BottomCell>();
    ASSERT_NE(cell, nullptr);
    auto* volume = slot->GetComponent<engine::Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->shape, engine::Collider::Shape::Hexagon);
    EXPECT_EQ(slot->layer, engine::Physics::NameToLayer("BottomCell"));
    EXPECT_EQ(slot->tag, "BottomCell");
    ASSERT_NE(cell->cellView, nullptr);
    EXPECT_EQ(cell->meshRenderer, cell->cellView->GetComponent<engine::MeshRenderer>());
    EXPECT_EQ(cell->meshRenderer->mesh, "slot_plate");
    ASSERT_NE(cell->meshRenderer->activeMaterial(), nullptr);
    ASSERT_NE(cell->goLockView, nullptr);
    EXPECT_FALSE(cell->goLockView->activeSelf());
    EXPECT_EQ(cell->goLockView->GetComponent<engine::SpriteRenderer>()->sprite, "lock");

    engine::GameObject* stack = world.Instantiate("Gameplay/HexaCellColumn");
    auto* column = stack->GetComponent<HexaCellColumn>();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->boxCollider, stack->GetComponent<engine::Collider>());
    EXPECT_EQ(column->boxCollider->shape, engine::Collider::Shape::Box);
    // The builder does not set this field, so the check shows that the column has found its own
    // object by the time Instantiate returns.
    EXPECT_EQ(column->_transform, stack);

    engine::GameObject* tileObject = world.Instantiate("Gameplay/HexaCell");
    auto* tile = tileObject->GetComponent<HexaCell>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->meshRenderer->mesh, "hexa_tile");
    ASSERT_NE(tile->spriteRendererTop, nullptr);
    ASSERT_NE(tile->spriteRendererBottom, nullptr);
    EXPECT_FALSE(tile->spriteRendererTop->flipFace);
    EXPECT_TRUE(tile->spriteRendererBottom->flipFace);

    // A gift step: its body, and a picture of its own beside it (not a face decal of the body,
    // which would lose the picture's colour).
    engine::GameObject* step = world.Instantiate("Gameplay/GiftStep");
    ASSERT_NE(step, nullptr);
    auto* body = step->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mesh, "hexa_tile");
    auto* icon = step->GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    // The step's root must stay free of a mesh too: a picture directly under a meshed object would
    // count as a face decal of that body.
    EXPECT_EQ(icon->gameObject()->parent()->GetComponent<engine::MeshRenderer>(), nullptr);

    for (const char* path : {"Gameplay/FX/StarTrail", "Gameplay/FX/ClearBurst",
                             "Gameplay/FX/HammerStrike", "Gameplay/FX/ClearSweep"}) {
        engine::GameObject* fx = world.Instantiate(path);
        ASSERT_NE(fx, nullptr) << path;
        EXPECT_NE(fx->GetComponent<engine::ParticleEffect>(), nullptr) << path;
    }
}

TEST(GameplaySceneTest, SceneTwoHoldsTheBoardAndStartsTheLevelOnce) {
    MemoryStore store;
    InstallStore(&store);
    engine::World world;
    world.assets().SetRoot(std::string(TESSEL_SOURCE_DIR) + "/assets");
    RegisterGameplayScene(world);
    world.LoadSceneNow(kGameplaySceneIndex);
    // Written as a number on purpose of comparison: changing the scene index constant makes this
    // fail, while comparing with the constant would not.
    ASSERT_EQ(world.activeScene(), 2);

    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->gameObject()->GetComponent<CameraResize>(), nullptr);
    EXPECT_EQ(MapController::instance->m_camera, camera);
    engine::GameObject* plane = world.FindObject("Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->layer, engine::Physics::NameToLayer("Plane"));
    ASSERT_NE(MapGenerator::instance, nullptr);
    EXPECT_EQ(MapGenerator::instance->cellHolder->parent(), MapGenerator::instance->gameObject());
    ASSERT_NE(NextCellSpawner::instance, nullptr);
    EXPECT_NE(NextCellSpawner::instance->difficultSpawnConfig, nullptr);
    EXPECT_NE(NextCellSpawner::instance->tilePool, nullptr);
    EXPECT_EQ(NextCellSpawner::instance->colorMaterials.size(), 8u);
    EXPECT_NE(FXSpawner::instance, nullptr);
    EXPECT_NE(UIManager::instance, nullptr);
    EXPECT_NE(MapController::instance->goalProcess, nullptr);
    // The tray stands below the board.
    EXPECT_LT(NextCellSpawner::instance->gameObject()->position().z,
              MapGenerator::instance->gameObject()->position().z);

    // Level and difficulty have to be set between loading and the first step. Earlier, the
    // instances do not exist; later, the level has already started without them.
    MapGenerator::instance->presetLevelConfig = testing::RectLevel(2, 4);
    NextCellSpawner::instance->difficultSpawnConfig->listDifficultConfigs =
        testing::FixtureDifficulty();
    world.Step(1.0f / 60.0f);
    ASSERT_TRUE(MapGenerator::instance->levelStarted) << MapGenerator::instance->levelError;
    const std::size_t slots = MapController::instance->bottomCells.size();
    EXPECT_EQ(slots, 20u);
    // Half a second of further frames. If the level were started again, the slot count or the
    // number of spawned turns would grow, so 20 slots and one turn show a single start.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    EXPECT_EQ(MapController::instance->bottomCells.size(), slots);
    EXPECT_EQ(NextCellSpawner::instance->spawnedTurn, 1);

    // Everything the board shows is inside the camera's view.
    for (BottomCell* c : MapController::instance->bottomCells) {
        // Projects the middle of the slot, not its outline, so a plate may still touch the screen
        // edge without failing here. The z value is the depth, which must lie beyond the near
        // plane for the slot to be drawn.
        glm::vec3 s = camera->WorldToScreenPoint(c->gameObject()->position());
        EXPECT_GT(s.x, 0);
        EXPECT_LT(s.x, world.screen().width);
        EXPECT_GT(s.y, 0);
        EXPECT_LT(s.y, world.screen().height);
        EXPECT_GT(s.z, camera->nearClip);
    }
    for (HexaCellColumn* c : NextCellSpawner::instance->listCols) {
        glm::vec3 s = camera->WorldToScreenPoint(c->gameObject()->position());
        EXPECT_GT(s.y, 0);
        EXPECT_LT(s.x, world.screen().width);
    }
    world.LoadSceneNow(kGameplaySceneIndex);  // a retry: fresh board
    // No frame has run since the reload, so the new controller has no slots yet; leftovers from
    // the first board would show up here.
    EXPECT_TRUE(MapController::instance->bottomCells.empty());
    InstallStore(nullptr);
}

// The real gameplay scene on a memory store, started on `level` (one frame run).
struct SceneWithLevel {
    // Follows the order the scene needs: the store before the load, the level after it, then one
    // frame to start. It does not check the result, so a test should assert levelStarted itself.
    explicit SceneWithLevel(MapDataLevelConfigSO level) {
        InstallStore(&store);
        world.assets().SetRoot(std::string(TESSEL_SOURCE_DIR) + "/assets");
        RegisterGameplayScene(world);
        world.LoadSceneNow(kGameplaySceneIndex);
        MapGenerator::instance->presetLevelConfig = std::move(level);
        NextCellSpawner::instance->difficultSpawnConfig->listDifficultConfigs =
            testing::FixtureDifficulty();
        world.Step(1.0f / 60.0f);
    }
    ~SceneWithLevel() { InstallStore(nullptr); }
    // Declared before the world, so it is destroyed after it. The destructor's body runs earlier
    // still and takes the store out of use before either member goes.
    MemoryStore store;
    engine::World world;
};

// Wherever a held stack is released between two touching slots, one of them takes it: the
// slots' pick volumes leave no sliver where the release would find nothing and send the stack
// back to the tray.
TEST(GameplaySceneTest, SlotPickVolumesLeaveNoGapBetweenNeighbours) {
    SceneWithLevel scene(testing::RectLevel(2, 4));
    ASSERT_TRUE(MapGenerator::instance->levelStarted) << MapGenerator::instance->levelError;
    engine::World& world = scene.world;
    const int mask = engine::Physics::GetMask("BottomCell");
    int pairs = 0;
    for (BottomCell* a : MapController::instance->bottomCells) {
        for (BottomCell* b : a->nextToCells) {
            ++pairs;
            const glm::vec3 from = a->gameObject()->position();
            const glm::vec3 to = b->gameObject()->position();
            // Takes 41 samples from centre to centre, both ends included. Sample 20 is the
            // midpoint, where the two volumes meet and a gap would be most likely.
            for (int i = 0; i <= 40; ++i) {
                const glm::vec3 p = glm::mix(from, to, static_cast<float>(i) / 40.0f);
                engine::RaycastHit hit;
                // The ray starts 5 units above the sample and points straight down for 20, so it
                // passes through the height of the slots. The mask limits it to the slot layer;
                // otherwise the plane below would count as a hit and hide a gap.
                const bool found = engine::Physics::Raycast(
                    world, {p + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f}}, 20.0f, mask,
                    &hit);
                EXPECT_TRUE(found) << "between (" << a->row << "," << a->col << ") and (" << b->row
                                   << "," << b->col << ") at " << i << "/40";
            }
        }
    }
    // Guards against an empty pass: with no slots or no neighbour lists the loops would check
    // nothing and the test would still succeed. Two slots that list each other count as two pairs.
    EXPECT_GT(pairs, 40);
}

// The average of the slot positions, which stays put when the board turns about its own middle. It
// needs a started level, as an empty board would divide by zero.
glm::vec3 BoardMiddle() {
    glm::vec3 sum(0.0f);
    for (BottomCell* c : MapController::instance->bottomCells) sum += c->gameObject()->position();
    return sum / static_cast<float>(MapController::instance->bottomCells.size());
}

// Follows the win from the call to the popup: 90 frames make 1.5 s, when the popup must still be
// hidden, and 40 more bring it to about 2.2 s, when it must be visible.
TEST(GameplaySceneTest, TheWonBoardSpinsInPlaceUnderConfettiThenThePopupShows) {
    // Rows 0 to 5: the board's middle is well ahead of its holder's origin.
    SceneWithLevel scene(testing::RectLevel(3, 6));
    engine::World& world = scene.world;
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    ASSERT_TRUE(MapGenerator::instance->levelStarted) << MapGenerator::instance->levelError;
    auto* ending = world.FindObject("LevelEndAnimation")->GetComponent<LevelEndAnimation>();
    ASSERT_NE(ending->fxConfetti, nullptr);
    EXPECT_EQ(ending->fxConfetti->preset, "win_confetti");

    const glm::vec3 before = BoardMiddle();
    MapController::instance->screen->OnWin();
    EXPECT_TRUE(ending->fxConfetti->playing);
    // Half way through the turn: the holder has swung by 45 degrees, the board's middle has
    // stayed where it was and the slots around it have moved.
    for (int i = 0; i < 90; ++i) world.Step(1.0f / 60.0f);
    EXPECT_NEAR(ending->mapHolder->localEulerAngles().y, 45.0f, 3.0f);
    const glm::vec3 during = BoardMiddle();
    // The tolerance is tight enough to tell the two pivots apart. If the middle lay 3 units from
    // the holder's origin, a 45 degree turn about that origin would move it by about 2.3 units,
    // far more than 0.05.
    EXPECT_NEAR(during.x, before.x, 0.05f);
    EXPECT_NEAR(during.z, before.z, 0.05f);
    EXPECT_FALSE(ending->goPopupWin->activeSelf());
    for (int i = 0; i < 40; ++i) world.Step(1.0f / 60.0f);
    EXPECT_TRUE(ending->goPopupWin->activeSelf());
}

}  // namespace
}  // namespace tessel
