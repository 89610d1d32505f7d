#pragma once
// Start-up wiring: every scene and template of the game, and the objects that live for the
// whole run (the service object and the sound player).
namespace engine {
class World;
}

namespace tessel {

class AudioOutput;

// The game is laid out for a portrait screen of this width / height at the widest; a wider
// window shows that frame centred, with the backdrop carried on to its sides.
inline constexpr float kPortraitAspect = 9.0f / 16.0f;

// Also gives the world's screen its portrait frame.
void RegisterGameScenes(engine::World& world);
void CreatePersistentObjects(engine::World& world, AudioOutput* audio);

}  // namespace tessel
