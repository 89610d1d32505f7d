// The effect presets and the particle life cycle, on the CPU.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/gl_test_support.h"
#include "render/particles.h"
#include "render/renderer3d.h"
#include "render/screenshot.h"

namespace tessel::render {
namespace {

const glm::vec4 kGreen{0.2f, 0.9f, 0.3f, 1.0f};

// The test looks each entry up by name, so the order here does not matter, but an effect left out
// of this list is not covered.
const char* const kNames[] = {"star_trail", "clear_burst", "hammer_strike", "clear_sweep",
                              "lock_break", "gift_step",   "coin_fly",      "win_confetti"};

// The checks run on freshly emitted particles, before any update moves them. The 200 steps of 1/60
// s then add up to about 3.3 s, more than the 2 s allowed for a life, so not one particle may
// remain.
TEST(Particles, EveryEffectByNameEmitsAroundItsPlaceAndDiesOut) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        ParticleEffect e;
        ASSERT_TRUE(ParticleEffectFromName(name, &e));
        EXPECT_EQ(ParticleEffectName(e), name);
        ParticleSystem ps(7);
        const glm::vec3 at(3.0f, 1.0f, 5.0f);
        ps.Play(e, at, kGreen);
        ASSERT_FALSE(ps.particles().empty());
        for (const Particle& p : ps.particles()) {
            EXPECT_LT(glm::distance(p.position, at), 2.0f);
            EXPECT_GT(p.life, 0.0f);
            EXPECT_LE(p.life, 2.0f);
            EXPECT_GT(p.color.a, 0.0f);
        }
        for (int i = 0; i < 200; ++i) ps.Update(1.0f / 60.0f);
        EXPECT_TRUE(ps.particles().empty());
    }
}

// A failed lookup must leave the output alone. It starts at CoinFly, not at the first enumerator,
// so a stray write of zero would show.
TEST(Particles, UnknownNamesAreRefused) {
    ParticleEffect e = ParticleEffect::CoinFly;
    EXPECT_FALSE(ParticleEffectFromName("confetti", &e));
    EXPECT_FALSE(ParticleEffectFromName("", &e));
    EXPECT_EQ(e, ParticleEffect::CoinFly);
}

// Both systems share seed 21, so particle i of one matches particle i of the other as long as the
// scale does not change how many random numbers a burst draws.
TEST(Particles, ScaleSizesAnEffectAroundItsOrigin) {
    const glm::vec3 at(100.0f, 200.0f, 0.0f);
    ParticleSystem world(21), canvas(21);
    world.Play(ParticleEffect::ClearBurst, at, kGreen);
    canvas.Play(ParticleEffect::ClearBurst, at, kGreen, 40.0f);
    ASSERT_EQ(world.particles().size(), canvas.particles().size());
    for (size_t i = 0; i < world.particles().size(); ++i) {
        const Particle& w = world.particles()[i];
        const Particle& c = canvas.particles()[i];
        // Floats near 200 are about 1.5e-5 apart, and the factor 40 raises that to about 6e-4,
        // hence the loose tolerance.
        EXPECT_NEAR(glm::distance(c.position, at), 40.0f * glm::distance(w.position, at), 1e-2f);
        EXPECT_NEAR(c.size, 40.0f * w.size, 1e-4f);
        EXPECT_NEAR(glm::length(c.velocity), 40.0f * glm::length(w.velocity), 1e-2f);
        EXPECT_NEAR(c.gravity, 40.0f * w.gravity, 1e-3f);
    }
    // Later plays are unscaled again.
    canvas.Clear();
    // Clear() empties only the particle list and does not rewind the random state, so this burst
    // is checked against a radius, not against the first one.
    canvas.Play(ParticleEffect::ClearBurst, at, kGreen);
    for (const Particle& p : canvas.particles()) EXPECT_LT(glm::distance(p.position, at), 2.0f);
}

TEST(Particles, BurstTakesTheTileColourAndFallsUnderGravity) {
    ParticleSystem ps(3);
    ps.Play(ParticleEffect::ClearBurst, {0, 0, 0}, kGreen);
    int greenish = 0;
    for (const Particle& p : ps.particles())
        greenish += p.color.g > p.color.r && p.color.g > p.color.b;
    EXPECT_GT(greenish, static_cast<int>(ps.particles().size()) * 3 / 4);
    // Particles without gravity would dilute the fall, so they are left out. With none left the
    // mean is 0 and the first check fails.
    auto meanVy = [&] {
        float v = 0.0f;
        int n = 0;
        for (const Particle& p : ps.particles()) {
            if (p.gravity > 0.0f) {
                v += p.velocity.y;
                ++n;
            }
        }
        return v / static_cast<float>(std::max(n, 1));
    };
    const float before = meanVy();
    EXPECT_GT(before, 0.0f) << "sparks fly up first";
    // Losing more than 1 unit/s in 0.2 s takes an average slowdown above 5 units/s².
    ps.Update(0.2f);
    EXPECT_LT(meanVy(), before - 1.0f);
}

TEST(Particles, TrailEmitsByDistanceAndSweepCoversItsLine) {
    ParticleSystem ps(5);
    // A trail of zero length must still leave a sparkle, so a star standing still is not bare.
    ps.Trail({0, 0, 0}, {0, 0, 0}, kGreen);
    const size_t still = ps.particles().size();
    EXPECT_GE(still, 1u);
    ps.Clear();
    ps.Trail({0, 0, 0}, {5, 0, 0}, kGreen);
    EXPECT_GE(ps.particles().size(), 25u);
    for (const Particle& p : ps.particles()) {
        EXPECT_GT(p.position.x, -0.5f);
        EXPECT_LT(p.position.x, 5.5f);
    }
    ps.Clear();
    ps.Sweep({-4, 0, 2}, {4, 0, 2}, kGreen);
    // The limits start inverted, so a sweep that emits nothing fails both checks below.
    float lo = 1e9f, hi = -1e9f;
    for (const Particle& p : ps.particles()) {
        lo = std::min(lo, p.position.x);
        hi = std::max(hi, p.position.x);
        EXPECT_NEAR(p.position.z, 2.0f, 1e-4f);
    }
    EXPECT_LT(lo, -3.0f);
    EXPECT_GT(hi, 3.0f);
}

TEST(Particles, NeverHoldsMoreThanItsCapacity) {
    ParticleSystem ps(9, 50);
    for (int i = 0; i < 10; ++i) ps.Play(ParticleEffect::ClearBurst, {0, 0, 0}, kGreen);
    EXPECT_EQ(ps.particles().size(), 50u);
    ps.Update(0.3f);  // the newest ones, just placed, are still alive
    EXPECT_FALSE(ps.particles().empty());
}

TEST(Particles, SameSeedSameSparks) {
    ParticleSystem a(11), b(11), c(12);
    for (ParticleSystem* ps : {&a, &b, &c})
        ps->Play(ParticleEffect::HammerStrike, {1, 2, 3}, kGreen);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    for (size_t i = 0; i < a.particles().size(); ++i) {
        // Equality is exact because the same seed must give the same floats, not merely close
        // ones.
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    }
    bool differs = false;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        differs |= a.particles()[i].velocity != c.particles()[i].velocity;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace tessel::render

namespace tessel::render {
namespace {

TEST(ParticleDrawing, CanvasEffectsLightUpAroundTheirPixelAndNowhereElse) {
    // Declared before the renderer, so it is destroyed after it.
    auto window = testing::OpenTestWindow(sdl::GlApi::Auto, 200, 200, 0);
    ASSERT_TRUE(window);
    ParticleRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    ParticleSystem ps(4);
    ps.Play(ParticleEffect::ClearBurst, {60.0f, 140.0f, 0.0f}, {1.0f, 0.8f, 0.2f, 1.0f}, 20.0f);
    ps.Update(0.05f);
    ClearFrame({200, 200}, {0.0f, 0.0f, 0.0f, 1.0f});
    renderer.DrawOnCanvas(ps, {200, 200});
    EXPECT_EQ(renderer.lastDrawCalls(), 1);
    const Image img = ReadFramebuffer({200, 200});
    // Counts pixels in a box given in canvas coordinates. The canvas has y up while the image's
    // row 0 is the top, hence 199 - y. Red is tested because the burst colour is full red on a
    // black background.
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += img.Pixel(x, 199 - y).r > 40;
        }
        return n;
    };
    EXPECT_GT(lit(40, 120, 80, 160), 200);
    // The nearest corner of this box, (150, 50), is about 127 pixels from the burst, over 6 units
    // at scale 20.
    EXPECT_EQ(lit(150, 0, 200, 50), 0);
}

}  // namespace
}  // namespace tessel::render
