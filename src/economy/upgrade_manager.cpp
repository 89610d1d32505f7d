/*
 * Turns a held button into timed steps that move tiles from the award to the current building. The
 * button handlers only set isPress; Update then calls Upgrade, which limits its own rate.
 * InitScreen must run first, since it picks the controller, hooks up its callbacks and sets the
 * step sizes. Running figures live in memory, and the stored totals are written in two places,
 * when the award reaches zero and in OnMapDone, both of which then reset spawnedCount.
 */
#include "economy/upgrade_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/user_data.h"
#include "economy/cube_spawner.h"
#include "economy/map_building_loader.h"
#include "economy/map_building_manager.h"
#include "economy/map_upgrade_controller.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/vibration.h"
#include "ui/sound_manager.h"

namespace tessel {

void UpgradeManager::Awake() {
    instance = this;
    auto bind = [this](const char* name, void (UpgradeManager::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("UpgradeManager.OnButtonDownUpgrade", &UpgradeManager::OnButtonDownUpgrade);
    bind("UpgradeManager.OnButtonUpUpgrade", &UpgradeManager::OnButtonUpUpgrade);
}

void UpgradeManager::OnDestroy() {
    engine::Operations::Unregister(this);
    if (instance == this) instance = nullptr;
}

void UpgradeManager::Start() {
    InitScreen();
}

engine::GameObject* UpgradeManager::UpgradeButton() const {
    return gameObject()->child(0);
}

void UpgradeManager::InitScreen() {
    // upgradeStep is overwritten below, so the authored value is saved on the first call only;
    // otherwise a small award after one of 350 would keep the pace of 8.
    if (!authoredRead_) {
        authoredStep_ = std::max(1, upgradeStep);
        authoredRead_ = true;
    }
    spawnedCount = 0;
    rewardedHexa = UserData::rewardedUpgradeHexaCount;
    if (textHexaAmount) textHexaAmount->text = fmt::format("{}", rewardedHexa);
    MapBuildingLoader* map = mapBuildingManager ? mapBuildingManager->currentMap : nullptr;
    currentMapUpgradeController = map ? map->mapUpgradeController : nullptr;
    if (MapUpgradeController* c = currentMapUpgradeController) {
        c->actionElementDone = [this](engine::GameObject* element) {
            if (cubeSpawner && element) cubeSpawner->SpawnFxFullElement(element->position());
        };
        c->actionMapDone = [this](engine::GameObject* building) { OnMapDone(building); };
    }
    // Bigger awards go faster, so a long wait never grows with the prize.
    if (rewardedHexa >= 350) {
        // The view step is three times the upgrade step in each tier, so spawnedCount lands on a
        // multiple of it every third step. An award of 350 takes 44 steps of 8, about 2.2 s at
        // 0.05 s each.
        upgradeStep = 8;
        updateViewStep = 24;
    } else if (rewardedHexa >= 200) {
        upgradeStep = 5;
        updateViewStep = 15;
    } else {
        upgradeStep = authoredStep_;
        updateViewStep = authoredStep_ * 3;
    }
}

void UpgradeManager::OnButtonDownUpgrade() {
    isPress = true;
}

void UpgradeManager::OnButtonUpUpgrade() {
    isPress = false;
}

void UpgradeManager::Update() {
    if (isPress) Upgrade();
}

void UpgradeManager::Upgrade() {
    MapUpgradeController* c = currentMapUpgradeController;
    if (rewardedHexa <= 0 || !c || c->isDone) return;
    const float now = static_cast<float>(world().time().time);
    // Frames of 1/60 s add up to a hair under 0.05 s over three frames; that still counts.
    if (lastTimeUpgrade >= 0.0f && now - lastTimeUpgrade < spawnTimestep - 1e-4f) return;
    lastTimeUpgrade = now;
    if (cubeSpawner && c->currentUpgradeElement)
        cubeSpawner->SpawnCubeToBuild(c->currentUpgradeElement->position());
    SoundManager::Play(kSoundCubeSent);

    rewardedHexa = std::max(0, rewardedHexa - upgradeStep);
    // The whole step counts, also on the last one.
    spawnedCount += upgradeStep;
    if (textHexaAmount) textHexaAmount->text = fmt::format("{}", rewardedHexa);
    c->filledHexaUpgrade += upgradeStep;

    if (updateViewStep > 0 && spawnedCount % updateViewStep == 0) {
        // Taken before the refresh, so the punch goes to the element these steps were filling even
        // if UpdateView moves on to another.
        MapElement* punched = c->CurrentElement();
        c->UpdateView(c->filledHexaUpgrade);
        if (punched && punched->root) {
            world().tweens().KillTarget(punched->root, true);
            engine::DOPunchScale(punched->root, glm::vec3(kPunch), kPunchSeconds, 10, 1.0f);
        }
        if (mapBuildingManager) mapBuildingManager->UpdateFillPercent();
        if (UserData::vibrateOn) Vibration::Pop();
    }

    if (rewardedHexa == 0) {
        {
            // The inner scope ends the transaction before UpdateView below reads the stored total.
            StoreTransaction tx;
            UserData::filledHexaCount += spawnedCount;
            UserData::rewardedUpgradeHexaCount = 0;
        }
        spawnedCount = 0;
        isPress = false;
        c->UpdateView(UserData::filledHexaCount);
        if (mapBuildingManager) {
            mapBuildingManager->SetSelectedMap(true);
            mapBuildingManager->UpdateCanvas(false);
        }
    }
}

void UpgradeManager::OnMapDone(engine::GameObject* building) {
    {
        StoreTransaction tx;
        UserData::filledHexaCount += spawnedCount;
        // Only the tiles used so far are taken off, so the rest stays for the next building. The
        // last step can overshoot: 3 stored less 4 spawned is clamped to 0.
        UserData::rewardedUpgradeHexaCount =
            std::max(0, UserData::rewardedUpgradeHexaCount - spawnedCount);
    }
    // A run-out on this same step then adds nothing twice.
    spawnedCount = 0;
    if (cubeSpawner && building) cubeSpawner->SpawnFxFullMap(building->position());
    if (engine::GameObject* button = UpgradeButton()) button->SetActive(false);
    isPress = false;
    // InitScreen runs half a second before the button returns, so the next press finds the new
    // controller and a count reloaded from the stored award.
    Invoke(
        "MapDoneNext", kMapDoneNextSeconds,
        [this] {
            if (mapBuildingManager) mapBuildingManager->SetSelectedMap(true);
            InitScreen();
        },
        true);
    Invoke(
        "MapDoneButton", kMapDoneButtonSeconds,
        [this] {
            if (engine::GameObject* button = UpgradeButton()) button->SetActive(true);
        },
        true);
}

}  // namespace tessel
