/*
 * Puts a level's chain locks and gifts on the board. Awake installs two static hooks: one places
 * the obstacles of the generator's level, the other passes a slot's gift check on to its gift.
 * Each obstacle is instantiated from a template as a child of its slot's object and linked to that
 * slot before the slot's view is updated.
 */
#include "board/level_obstacles.h"

#include "board/bottom_cell.h"
#include "board/gift_hexa.h"
#include "board/lock_cell.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/world.h"

namespace tessel {
namespace {

constexpr float kGiftStepHeight = 0.22f;
constexpr float kGiftBaseHeight = 0.12f;

}  // namespace

void LevelObstacles::Awake() {
    instance = this;
    // The hooks are static and can outlive this object, so this one goes through instance, which
    // is null after OnDestroy, and doesn't capture this.
    MapGenerator::onSlotsCreated = [](MapGenerator& generator) {
        if (instance) instance->PlaceObstacles(generator.levelConfig);
    };
    BottomCell::onCheckGiftLock = [](BottomCell& cell) {
        if (cell.giftHexa) cell.giftHexa->ReductStep();
    };
}

void LevelObstacles::OnDestroy() {
    // If a newer object has run Awake, the hooks and instance belong to it and must stay.
    if (instance != this) return;
    instance = nullptr;
    MapGenerator::onSlotsCreated = nullptr;
    BottomCell::onCheckGiftLock = nullptr;
}

void LevelObstacles::PlaceObstacles(const MapDataLevelConfigSO& level) {
    MapController* mc = MapController::instance;
    if (!mc) return;
    for (const LevelObstacleConfig& o : level.Obstacles) {
        BottomCell* cell = mc->FindCell(o.Row, o.Col);
        // A position without a slot, or with a locked one, costs only that obstacle: it is logged
        // and the rest are still placed.
        if (!cell || cell->isLocked) {
            engine::Debug::LogWarning("obstacle at Row " + std::to_string(o.Row) + ", Col " +
                                      std::to_string(o.Col) + ": no open slot there");
            continue;
        }
        if (o.kind == LevelObstacleConfig::Kind::ChainLock) {
            PlaceChainLock(*cell, o.Cost);
        } else {
            PlaceGift(*cell, o.GiftType, o.Steps);
        }
    }
}

LockCell* LevelObstacles::PlaceChainLock(BottomCell& cell, int cost) {
    if (!world().HasTemplate(lockCellTemplate)) return nullptr;
    engine::GameObject* object = world().Instantiate(lockCellTemplate, cell.gameObject());
    auto* lock = object ? object->GetComponent<LockCell>() : nullptr;
    if (!lock) return nullptr;
    object->SetLocalPosition(glm::vec3(0.0f));
    lock->parentCell = &cell;
    lock->cost = cost;
    if (lock->textCost) lock->textCost->text = std::to_string(cost);
    // Called last, when the lock already has its slot and cost.
    cell.UpdateChainLockView(true);
    return lock;
}

GiftHexa* LevelObstacles::PlaceGift(BottomCell& cell, EnumStateOfBottomCell kind, int steps) {
    if (!world().HasTemplate(giftTemplate)) return nullptr;
    engine::GameObject* object = world().Instantiate(giftTemplate, cell.gameObject());
    auto* gift = object ? object->GetComponent<GiftHexa>() : nullptr;
    if (!gift) return nullptr;
    object->SetLocalPosition(glm::vec3(0.0f));
    gift->cellType = kind;
    gift->currentStep = steps;
    gift->parentCell = &cell;
    // One picture and one effect per step, the top one lost first.
    for (int i = 0; i < steps; ++i) {
        // Step 0 is the lowest: three steps stand at 0.12, 0.34 and 0.56.
        const float y = kGiftBaseHeight + static_cast<float>(i) * kGiftStepHeight;
        // Without a template a bare object takes the place, so listStepVisual still gets one entry
        // per step.
        engine::GameObject* step = world().HasTemplate(giftStepTemplate)
                                       ? world().Instantiate(giftStepTemplate, object)
                                       : world().CreateObject("Step", object);
        step->SetLocalPosition({0.0f, y, 0.0f});
        // A kind with no entry in giftLooks keeps the template's own look.
        if (auto look = giftLooks.find(kind); look != giftLooks.end()) {
            if (auto* mesh = step->GetComponentInChildren<engine::MeshRenderer>();
                mesh && look->second.material) {
                mesh->material = look->second.material;
                mesh->materials.clear();
            }
            // Lower steps' pictures sit under the step above them; only the top one shows.
            if (auto* icon = step->GetComponentInChildren<engine::SpriteRenderer>();
                icon && !look->second.icon.empty()) {
                icon->sprite = look->second.icon;
                icon->color = look->second.iconColor;
            }
        }
        gift->listStepVisual.push_back(step);
        engine::ParticleEffect* fx = nullptr;
        if (world().HasTemplate(giftStepFxTemplate)) {
            engine::GameObject* fxObject = world().Instantiate(giftStepFxTemplate, object);
            fxObject->SetLocalPosition({0.0f, y, 0.0f});
            fx = fxObject->GetComponent<engine::ParticleEffect>();
        }
        // Pushed even when null, so that index i means the same step in both lists.
        gift->listStepFx.push_back(fx);
    }
    // The gift check hook finds the gift through this pointer; slots without one are skipped
    // there.
    cell.giftHexa = gift;
    cell.UpdateGiftLockView(true);
    return gift;
}

}  // namespace tessel
