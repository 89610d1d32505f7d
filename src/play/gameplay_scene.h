#pragma once
// The gameplay scene as authored: templates of slots, stacks, tiles and effects, and the scene
// itself (board camera, drag surface, board builder, tray, controllers and the goal canvas).
namespace engine {
class World;
}

namespace tessel {

inline constexpr int kGameplaySceneIndex = 2;

void RegisterGameplayTemplates(engine::World& world);
// Builds the scene's objects into the world (templates must be registered).
void BuildGameplayScene(engine::World& world);
// Registers the templates and the scene under its index.
void RegisterGameplayScene(engine::World& world);

}  // namespace tessel
