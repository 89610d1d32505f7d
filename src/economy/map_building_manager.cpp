/*
 * Decides which building of the row is in view, scrolls the row, fits the camera, and switches
 * between the home and upgrade screens. `currentMap` is the state the steps share: it is picked
 * from the saved tile count or moved by the next and previous operations, then shown. Showing a
 * building is what loads it, so the screens and the progress display, which read its controller,
 * are updated after that.
 */
#include "economy/map_building_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "data/user_data.h"
#include "economy/map_building_loader.h"
#include "economy/map_layout.h"
#include "economy/map_upgrade_controller.h"
#include "engine/operations.h"
#include "engine/physics.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "services/ad_bridge.h"

namespace tessel {
namespace {

// Sets both alpha and the active flag; upgradeScreenShown reads the flag.
void ShowGroup(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->gameObject()->SetActive(shown);
}

std::string Upper(std::string s) {
    // The cast matters because `toupper` is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void MapBuildingManager::Awake() {
    instance = this;
    auto bind = [this](const char* name, void (MapBuildingManager::*fn)()) {
        // The callback captures `this`, so it must not outlive the manager; registering with
        // `this` as owner lets OnDestroy remove both at once.
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("MapBuildingManager.OnNextMap", &MapBuildingManager::OnNextMap);
    bind("MapBuildingManager.OnPreviousMap", &MapBuildingManager::OnPreviousMap);
    // Selection comes before the canvas, because the upgrade screen is shown only if the current
    // building has a controller.
    SetSelectedMap(false);
    UpdateCanvas(false);
}

void MapBuildingManager::OnDestroy() {
    engine::Operations::Unregister(this);
    // Another manager may have taken over `instance` in its own Awake; then it has to stay.
    if (instance == this) instance = nullptr;
}

// Null for an index outside the row, which is what stops OnNextMap and OnPreviousMap at the ends.
MapBuildingLoader* MapBuildingManager::LoaderAt(int index) const {
    for (MapBuildingLoader* l : mapBuildingLoaders) {
        if (l->index == index) return l;
    }
    return nullptr;
}

void MapBuildingManager::SetSelectedMap(bool useAni) {
    if (mapBuildingLoaders.empty()) {
        UpdateFillPercent();
        return;
    }
    const int filled = UserData::filledHexaCount;
    // The fallback when no range holds the count, as when the whole row is paid for. Ranges
    // exclude their end: with a start of 100 and a cost of 150, a count of 249 picks this building
    // and 250 the next.
    currentMap = mapBuildingLoaders.back();
    for (MapBuildingLoader* l : mapBuildingLoaders) {
        if (l->startNode <= filled && filled < l->startNode + l->sumHexa) {
            currentMap = l;
            break;
        }
    }
    ShowMap(currentMap, useAni);
    // Read only after ShowMap, which may have just created the controller. It stays null for a
    // broken building.
    MapUpgradeController* c = currentMap->mapUpgradeController;
    if (currentMap->index == kLastIndex && c && c->isDone) {
        // Tiles awarded once the last building stands have nothing left to build.
        if (UserData::rewardedUpgradeHexaCount != 0) {
            StoreTransaction tx;
            UserData::rewardedUpgradeHexaCount = 0;
        }
        UpdateCanvas(false);
    }
    UpdateFillPercent();
}

// Does not change `currentMap`; callers set it first, as the name on the upgrade screen is taken
// from there.
void MapBuildingManager::ShowMap(MapBuildingLoader* map, bool useAni) {
    if (!map) return;
    if (textMapName) textMapName->text = map->mapName;
    if (textMapNameUpgradeScreen && currentMap)
        textMapNameUpgradeScreen->text = Upper(currentMap->mapName);
    // Loading comes before framing, which measures the controller's elements. For a broken
    // building the camera stays as it was.
    map->SpawnMap();
    FrameBuilding(*map);
    engine::GameObject* row = gameObject();
    glm::vec3 to = row->localPosition();
    to.x = static_cast<float>(map->index) * spacingIndexPositionX;
    // Ends a scroll still under way, which would otherwise go on pulling the row towards the
    // earlier building.
    world().tweens().KillTarget(row);
    if (useAni) {
        engine::DOLocalMove(row, to, kScrollSeconds).SetEase(engine::Ease::Linear);
    } else {
        row->SetLocalPosition(to);
    }
    if (goButtonNext) goButtonNext->SetActive(map->index < kLastIndex);
    if (goButtonPrevious) goButtonPrevious->SetActive(map->index > 0);
}

// A building taller than the home screen's free band is seen from further out, so even the
// grandest stands between its name and the win streak; its base stays where the small ones stand.
void MapBuildingManager::FrameBuilding(const MapBuildingLoader& map) {
    namespace L = map_layout;
    engine::Camera* camera = engine::Camera::Main(world());
    if (!camera || !map.mapUpgradeController) return;
    float top = 0.0f;
    for (const MapElement& e : map.mapUpgradeController->elements) top = std::max(top, e.maxPoint);
    // Low buildings share the base size; the view grows only once `top` times the factor exceeds
    // it.
    const float size = std::max(L::kCameraSize, top * L::kCameraSizePerHeight);
    camera->orthographicSize = size;
    // The look-at point moves out by the same factor as the view, so at 1.5 times the size it is
    // 1.5 times as far from the origin, and the origin keeps its place on the screen.
    const glm::vec3 lookAt = L::kCameraLookAt * (size / L::kCameraSize);
    const glm::vec3 forward = engine::EulerToQuat(L::kCameraEuler) * glm::vec3(0.0f, 0.0f, 1.0f);
    camera->gameObject()->SetLocalPosition(lookAt - forward * L::kCameraDistance);
}

void MapBuildingManager::UpdateCanvas(bool /*useAnimation*/) {
    // The upgrade screen needs a building to fill; without one the award waits where it is.
    const bool upgrade =
        UserData::rewardedUpgradeHexaCount > 0 && currentMap && currentMap->mapUpgradeController;
    ShowGroup(upgradeCanvasGroup, upgrade);
    ShowGroup(mainCanvasGroup, !upgrade);
    if (engine::GameObject* holder = upgrade ? goUpgradeInfoHolder : goMainInfoHolder;
        holder && goMapInfo) {
        // One info panel serves both screens, so it moves to the holder of the screen being shown.
        goMapInfo->SetParent(holder, false);
        if (auto* rt = goMapInfo->GetComponent<engine::RectTransform>())
            rt->SetAnchor({0.5f, upgrade ? upgradeInfoY : mainInfoY});
    }
    if (!upgrade && ADBridge::instance) ADBridge::instance->HideBanner();
}

bool MapBuildingManager::upgradeScreenShown() const {
    return upgradeCanvasGroup && upgradeCanvasGroup->gameObject()->activeSelf();
}

// Without a controller the panel is hidden and the old values stay unread.
void MapBuildingManager::UpdateFillPercent() {
    MapUpgradeController* c = currentMap ? currentMap->mapUpgradeController : nullptr;
    if (goMapInfo) goMapInfo->SetActive(c != nullptr);
    if (!c) return;
    const float fill = std::clamp(c->GetFillAmount(), 0.0f, 1.0f);
    if (imageMapProgress) imageMapProgress->fillAmount = fill;
    if (textMapPercentProgress) {
        // From the whole numbers, so 29 of 100 tiles reads 29 % and not 28 %.
        const long long spent = std::max(0, c->filledHexaUpgrade - c->startNode);
        // `spent` is 64-bit because of the product: 30000000 tiles times 100 no longer fits an
        // int. Division rounds down, so 199 of 200 reads 99% and 100% appears only when the cost
        // is met.
        const int percent =
            c->sumHexa > 0 ? static_cast<int>(std::min<long long>(100, spent * 100 / c->sumHexa))
                           : 0;
        textMapPercentProgress->text = fmt::format("{}%", percent);
    }
}

// Browsing moves `currentMap` but not the saved count, so the next SetSelectedMap returns to the
// building that count falls in.
void MapBuildingManager::OnNextMap() {
    if (!currentMap) return;
    if (MapBuildingLoader* next = LoaderAt(currentMap->index + 1)) {
        currentMap = next;
        ShowMap(currentMap, true);
        UpdateFillPercent();
    }
}

void MapBuildingManager::OnPreviousMap() {
    if (!currentMap) return;
    if (MapBuildingLoader* previous = LoaderAt(currentMap->index - 1)) {
        currentMap = previous;
        ShowMap(currentMap, true);
        UpdateFillPercent();
    }
}

}  // namespace tessel
