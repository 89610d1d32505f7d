#pragma once
// A small CPU particle system for the board's effects. Particles are camera-facing quads drawn
// in one batch. It has its own random stream: effects must never move the game's random source,
// or a replay with effects on would differ from one with them off.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/procedural_textures.h"
#include "render/shader.h"
#include "render/texture.h"

namespace tessel::render {

struct CameraView;

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.2f;     // half extent in world units
    float endSize = 0.0f;  // size at the end of its life
    float age = 0.0f;
    float life = 1.0f;
    float gravity = 0.0f;  // world units / s^2 along -y
    float drag = 0.0f;     // fraction of speed lost per second
    float spin = 0.0f;     // radians / s
    float rotation = 0.0f;
    float additive = 1.0f;  // 1 adds light, 0 blends normally
    ParticleSprite sprite = ParticleSprite::Glow;
};

enum class ParticleEffect {
    StarTrail,     // sparkles left behind a star flying to the goal
    ClearBurst,    // a stack of one colour clears
    HammerStrike,  // the hammer smashes a stack
    ClearSweep,    // a line of light across the cleared cells
    LockBreak,     // a locked slot opens
    GiftStep,      // a gift box takes a hit
    CoinFly,       // glints around coins on their way to the counter
    WinConfetti,   // paper bits thrown over the board when a level is won
};

// "star_trail", "clear_burst", "hammer_strike", "clear_sweep", "lock_break", "gift_step",
// "coin_fly", "win_confetti".
std::string_view ParticleEffectName(ParticleEffect effect);
bool ParticleEffectFromName(std::string_view name, ParticleEffect* effect);

class ParticleSystem {
public:
    explicit ParticleSystem(uint64_t seed = 0x9e3779b97f4a7c15ULL, size_t maxParticles = 4096);

    // Bursts at `at`; trails and sweeps run from `from` to `to` (the last position and the
    // current one for a trail, the two ends of the line for a sweep). `scale` sizes an effect
    // in other units, e.g. pixels per world unit for effects on the UI canvas.
    void Play(ParticleEffect effect, const glm::vec3& at, const glm::vec4& color,
              float scale = 1.0f);
    void Trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    void Sweep(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    void Emit(const Particle& particle);

    void Update(float dt);
    void Clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    size_t capacity() const { return max_; }

private:
    void PlayUnscaled(ParticleEffect effect, const glm::vec3& at, const glm::vec4& color);
    float Random01();
    float Range(float a, float b) { return a + (b - a) * Random01(); }
    glm::vec3 RandomUnit();

    std::vector<Particle> particles_;
    size_t max_;
    float emitScale_ = 1.0f;
    glm::vec3 emitOrigin_{0.0f};
    uint64_t state_;
    float trailCarry_ = 0.0f;
};

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // The program is built when particles are first drawn: many screens never show any.
    bool Init(std::string* error);
    void Release();
    // Depth-tested against the board but writes no depth; call after the opaque 3D pass.
    void Draw(const ParticleSystem& system, const CameraView& camera, const glm::mat4& viewProj);
    // Particles on the canvas (origin bottom-left), over everything. Their positions and sizes
    // are in units of `pixelsPerUnit` canvas pixels, so effects made for the board keep their
    // proportions there.
    void DrawOnCanvas(const ParticleSystem& system, glm::ivec2 viewport,
                      float pixelsPerUnit = 1.0f);

    int lastDrawCalls() const { return drawCalls_; }

private:
    void DrawQuads(const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up,
                   const glm::mat4& viewProj, bool depthTest);
    // Builds the program on first use; false when it does not build (logged once).
    bool UseProgram();

    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::u8vec4 color;
        float additive;
    };

    Shader shader_;
    bool shaderTried_ = false;
    Texture atlas_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    size_t vboCapacity_ = 0;
    size_t eboQuads_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace tessel::render
