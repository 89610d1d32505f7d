#pragma once
// Draws what the world holds: the main camera's 3D scene (meshes, sprites, 3D texts, particle
// effects) and every UI canvas. Canvases with a negative sorting order are backdrops drawn
// behind the 3D pass; the others are drawn over it. It decides nothing about the game.
#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <string>

#include "render/library.h"
#include "render/particles.h"
#include "render/renderer3d.h"
#include "render/text.h"
#include "render/ui_renderer.h"

namespace engine {
class World;
class GameObject;
class ParticleEffect;
}  // namespace engine

namespace tessel::render {

class SceneRenderer {
public:
    struct Stats {
        int meshes = 0;
        int sprites = 0;
        int uiElements = 0;
        int drawCalls3d = 0;
        int drawCallsUi = 0;
    };

    bool Init(std::string* error);
    // Draws one frame into the current framebuffer of `drawable` pixels.
    void Draw(engine::World& world, glm::ivec2 drawable);
    const Stats& stats() const { return stats_; }

private:
    void DrawCanvases(engine::World& world, glm::ivec2 drawable, bool backdrops);
    void Draw3D(engine::World& world, glm::ivec2 drawable);
    void DrawElement(engine::GameObject* object);
    const Sprite* FindSprite(const std::string& name) const;

    Renderer3D renderer_;
    ParticleRenderer particleRenderer_;
    TextSystem text_;
    UiRenderer ui_;
    MeshLibrary meshes_;
    SpriteLibrary sprites_;
    ParticleSystem particles_{0x5eed};
    std::map<const engine::ParticleEffect*, double> played_;
    double lastTime_ = -1;
    glm::mat4 viewProj_{1.0f};
    bool haveCamera_ = false;
    Stats stats_;
};

}  // namespace tessel::render
