#pragma once
// Draws what the world holds: the main camera's 3D scene (meshes, sprites, 3D texts, particle
// effects) and every UI canvas. Canvases with a negative sorting order are backdrops drawn
// behind the 3D pass; the others are drawn over it. It decides nothing about the game: the
// dressing it adds (the sky gradient, the board's well, the tray's shelf, contact shadows, the
// tint of an effect) is derived from what the scene already shows.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "render/library.h"
#include "render/material.h"
#include "render/particles.h"
#include "render/renderer3d.h"
#include "render/text.h"
#include "render/ui_renderer.h"

namespace engine {
class World;
class GameObject;
class Behaviour;
class ParticleEffect;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class Canvas;
struct Material;
}  // namespace engine

namespace tessel::render {

class StartupPictures;

// The look of the dressing, in one place.
struct SceneLook {
    // The camera's background colour fills the top; the bottom is this much darker.
    float skyDarkening = 0.45f;
    // Board well: drawn behind every "slot_plate" mesh, `wellPadding` world units around them.
    glm::vec4 wellColor{0.10f, 0.12f, 0.34f, 0.42f};
    glm::vec4 wellBorder{1.0f, 1.0f, 1.0f, 0.30f};
    float wellPadding = 0.55f;
    float wellRadius = 34.0f;  // pixels on a 960-high screen
    // The tray's shelf, around the object of this name, spanning its three stack places.
    std::string trayObject = "NextCellSpawner";
    glm::vec2 shelfHalfSize{4.35f, 1.45f};  // world units along x and z
    glm::vec4 shelfColor{1.0f, 1.0f, 1.0f, 0.16f};
    // Contact shadows under stacks of "hexa_tile" meshes.
    glm::vec4 shadowColor{0.04f, 0.03f, 0.16f, 0.42f};
    float shadowSize = 2.9f;
    float tileGloss = 0.35f;  // tiles whose material names no glossiness
    // Effects on the canvas are sized as if the canvas were a board seen at this many pixels
    // per world unit on a 960-high screen.
    float canvasEffectPixelsPerUnit = 40.0f;
};

// The union of `rects` grown to whole pixels within the viewport, as rectangles that do not
// overlap: where a kept layer is copied (each pixel once).
std::vector<Rect> LayerCoverage(const std::vector<Rect>& rects, glm::ivec2 viewport);
// Such rectangles cut along `zone` (whole pixels): the parts inside it and those outside, which
// again cover each pixel of the rectangles once.
void SplitCoverage(const std::vector<Rect>& rects, const Rect& zone, std::vector<Rect>* inside,
                   std::vector<Rect>* outside);

class SceneRenderer {
public:
    struct Stats {
        int meshes = 0;
        int sprites = 0;
        int shadows = 0;
        int texts3d = 0;
        int effects = 0;
        int particles = 0;
        int uiElements = 0;
        int drawCalls3d = 0;
        int drawCallsUi = 0;
        bool backdropCached = false;  // copied from its layer this frame
        bool overlayCached = false;
        bool overlayKept = false;  // came with the backdrop, but where the 3D goes
    };
    // One 3D draw as handed to Renderer3D: what the frame benchmark replays without the world.
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        Material material;
        Decal decal;
    };
    // A flat picture handed to Renderer3D (contact shadows, locks, effects' pictures).
    struct SpriteDraw {
        const Texture* texture = nullptr;
        glm::vec4 uvRect{0.0f};
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
        glm::vec2 size{1.0f};
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // `ahead`, when given, holds the start-up pictures made while the window opened.
    bool Init(std::string* error, StartupPictures* ahead = nullptr);
    // Draws one frame into the current framebuffer of `drawable` pixels.
    void Draw(engine::World& world, glm::ivec2 drawable);
    // True when Draw would now show anything other than the frame it drew last: something it
    // reads in the world or the drawable size differs, particles are in flight or an effect
    // plays. A frame loop leaves a still picture on the screen rather than drawing it again.
    bool Changed(engine::World& world, glm::ivec2 drawable);
    // For a frame loop that knows the world is as it was at the last Changed that found nothing
    // new, all but its clocks: what that Changed would find again, without reading the world.
    void PassStill(const engine::World& world);
    const Stats& stats() const { return stats_; }
    SceneLook& look() { return look_; }
    // Layers are on by default; off, every frame draws everything (tests compare the two).
    void SetLayerCaching(bool on) { cacheLayers_ = on; }

    // While set, every frame's meshes, and its sprites and shadows when `sprites` is given, are
    // appended here as drawn.
    void SetCapture(std::vector<MeshDraw>* out, std::vector<SpriteDraw>* sprites = nullptr) {
        capture_ = out;
        captureSprites_ = sprites;
    }
    Renderer3D& renderer3d() { return renderer_; }
    // The camera of the last frame (none when the world has no main camera).
    const CameraView* lastCamera() const { return haveCamera_ ? &view_ : nullptr; }

private:
    struct Walk;
    struct Layers;
    struct Describer;
    // A component Draw reads, with its object, in the order of the walk that met it.
    struct DrawnPart {
        const engine::GameObject* object = nullptr;
        engine::Behaviour* component = nullptr;
        const std::type_info* type = nullptr;
    };
    struct EffectState {
        double playStartTime = -1;
        glm::vec3 last{0.0f};
        glm::vec4 color{1.0f};
        bool seen = false;
    };

    // What the frame draws, found by one walk of the world, which also records the tree as
    // Describe does (in shown_ and drawn_) for the next Changed.
    void Collect(engine::World& world, glm::ivec2 drawable);
    // Everything Draw reads, as words compared exactly (no hash can collide) with `against`, the
    // words Collect wrote of the frame drawn: true as soon as a word differs. `playing` tells
    // whether an effect plays (only known for a walk that went to the end).
    bool Describe(engine::World& world, glm::ivec2 drawable, const std::vector<uint64_t>& against,
                  bool* playing) const;
    // The same for what can change while the world's scene revision stands still: the screen,
    // the camera and canvases, and the fields of the components in `drawn_`. Far fewer words,
    // and none of the objects' memory, for a frame in which nothing was made or moved.
    bool DescribeFields(engine::World& world, glm::ivec2 drawable, std::vector<uint64_t>* out,
                        const std::vector<uint64_t>* against, bool* playing = nullptr) const;
    // What lies behind the board (sky, backdrop canvases, well, shelf) and what lies over it
    // (3D texts, the UI) change seldom during play; each is kept while its key stays the same
    // (see Layers).
    uint64_t BackdropKey(engine::World& world, glm::ivec2 drawable, glm::vec4 background);
    uint64_t OverlayKey(engine::World& world, glm::ivec2 drawable);
    // The pixels this frame's queued 3D and its particles can cover (empty for none).
    Rect Reach(glm::ivec2 drawable) const;
    // Starts the frame: the kept picture copied, or the backdrop drawn (and kept once steady).
    void DrawBackdrop(engine::World& world, glm::ivec2 drawable, glm::vec4 background,
                      const Rect& reach);
    // The overlay over the 3D: drawn straight while it changes, else from its layer, and once
    // kept in the base, only where the 3D goes.
    void DrawOverlay(engine::World& world, glm::ivec2 drawable, const Rect& reach);
    void HashCanvases(engine::World& world, bool backdrops, uint64_t& h) const;
    glm::vec4 SkyBottom(glm::vec4 background) const;
    void DrawSky(glm::vec4 background, glm::ivec2 drawable);
    void DrawDressing(glm::ivec2 drawable);
    void Queue3D();
    void DrawShadows();
    void DrawSprite(const SpriteDraw& d);
    void UpdateEffects(engine::World& world, float dt);
    void DrawTexts(glm::ivec2 drawable);
    void DrawCanvases(engine::World& world, glm::ivec2 drawable, bool backdrops);
    void DrawTree(engine::GameObject* o);
    void DrawElement(engine::GameObject* object);
    const Sprite* FindSprite(const std::string& name) const;
    bool IsRenderType(const std::type_info& type) const;
    glm::vec4 TintNear(const glm::vec3& at) const;
    bool MakeIcons(std::string* error, StartupPictures* ahead);

    SceneLook look_;
    Renderer3D renderer_;
    ParticleRenderer particleRenderer_;
    TextSystem text_;
    UiRenderer ui_;
    MeshLibrary meshes_;
    SpriteLibrary sprites_;
    mutable std::unordered_map<std::string, const Sprite*> spriteCache_;
    mutable std::unordered_map<const std::type_info*, bool> renderTypes_;
    std::unordered_map<const engine::Material*, Material> converted_;
    ParticleSystem particles_{0x5eed};
    ParticleSystem canvasParticles_{0xc0ffee};
    std::unordered_map<const engine::ParticleEffect*, EffectState> effects_;
    std::unique_ptr<Walk> walk_;
    std::unique_ptr<Layers> layers_;
    std::vector<Rect>* coverage_ = nullptr;  // while drawing into a layer: what it covers
    const Mesh* tileMesh_ = nullptr;
    const Mesh* slotMesh_ = nullptr;
    const Sprite* shadow_ = nullptr;
    double lastTime_ = -1;
    CameraView view_;
    glm::mat4 viewProj_{1.0f};
    bool haveCamera_ = false;
    float canvasUnit_ = 40.0f;
    float frameHeight_ = 960.0f;  // the screen frame's height in drawable pixels
    bool cacheLayers_ = true;
    uint64_t overlayKey_ = 0;        // this frame's
    bool overlaySteady_ = false;     // the same key as the frame before
    bool screenHasOverlay_ = false;  // the frame started from a base holding the overlay
    bool baseReady_ = false;         // the base holds this frame's backdrop
    std::vector<MeshDraw>* capture_ = nullptr;
    std::vector<SpriteDraw>* captureSprites_ = nullptr;
    Stats stats_;
    std::vector<uint64_t> shown_;        // Describe of the last frame drawn
    std::vector<DrawnPart> drawn_;       // the drawn components of that frame
    std::vector<uint64_t> shownFields_;  // DescribeFields of that frame
    uint64_t shownWorld_ = 0;            // the world's id and scene revision at that frame,
    uint64_t shownRevision_ = 0;         // or at the last Changed that found the same tree
    bool shownValid_ = false;
};

}  // namespace tessel::render
