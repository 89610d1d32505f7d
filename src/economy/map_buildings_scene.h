#pragma once
// The map row behind the home screen and the upgrade screen that builds it.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tessel {

class MapBuildingManager;

// Adds the camera, the row of buildings (from MapLoaders.json), the cube spawner and the upgrade
// screen. `homeInterface` is the home screen's main interface: it is hidden while the upgrade
// screen shows, its full-screen "Background" child (if any) gives way to the map's sky, and the
// building's name, progress and browse buttons are placed in it. A broken loader table leaves
// the home screen without a map, says so in the log, and changes nothing stored.
MapBuildingManager* BuildMapBuildings(engine::World& world, engine::GameObject* homeInterface);

}  // namespace tessel
