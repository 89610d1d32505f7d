#pragma once
// The upgrade screen: while its button is held, awarded tiles are spent on the current building
// a step at a time, with cubes flying in; the stored totals change only when the award runs out
// or a building is finished.
#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

class CubeSpawner;
class MapBuildingManager;
class MapUpgradeController;

class UpgradeManager : public engine::Behaviour {
public:
    static inline UpgradeManager* instance = nullptr;
    static constexpr float spawnTimestep = 0.05f;
    static constexpr float kPunch = 0.03f;
    static constexpr float kPunchSeconds = 0.1f;
    static constexpr float kMapDoneNextSeconds = 1.5f;
    static constexpr float kMapDoneButtonSeconds = 2.0f;

    engine::Text* textHexaAmount = nullptr;
    CubeSpawner* cubeSpawner = nullptr;
    MapBuildingManager* mapBuildingManager = nullptr;
    MapUpgradeController* currentMapUpgradeController = nullptr;
    int upgradeStep = 2;  // as authored; the pace of small awards
    int updateViewStep = 9;
    bool isPress = false;
    float lastTimeUpgrade = -1.0f;
    int rewardedHexa = 0;
    int spawnedCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitScreen();
    void OnButtonDownUpgrade();
    void OnButtonUpUpgrade();
    void Upgrade();

private:
    void OnMapDone(engine::GameObject* building);
    engine::GameObject* UpgradeButton() const;
    int authoredStep_ = 2;
    bool authoredRead_ = false;
};

}  // namespace tessel
