#pragma once
// Start-up wiring: every scene and template of the game, and the objects that live for the
// whole run (the service object and the sound player).
namespace engine {
class World;
}

namespace tessel {

class AudioOutput;

void RegisterGameScenes(engine::World& world);
void CreatePersistentObjects(engine::World& world, AudioOutput* audio);

}  // namespace tessel
