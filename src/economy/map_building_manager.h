#pragma once
// The row of buildings behind the home screen: which building the running total is on, the
// browse buttons, the name and progress of the shown building, and which of the home screen and
// the upgrade screen is up.
#include <vector>

#include "engine/object.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace tessel {

class MapBuildingLoader;

class MapBuildingManager : public engine::Behaviour {
public:
    static inline MapBuildingManager* instance = nullptr;
    static constexpr float spacingIndexPositionX = -100.0f;
    static constexpr float kScrollSeconds = 0.3f;
    static constexpr int kLastIndex = 9;

    engine::Text* textMapNameUpgradeScreen = nullptr;
    engine::Text* textMapName = nullptr;
    engine::Text* textMapPercentProgress = nullptr;
    engine::Image* imageMapProgress = nullptr;
    // The home screen's main interface and the upgrade screen.
    engine::CanvasGroup* mainCanvasGroup = nullptr;
    engine::CanvasGroup* upgradeCanvasGroup = nullptr;
    engine::GameObject* goButtonPrevious = nullptr;
    engine::GameObject* goButtonNext = nullptr;
    // The bar and percentage (shown only while a building is), moved to the screen that shows.
    engine::GameObject* goMapInfo = nullptr;
    engine::GameObject* goMainInfoHolder = nullptr;
    engine::GameObject* goUpgradeInfoHolder = nullptr;
    float mainInfoY = 0.0f;
    float upgradeInfoY = 0.0f;
    std::vector<MapBuildingLoader*> mapBuildingLoaders;
    MapBuildingLoader* currentMap = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SetSelectedMap(bool useAni);
    void ShowMap(MapBuildingLoader* map, bool useAni);
    void UpdateCanvas(bool useAnimation);
    void UpdateFillPercent();
    void OnNextMap();
    void OnPreviousMap();
    // Whether the upgrade screen is the one showing.
    bool upgradeScreenShown() const;

private:
    void FrameBuilding(const MapBuildingLoader& map);

    MapBuildingLoader* LoaderAt(int index) const;
};

}  // namespace tessel
