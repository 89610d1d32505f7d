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
