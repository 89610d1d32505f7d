#pragma once
// One building of the row: where it sits, which range of the running total it covers, and its
// loading from Maps/<object name>.
#include <string>

#include "engine/object.h"

namespace tessel {

class MapUpgradeController;
struct MapBuildingData;

class MapBuildingLoader : public engine::Behaviour {
public:
    int index = 0;
    int sumHexa = 0;
    int startNode = 0;
    std::string mapName;
    engine::GameObject* map = nullptr;
    MapUpgradeController* mapUpgradeController = nullptr;
    // The asset could not be used; the row goes on without it and it is not read again.
    bool isBroken = false;

    // Loads and sets up the building unless it is loaded (or known to be broken).
    void SpawnMap();
    std::string AssetPath() const;
};

// Builds the objects of `data` under `parent`: the returned root's first child carries the
// building's controller (not yet set up).
engine::GameObject* BuildMapObjects(engine::World& world, const MapBuildingData& data,
                                    engine::GameObject* parent);

}  // namespace tessel
