#pragma once
// What the renderer draws from the scene tree. The game sets these; render/ only reads them.
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// Shared by every renderer that uses it, so changing a material changes all of them at once.
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::string texture;  // a texture name the renderer knows, "" for none
    std::map<std::string, float>
        floats;  // e.g. "_StartPoint": draw nothing above this world height
    float emission = 0.0f;

    float GetFloat(const std::string& key, float def = 0.0f) const {
        auto it = floats.find(key);
        return it == floats.end() ? def : it->second;
    }
};
using MaterialPtr = std::shared_ptr<Material>;

// Meshes the renderer builds itself: "hexa_tile", "slot_plate", "plane", "cube", "box",
// "cylinder", "roof", "dome", "cone".
class MeshRenderer : public Behaviour {
public:
    std::string mesh;
    MaterialPtr material;
    // When set, replaces `material` (a list with one material is the usual case).
    std::vector<MaterialPtr> materials;
    bool castShadow = true;

    const MaterialPtr& activeMaterial() const {
        return materials.empty() ? material : materials.front();
    }
};

// A flat picture lying in the object's local x/z plane (faces up along +y).
class SpriteRenderer : public Behaviour {
public:
    std::string sprite;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};
    bool flipFace = false;  // draw facing down (-y), for the bottom face of a tile
};

// Text in the 3D scene, facing the camera (used for costs written on the board).
class TextMesh : public Behaviour {
public:
    std::string text;
    float size = 0.8f;  // world units per line
    glm::vec4 color{1.0f};
};

// A particle effect of a named preset ("star_trail", "clear_burst", "hammer_strike", "clear_sweep",
// "lock_break", "gift_step", "coin_fly", "win_confetti"). The renderer simulates it from
// `playStartTime`.
class ParticleEffect : public Behaviour {
public:
    std::string preset;
    glm::vec4 color{1.0f};
    bool playing = false;
    double playStartTime = 0;  // unscaled world time of the last Play
    bool screenSpace = false;  // position is in screen pixels (UI effects)

    void Play();
    void Stop() { playing = false; }
};

}  // namespace engine
