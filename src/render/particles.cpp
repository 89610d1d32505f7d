/*
 * Simulates short-lived sprites on the CPU and draws them as one batch of camera-facing quads.
 * Effect recipes, trails and sweeps fill in particles and pass them to Emit, which applies the
 * current scale and keeps the pool within its limit; Update then ages, moves and removes them. The
 * renderer only reads the pool: it rebuilds four vertices per particle on each draw and issues a
 * single indexed call, either through a world camera or flat on a canvas. Init needs a current GL
 * context and must come before drawing, while the shader is built at the first draw that has
 * particles.
 */
#include "render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "render/renderer3d.h"
#include "render/shader_sources.h"

namespace tessel::render {

namespace {
constexpr float kTau = 6.28318530718f;

// Mixes the colour towards white by k and keeps alpha: a channel of 0.2 with k = 0.5 becomes 0.6.
glm::vec4 Lighter(const glm::vec4& c, float k) {
    return {glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a};
}
}  // namespace

namespace {
// Both lookups below read this table, so an effect without a row has an empty name and cannot be
// found by name.
constexpr std::pair<ParticleEffect, std::string_view> kEffectNames[] = {
    {ParticleEffect::StarTrail, "star_trail"},       {ParticleEffect::ClearBurst, "clear_burst"},
    {ParticleEffect::HammerStrike, "hammer_strike"}, {ParticleEffect::ClearSweep, "clear_sweep"},
    {ParticleEffect::LockBreak, "lock_break"},       {ParticleEffect::GiftStep, "gift_step"},
    {ParticleEffect::CoinFly, "coin_fly"},           {ParticleEffect::WinConfetti, "win_confetti"},
};
}  // namespace

std::string_view ParticleEffectName(ParticleEffect effect) {
    for (const auto& [e, name] : kEffectNames) {
        if (e == effect) return name;
    }
    return {};
}

// Needs an exact match, case included. On failure *effect keeps its old value, so callers must
// check the result.
bool ParticleEffectFromName(std::string_view name, ParticleEffect* effect) {
    for (const auto& [e, n] : kEffectNames) {
        if (n == name) {
            *effect = e;
            return true;
        }
    }
    return false;
}

// Xorshift can never leave a state of 0, so a seed of 0 is replaced by 1 and gives the same
// sequence as seed 1.
ParticleSystem::ParticleSystem(uint64_t seed, size_t maxParticles)
    : max_(maxParticles), state_(seed ? seed : 1) {
    particles_.reserve(std::min<size_t>(maxParticles, 1024));
}

float ParticleSystem::Random01() {
    // xorshift64*: cheap, and private to the effects.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ULL << 24);
}

// A uniform height and a uniform angle spread directions evenly over the sphere, without crowding
// at the poles. The max keeps rounding from handing sqrt a negative number.
glm::vec3 ParticleSystem::RandomUnit() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, kTau);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

// Works on a copy, so a recipe can go on using its particle. Gravity is scaled along with offsets,
// speeds and sizes, which enlarges the whole flight path while its timing stays the same: at scale
// 50 a start 0.4 from the origin moves to 20.
void ParticleSystem::Emit(const Particle& source) {
    Particle p = source;
    if (emitScale_ != 1.0f) {
        p.position = emitOrigin_ + (p.position - emitOrigin_) * emitScale_;
        p.velocity *= emitScale_;
        p.size *= emitScale_;
        p.endSize *= emitScale_;
        p.gravity *= emitScale_;
    }
    if (particles_.size() >= max_) {
        // Full: the oldest particle makes room, so new effects always show.
        auto oldest = std::max_element(
            particles_.begin(), particles_.end(),
            [](const Particle& a, const Particle& b) { return a.age / a.life < b.age / b.life; });
        *oldest = p;
        return;
    }
    particles_.push_back(p);
}

void ParticleSystem::Play(ParticleEffect effect, const glm::vec3& at, const glm::vec4& color,
                          float scale) {
    // Scale and origin are members so that every Emit below picks them up, also those made through
    // Trail and Sweep. The scale must return to 1 afterwards, or later direct calls to Trail or
    // Sweep would inherit it.
    emitScale_ = scale;
    emitOrigin_ = at;
    PlayUnscaled(effect, at, color);
    emitScale_ = 1.0f;
}

void ParticleSystem::PlayUnscaled(ParticleEffect effect, const glm::vec3& at,
                                  const glm::vec4& color) {
    switch (effect) {
        case ParticleEffect::StarTrail:
            // A trail of zero length comes down to the minimum of one sparkle.
            Trail(at, at, color);
            return;
        case ParticleEffect::ClearSweep:
            // Three units long and centred on the spot, which makes 24 particles before scaling.
            Sweep(at - glm::vec3(1.5f, 0.0f, 0.0f), at + glm::vec3(1.5f, 0.0f, 0.0f), color);
            return;
        case ParticleEffect::ClearBurst: {
            for (int i = 0; i < 28; ++i) {
                Particle p;
                const float a = Range(0.0f, kTau);
                const float speed = Range(2.0f, 5.0f);
                // The same angle serves offset and velocity, so each particle flies straight out
                // from a ring of radius 0.4.
                p.position = at + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.4f;
                p.velocity = glm::vec3(std::cos(a) * speed, Range(3.0f, 7.0f), std::sin(a) * speed);
                p.color = Lighter(color, Range(0.0f, 0.5f));
                p.size = Range(0.12f, 0.26f);
                p.endSize = 0.0f;
                p.life = Range(0.45f, 0.8f);
                p.gravity = 14.0f;
                p.drag = 1.5f;
                // Gives 10 stars and 18 glows out of 28.
                p.sprite = i % 3 == 0 ? ParticleSprite::Star : ParticleSprite::Glow;
                p.spin = Range(-6.0f, 6.0f);
                p.additive = 0.6f;
                Emit(p);
            }
            Particle flash;
            flash.position = at + glm::vec3(0.0f, 0.3f, 0.0f);
            flash.color = Lighter(color, 0.6f);
            flash.size = 0.9f;
            flash.endSize = 1.8f;
            flash.life = 0.3f;
            flash.sprite = ParticleSprite::Glow;
            Emit(flash);
            return;
        }
        case ParticleEffect::HammerStrike: {
            Particle ring;
            ring.position = at + glm::vec3(0.0f, 0.2f, 0.0f);
            ring.color = {1.0f, 0.95f, 0.8f, 1.0f};
            ring.size = 0.4f;
            ring.endSize = 2.6f;
            ring.life = 0.35f;
            ring.sprite = ParticleSprite::Ring;
            Emit(ring);
            // Copies the ring for its position and colour, then shrinks while the ring grows.
            Particle flash = ring;
            flash.size = 1.2f;
            flash.endSize = 0.2f;
            flash.life = 0.2f;
            flash.sprite = ParticleSprite::Glow;
            Emit(flash);
            for (int i = 0; i < 22; ++i) {
                Particle p;
                glm::vec3 dir = RandomUnit();
                // Raises the direction to at least 0.3, so debris starts upwards and the vector
                // passed to normalize is never zero.
                dir.y = std::abs(dir.y) + 0.3f;
                p.position = at + glm::vec3(0.0f, 0.3f, 0.0f);
                p.velocity = glm::normalize(dir) * Range(4.0f, 9.0f);
                // The parity of i also picks sprite and blending below, and these belong together:
                // even bits are tinted sparks with normal blending, odd ones golden glows that add
                // light.
                p.color = i % 2 == 0 ? Lighter(color, 0.2f) : glm::vec4(1.0f, 0.85f, 0.4f, 1.0f);
                p.size = Range(0.1f, 0.2f);
                p.endSize = 0.02f;
                p.life = Range(0.4f, 0.7f);
                p.gravity = 20.0f;
                p.drag = 1.0f;
                p.sprite = i % 2 == 0 ? ParticleSprite::Spark : ParticleSprite::Glow;
                p.spin = Range(-10.0f, 10.0f);
                p.additive = i % 2 == 0 ? 0.0f : 1.0f;
                Emit(p);
            }
            return;
        }
        case ParticleEffect::LockBreak: {
            Particle ring;
            ring.position = at + glm::vec3(0.0f, 0.3f, 0.0f);
            ring.color = {1.0f, 0.9f, 0.55f, 1.0f};
            ring.size = 0.5f;
            ring.endSize = 2.0f;
            ring.life = 0.4f;
            ring.sprite = ParticleSprite::Ring;
            Emit(ring);
            for (int i = 0; i < 16; ++i) {
                Particle p;
                // Sixteen even steps of about 0.39 rad, each shifted by up to 0.2, so the ring of
                // shards looks irregular but leaves no wide gap.
                const float a = kTau * static_cast<float>(i) / 16.0f + Range(-0.2f, 0.2f);
                p.position = at + glm::vec3(0.0f, 0.4f, 0.0f);
                p.velocity = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * Range(3.0f, 5.0f) +
                             glm::vec3(0.0f, Range(2.0f, 4.0f), 0.0f);
                p.color = i % 2 == 0 ? Lighter(color, 0.3f) : glm::vec4(0.75f, 0.78f, 0.85f, 1.0f);
                p.size = Range(0.1f, 0.18f);
                p.endSize = 0.04f;
                p.life = Range(0.4f, 0.65f);
                p.gravity = 16.0f;
                p.drag = 1.2f;
                p.sprite = ParticleSprite::Spark;
                p.spin = Range(-12.0f, 12.0f);
                p.additive = 0.0f;
                Emit(p);
            }
            return;
        }
        case ParticleEffect::GiftStep: {
            static const glm::vec4 kConfetti[] = {{1.0f, 0.4f, 0.45f, 1.0f},
                                                  {1.0f, 0.85f, 0.3f, 1.0f},
                                                  {0.4f, 0.8f, 1.0f, 1.0f},
                                                  {0.6f, 0.95f, 0.45f, 1.0f}};
            for (int i = 0; i < 14; ++i) {
                Particle p;
                glm::vec3 dir = RandomUnit();
                // Folds the direction into the upper half, so nothing starts below the spot.
                dir.y = std::abs(dir.y);
                p.position = at + dir * 0.3f;
                p.velocity = dir * Range(1.5f, 3.5f) + glm::vec3(0.0f, 1.5f, 0.0f);
                // Five of the 14 bits take the caller's colour; the other nine still cover all
                // four confetti colours.
                p.color = i % 3 == 0 ? Lighter(color, 0.4f) : kConfetti[i % 4];
                p.size = Range(0.08f, 0.16f);
                p.endSize = 0.05f;
                p.life = Range(0.4f, 0.7f);
                p.gravity = 8.0f;
                p.drag = 1.5f;
                p.sprite = i % 2 == 0 ? ParticleSprite::Star : ParticleSprite::Spark;
                p.spin = Range(-8.0f, 8.0f);
                p.additive = 0.3f;
                Emit(p);
            }
            return;
        }
        case ParticleEffect::WinConfetti: {
            // Thrown up in a wide fan so it rains over the whole board, paper bits and stars in
            // party colours; normal blending, so it reads on the pale slots.
            static const glm::vec4 kPaper[] = {
                {1.0f, 0.36f, 0.42f, 1.0f}, {1.0f, 0.8f, 0.2f, 1.0f},   {0.3f, 0.75f, 1.0f, 1.0f},
                {0.45f, 0.9f, 0.4f, 1.0f},  {0.75f, 0.45f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.25f, 1.0f}};
            for (int i = 0; i < 120; ++i) {
                Particle p;
                const float a = Range(0.0f, kTau);
                // The square root spreads starts evenly over the disc's area; a plain random
                // radius would crowd the centre. A draw of 0.25 gives half the radius, 0.6.
                const float r = std::sqrt(Random01()) * 1.2f;
                p.position = at + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
                const float spread = Range(1.5f, 4.5f);
                p.velocity =
                    glm::vec3(std::cos(a) * spread, Range(7.0f, 12.0f), std::sin(a) * spread);
                const bool star = i % 3 == 0;
                // Since stars are the multiples of 3, they only take palette entries 0 and 3,
                // while paper bits take the other four.
                p.color = Lighter(kPaper[i % 6], Range(0.0f, 0.2f));
                p.size = star ? Range(0.28f, 0.42f) : Range(0.22f, 0.36f);
                p.endSize = p.size * 0.6f;
                p.life = Range(1.4f, 2.0f);
                p.gravity = 10.0f;
                p.drag = 0.9f;
                p.sprite = star ? ParticleSprite::Star : ParticleSprite::Spark;
                p.spin = Range(-9.0f, 9.0f);
                p.additive = 0.0f;
                Emit(p);
            }
            return;
        }
        case ParticleEffect::CoinFly: {
            for (int i = 0; i < 10; ++i) {
                Particle p;
                p.position = at + RandomUnit() * 0.25f;
                p.velocity = RandomUnit() * 0.8f;
                // Mostly gold with 30% of the lightened caller's colour. Alpha is mixed as well,
                // so a transparent colour still gives coins of alpha 0.7.
                p.color = glm::mix(glm::vec4(1.0f, 0.82f, 0.25f, 1.0f), Lighter(color, 0.5f), 0.3f);
                p.size = Range(0.1f, 0.22f);
                p.endSize = 0.0f;
                p.life = Range(0.3f, 0.55f);
                p.drag = 2.0f;
                p.sprite = i % 2 == 0 ? ParticleSprite::Star : ParticleSprite::Glow;
                p.spin = Range(-5.0f, 5.0f);
                Emit(p);
            }
            return;
        }
    }
}

void ParticleSystem::Trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    // A few sparkles per world unit travelled, and at least one per call so a hovering star
    // still glitters.
    const float distance = glm::length(to - from);
    // The carry keeps fractions between calls, so density follows distance and not frame rate.
    // Steps of 0.1 units add 0.6 each: 0.6, then 1.2, which yields one sparkle and leaves 0.2. It
    // belongs to the system, so all trails share it.
    trailCarry_ += distance * 6.0f;
    int count = static_cast<int>(trailCarry_);
    trailCarry_ -= static_cast<float>(count);
    // The forced sparkle is not taken off the carry.
    count = std::max(count, 1);
    for (int i = 0; i < count; ++i) {
        Particle p;
        // One random point in each of count equal slices: irregular, but without clumps or long
        // gaps.
        const float t = (static_cast<float>(i) + Random01()) / static_cast<float>(count);
        p.position = glm::mix(from, to, t) + RandomUnit() * 0.12f;
        p.velocity = RandomUnit() * 0.6f + glm::vec3(0.0f, 0.4f, 0.0f);
        p.color = Lighter(color, Range(0.2f, 0.7f));
        p.size = Range(0.14f, 0.3f);
        p.endSize = 0.0f;
        p.life = Range(0.35f, 0.6f);
        p.drag = 2.0f;
        p.sprite = Random01() < 0.5f ? ParticleSprite::Star : ParticleSprite::Glow;
        p.spin = Range(-4.0f, 4.0f);
        Emit(p);
    }
}

void ParticleSystem::Sweep(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    const float length = glm::length(to - from);
    // Eight per unit within limits: short lines still get 6, and from 20 units on the count stays
    // at 160, so longer sweeps grow sparser.
    const int count = std::clamp(static_cast<int>(length * 8.0f), 6, 160);
    // A line without length has no direction; +x stands in and avoids dividing by zero.
    glm::vec3 along = length > 0.0f ? (to - from) / length : glm::vec3(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const float t = (static_cast<float>(i) + Random01()) / static_cast<float>(count);
        Particle p;
        p.position = glm::mix(from, to, t) + glm::vec3(0.0f, 0.3f, 0.0f);
        p.velocity = along * Range(1.0f, 3.0f) + glm::vec3(0.0f, Range(1.0f, 2.5f), 0.0f);
        p.color = Lighter(color, Range(0.3f, 0.8f));
        p.size = Range(0.18f, 0.36f);
        p.endSize = 0.05f;
        // Later along the line lives longer, so the light seems to travel.
        p.life = 0.25f + 0.45f * t;
        p.drag = 2.5f;
        p.sprite = i % 4 == 0 ? ParticleSprite::Star : ParticleSprite::Glow;
        Emit(p);
    }
}

// Velocity changes before position, so each step moves with the new speed. A dt of zero or less
// changes nothing.
void ParticleSystem::Update(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        // Without the lower bound a long frame would reverse the motion: drag 2.5 over 0.5 s gives
        // a factor of -0.25.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Runs after ageing, so each particle left has age below life. The survivors keep their order,
    // which is also the order they are drawn in.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

// The GL context must still be current here unless Release has already run.
ParticleRenderer::~ParticleRenderer() {
    Release();
}

// Always succeeds: shader errors show up later, in the log of UseProgram. Call Release before a
// second Init, because the new names overwrite the old ones.
bool ParticleRenderer::Init(std::string* error) {
    (void)error;
    atlas_.CreateLater([] { return MakeParticleAtlas(64); });
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so it must happen while vao_ is bound. The array
    // buffer is recorded per attribute, by the glVertexAttribPointer calls below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Four normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, additive)));
    glBindVertexArray(0);
    return true;
}

// Tries the build once and remembers the attempt, so a broken shader is logged a single time
// instead of every frame. Release clears the flag and allows another try.
bool ParticleRenderer::UseProgram() {
    if (!shader_.valid() && !shaderTried_) {
        shaderTried_ = true;
        const ShaderSource& src = ParticleShaderSource();
        std::string error;
        if (!shader_.Build(src.name, src.vertex, src.fragment, &error)) {
            engine::Debug::LogError(error);
        }
        // As after the start-up programs: the compiler's tables are let go until needed.
        glReleaseShaderCompiler();
    }
    return shader_.valid();
}

void ParticleRenderer::Release() {
    shaderTried_ = false;
    shader_.Release();
    atlas_.Release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    vao_ = vbo_ = ebo_ = 0;
    // The buffers of a later Init start without storage. Were these sizes kept, DrawQuads would
    // skip allocation and write into empty buffers.
    vboCapacity_ = eboQuads_ = 0;
}

void ParticleRenderer::Draw(const ParticleSystem& system, const CameraView& camera,
                            const glm::mat4& viewProj) {
    DrawQuads(system, camera.right, camera.up, viewProj, true);
}

// Maps the canvas with its origin at the bottom left and y up, in units of pixelsPerUnit pixels:
// 1080 pixels at 100 per unit are 10.8 units wide. A viewport side of 0 counts as 1, since ortho
// divides by the extent.
void ParticleRenderer::DrawOnCanvas(const ParticleSystem& system, glm::ivec2 viewport,
                                    float pixelsPerUnit) {
    const float k = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    const glm::mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(std::max(1, viewport.x)) / k, 0.0f,
                   static_cast<float>(std::max(1, viewport.y)) / k, -1.0f, 1.0f);
    DrawQuads(system, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, pixels, false);
}

void ParticleRenderer::DrawQuads(const ParticleSystem& system, const glm::vec3& right,
                                 const glm::vec3& up, const glm::mat4& viewProj, bool depthTest) {
    // Reset before the early return, so a skipped draw reports 0 calls. Testing for particles
    // first also delays the shader build until there is something to show.
    drawCalls_ = 0;
    const auto& ps = system.particles();
    if (ps.empty() || !UseProgram()) return;
    vertices_.clear();
    vertices_.reserve(ps.size() * 4);
    for (const Particle& p : ps) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = glm::mix(p.size, p.endSize, t);
        // Quick rise, long fade.
        const float fade = std::min(1.0f, t * 10.0f) * (1.0f - t * t);
        glm::vec4 c = p.color;
        c.a *= fade;
        // Clamping first keeps the value within a byte, and adding 0.5 rounds to nearest: 0.5
        // becomes 128.
        const glm::u8vec4 bytes(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
        const float cr = std::cos(p.rotation) * size;
        const float sr = std::sin(p.rotation) * size;
        // The quad's half axes, turned by the particle's rotation. Size is therefore half the
        // side: 0.2 gives a quad 0.4 wide.
        const glm::vec3 ax = right * cr + up * sr;
        const glm::vec3 ay = -right * sr + up * cr;
        const glm::vec4 r = ParticleAtlasRect(p.sprite);
        // The rect holds x, y, width and height. The lower corners take the larger v, which puts
        // the sprite's first row at the top.
        const glm::vec2 uv0(r.x, r.y + r.w);
        const glm::vec2 uv1(r.x + r.z, r.y);
        // Corners go bottom left, bottom right, top right, top left before rotation; the index
        // pattern below relies on this order.
        vertices_.push_back({p.position - ax - ay, {uv0.x, uv0.y}, bytes, p.additive});
        vertices_.push_back({p.position + ax - ay, {uv1.x, uv0.y}, bytes, p.additive});
        vertices_.push_back({p.position + ax + ay, {uv1.x, uv1.y}, bytes, p.additive});
        vertices_.push_back({p.position - ax + ay, {uv0.x, uv1.y}, bytes, p.additive});
    }
    const size_t quads = ps.size();
    // Must precede the index upload, since the element buffer is reached through the bound vertex
    // array.
    glBindVertexArray(vao_);
    if (quads > eboQuads_) {
        // Indices depend only on the quad count, so they are rewritten only on growth. Doubling
        // keeps that rare: 101 quads after 100 make room for 200.
        eboQuads_ = std::max(quads, eboQuads_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(eboQuads_ * 6);
        for (uint32_t q = 0; q < eboQuads_; ++q) {
            const uint32_t b = q * 4;
            // Two triangles share the diagonal from the first to the third corner: quad 1 gives 4,
            // 5, 6 and 4, 6, 7.
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
    }
    // Unlike the element buffer, this binding is not part of the vertex array and has to be made
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    shader_.Use();
    shader_.Set("u_viewProj", viewProj);
    shader_.Set("u_tex", 0);
    atlas_.Bind(0);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Depth writes are off so that the transparent parts of a quad do not hide particles drawn
    // after it.
    glDepthMask(GL_FALSE);
    // These quads wind counter-clockwise on screen, which the renderer's clockwise front-face rule
    // would cull.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The source colour is added in full and its alpha only dims what lies behind: alpha 0 adds
    // light, alpha 1 covers. One draw call can thus hold both kinds of particle.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    drawCalls_ = 1;
    // Depth writes must come back on, as clearing the depth buffer obeys this mask too. The depth
    // test and culling stay as set above.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace tessel::render
