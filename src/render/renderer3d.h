#pragma once
// Draws the board and the map: lit meshes batched by mesh and texture into instanced draw calls,
// so hundreds of tiles cost a handful of calls even on a software rasteriser.
//
// The camera is given the way the scene holds it: position, right, up and forward in a
// left-handed world (x right, y up, z forward; right x up = forward in raw numbers). The view
// matrix maps that onto GL's right-handed eye space, which mirrors the picture's handedness:
// triangles wound counter-clockwise around their outward normal (mesh.h) appear clockwise, so
// clockwise is the front face here.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/material.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/texture.h"

namespace tessel::render {

struct CameraView {
    glm::vec3 position{0.0f, 10.0f, -10.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 0.7071f, 0.7071f};
    glm::vec3 forward{0.0f, -0.7071f, 0.7071f};
    float orthographicSize = 10.0f;  // half the visible height in world units
    float aspect = 540.0f / 960.0f;  // width / height
    // The viewport's left, right, bottom and top edges in units of the half-extents above: a
    // view fitted to a frame inside a wider viewport reaches past -1 and 1.
    glm::vec4 extent{-1.0f, 1.0f, -1.0f, 1.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera);
// Where a world point lands on the canvas (drawable pixels, origin bottom-left): for text and
// effects drawn over the board in the UI pass.
glm::vec2 WorldToCanvas(const glm::mat4& viewProj, glm::ivec2 viewport, const glm::vec3& world);
// Canvas pixels per world unit on the camera's image plane.
float CanvasPixelsPerUnit(const CameraView& camera, glm::ivec2 viewport);
// A camera at `position` looking along `forward` with the world's y as the up hint.
CameraView LookCamera(const glm::vec3& position, const glm::vec3& forward, float size,
                      float aspect);

// Sets the viewport to the whole drawable and clears colour and depth.
void ClearFrame(const glm::ivec2& drawableSize, const glm::vec4& color);

struct LightSetup {
    glm::vec3 direction{0.35f, -1.0f, 0.55f};  // the way the light travels
    glm::vec3 color{0.66f, 0.64f, 0.60f};
    glm::vec3 sky{0.44f, 0.45f, 0.52f};
    glm::vec3 ground{0.22f, 0.20f, 0.26f};
};

// A picture on the faces whose texture coordinates lie in [0, 1]^2 (the tile's top face).
struct Decal {
    const Texture* texture = nullptr;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in the texture
    float opacity = 1.0f;
};

class Renderer3D {
public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;  // drawn, after stacks were merged
        int batches = 0;
        int mergedTiles = 0;  // tiles drawn as part of a merged stack
    };

    Renderer3D() = default;
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;
    ~Renderer3D();

    bool Init(std::string* error);
    void Release();

    // Starts a frame of 3D drawing into the current viewport.
    void Begin(const CameraView& camera, const LightSetup& light = {});
    // Queues one instance; nothing is drawn until End.
    void Draw(const Mesh& mesh, const glm::mat4& model, const Material& material,
              const Decal& decal = {});
    // Tiles of this mesh standing exactly on one another (same x and z, upright, `tileHeight`
    // apart, plain opaque materials) are drawn as one stretched instance per stack whose sides
    // take each tile's colour in bands. A software rasteriser pays per triangle, and a board of
    // tall stacks is mostly hidden tops and bevels. Moving tiles are drawn one by one.
    void SetStackMesh(const Mesh* tile, float tileHeight = kTileHeight, float bevel = kTileBevel);
    // A flat picture in the model's local x/z plane facing +y, `size` wide (x) and deep (z),
    // alpha-blended and pulled slightly towards the eye so it can lie on a face.
    void DrawSprite(const Texture& texture, const glm::vec4& uvRect, const glm::mat4& model,
                    const glm::vec4& color = glm::vec4(1.0f), glm::vec2 size = glm::vec2(1.0f));
    // Opaque batches first, then blended ones back to front.
    void End();

    const Stats& stats() const { return stats_; }
    // Until the next Begin, every queued instance widens a box of the pixels it can cover, so a
    // caller knows which parts of the screen the 3D leaves alone (the camera is orthographic).
    void TrackScreenBounds() { tracking_ = true; }
    // That box in pixels of `viewport` (origin bottom-left); false when nothing was queued.
    bool ScreenBounds(glm::ivec2 viewport, glm::vec2* lo, glm::vec2* hi) const;
    const glm::mat4& viewProjection() const { return viewProj_; }
    const CameraView& camera() const { return camera_; }
    const Texture& whiteTexture() const { return white_; }

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvRect;
        glm::vec4 params;
        // Merged stacks: (added height, band row or -1, band count, tile height).
        glm::vec4 stack{0.0f, -1.0f, 1.0f, 1.0f};
    };
    struct Key {
        const Mesh* mesh;
        unsigned mainTex;
        unsigned decalTex;
        BlendMode blend;
        bool doubleSided;
        int variant;  // MeshVariant bits
        bool operator==(const Key& o) const {
            return mesh == o.mesh && mainTex == o.mainTex && decalTex == o.decalTex &&
                   blend == o.blend && doubleSided == o.doubleSided && variant == o.variant;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Batch {
        Key key;
        std::vector<Instance> instances;
        std::vector<std::pair<float, uint32_t>> order;  // view depth, index
    };
    struct Blended {
        Key key;
        Instance instance;
        float depth;
    };

    struct StackTile {
        Instance instance;
        unsigned decalTex;
        long qx, qz;
    };
    void AddOpaque(const Key& key, const Instance& inst);
    void MergeStacks();
    void DrawRun(const Key& key, size_t first, size_t count);
    const Shader* UseShader(int variant);
    // The state the draw runs expect.
    void RestoreState();
    void Cover(const Mesh& mesh, const glm::mat4& model);

    std::map<int, Shader> shaders_;  // by MeshVariant bits, built when first needed
    int currentShader_ = -1;
    Texture white_;
    Mesh plane_;
    const Mesh* stackMesh_ = nullptr;
    float tileHeight_ = kTileHeight;
    float tileBevel_ = kTileBevel;
    std::vector<StackTile> stackTiles_;
    std::vector<uint8_t> bandPixels_;
    Texture bands_;
    int bandRows_ = 0;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    CameraView camera_;
    LightSetup light_;
    glm::mat4 viewProj_{1.0f};
    std::vector<Batch> opaque_;
    std::unordered_map<Key, size_t, KeyHash> opaqueIndex_;
    std::vector<Blended> blended_;
    std::vector<Instance> upload_;
    Stats stats_;
    bool tracking_ = false;
    glm::vec2 clipMin_{0.0f};  // of the tracked instances, in clip space
    glm::vec2 clipMax_{0.0f};
};

}  // namespace tessel::render
