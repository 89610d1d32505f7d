#include "engine/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedGivesSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random r(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(r.Range(0, 1000));
    r.Seed(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.Range(0, 1000), first[i]);
}

struct RangeCase {
    int a, b;
};

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRange, StaysInHalfOpenRangeAndReachesBothEnds) {
    const auto [a, b] = GetParam();
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        sawLow |= v == a;
        sawHigh |= v == b - 1;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

INSTANTIATE_TEST_SUITE_P(Spans, RandomRange,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{0, 2}, RangeCase{0, 6},
                                           RangeCase{-3, 4}, RangeCase{10, 17},
                                           RangeCase{-100, -90}));

TEST(Random, RangeReturnsLowEndWhenEmptyOrReversed) {
    Random r(3);
    for (auto [a, b] : std::vector<std::pair<int, int>>{{5, 5}, {5, 4}, {0, -10}, {-2, -2}}) {
        EXPECT_EQ(r.Range(a, b), a) << a << "," << b;
    }
}

TEST(Random, RangeHandlesTheWidestSpan) {
    Random r(11);
    for (int i = 0; i < 1000; ++i) {
        int v = r.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, ValueIsWithinUnitIntervalAndFloatRangeWithinBounds) {
    Random r(5);
    for (int i = 0; i < 10000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
    }
}

TEST(Random, RangeIsRoughlyUniform) {
    Random r(42);
    constexpr int kBuckets = 7, kDraws = 70000;
    std::vector<int> counts(kBuckets, 0);
    for (int i = 0; i < kDraws; ++i) ++counts[r.Range(0, kBuckets)];
    // Chi-square with 6 degrees of freedom: 22.46 is the 0.1% tail.
    double expected = static_cast<double>(kDraws) / kBuckets, chi2 = 0;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 22.46);
}

TEST(Random, ValueIsRoughlyUniform) {
    Random r(43);
    constexpr int kBuckets = 10, kDraws = 50000;
    std::vector<int> counts(kBuckets, 0);
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        float v = r.Value();
        sum += v;
        ++counts[std::min(kBuckets - 1, static_cast<int>(v * kBuckets))];
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    double expected = static_cast<double>(kDraws) / kBuckets, chi2 = 0;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 27.88);  // 9 degrees of freedom, 0.1% tail
}

}  // namespace
}  // namespace engine

// Skipping a draw must leave the stream exactly where the draw would, for narrow spans and for
// spans wide enough that rejections happen.
TEST(Random, SkipRangeAdvancesLikeRange) {
    const int spans[][2] = {{0, 1}, {0, 7}, {3, 200}, {-5, 5}, {0, 1 << 30}, {0, 2000000000}};
    for (const auto& span : spans) {
        engine::Random drawn(42), skipped(42);
        for (int i = 0; i < 2000; ++i) {
            drawn.Range(span[0], span[1]);
            skipped.SkipRange(span[0], span[1]);
        }
        EXPECT_EQ(drawn.NextU32(), skipped.NextU32()) << span[0] << ".." << span[1];
    }
}

// A generator put back where another stood draws what that one draws from there on.
TEST(Random, StateCarriesTheStreamOver) {
    engine::Random a(99);
    for (int i = 0; i < 17; ++i) a.NextU32();
    engine::Random b(5);
    b.SetState(a.GetState());
    EXPECT_EQ(b.GetState(), a.GetState());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << i;
}

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;

// A generator state whose next draw is UINT32_MAX: no span accepts it, so SkipRange draws again.
uint64_t StateDrawingTheTop() {
    // With the rotation (the top five bits) zero the draw is bits 27..58 of x ^ (x >> 18); set
    // them from the highest down.
    uint64_t x = 0;
    for (int bit = 58; bit >= 27; --bit) {
        const uint64_t above = bit + 18 <= 63 ? (x >> (bit + 18)) & 1u : 0u;
        if ((1u ^ above) != 0) x |= uint64_t{1} << bit;
    }
    return x;
}

// The state one step before `s`, for a generator adding `inc`.
uint64_t StepBack(uint64_t s, uint64_t inc) {
    uint64_t inverse = kMultiplier;  // Newton's iteration for the multiplier's inverse mod 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - kMultiplier * inverse;
    return (s - inc) * inverse;
}

// Each draw of a shuffle after its first, skipped one at a time.
void SkipOneByOne(engine::Random& r, int first, int b) {
    for (int i = first; i < b; ++i) r.SkipRange(i, b);
}

}  // namespace

// Skipping a shuffle's draws four at a time leaves the stream where skipping them one by one
// does, for every length and with a rejected draw at each place of a block of four.
TEST(Random, SkippingAShuffleAdvancesLikeOneDrawAtATime) {
    for (uint64_t seed : {1ull, 42ull, 977ull}) {
        for (int b : {0, 1, 2, 3, 4, 5, 8, 9, 63, 200, 1001}) {
            engine::Random fast(seed), slow(seed);
            fast.SkipRangesUpTo(1, b);
            SkipOneByOne(slow, 1, b);
            EXPECT_EQ(fast.GetState(), slow.GetState()) << "seed " << seed << " b " << b;
        }
    }
    const engine::Random::State plain = engine::Random(7).GetState();
    for (int place = 0; place < 4; ++place) {
        // `place` steps before the state that draws UINT32_MAX.
        uint64_t s = StateDrawingTheTop();
        for (int k = 0; k < place; ++k) s = StepBack(s, plain.inc);
        engine::Random probe;
        probe.SetState({s, plain.inc});
        for (int k = 0; k < place; ++k) probe.NextU32();
        ASSERT_EQ(probe.NextU32(), UINT32_MAX) << place;

        engine::Random fast, slow;
        fast.SetState({s, plain.inc});
        slow.SetState({s, plain.inc});
        fast.SkipRangesUpTo(1, 40);
        SkipOneByOne(slow, 1, 40);
        EXPECT_EQ(fast.GetState(), slow.GetState()) << "rejection at place " << place;
        engine::Random once;
        once.SetState({s, plain.inc});
        for (int k = 0; k < 39; ++k) once.NextU32();
        // The rejected draw costs one more step than a run without rejections.
        EXPECT_NE(fast.GetState(), once.GetState()) << place;
    }
}
