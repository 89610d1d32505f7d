/*
 * Seeds the generator, maps its draws to integer and float ranges, and skips draws quickly. All of
 * it advances one state, so the number and order of calls decide every later value, and the
 * skipping code must consume exactly what Range would.
 */
#include "engine/random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    NextU32();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Subtracting in 64 bits avoids overflow when the bounds are far apart.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t r;
    // For span 10 the limit is 4294967290, so the top six values are drawn again.
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + r % span);
}

void Random::SkipRangesUpTo(int first, int b) {
    constexpr uint64_t kMul = 6364136223846793005ULL;
    constexpr uint64_t kMul2 = kMul * kMul;
    constexpr uint64_t kMul3 = kMul2 * kMul;
    constexpr uint64_t kMul4 = kMul3 * kMul;
    // Several steps folded into one multiplication and addition, modulo 2^64.
    const uint64_t add2 = inc_ * (kMul + 1);
    const uint64_t add3 = inc_ * (kMul2 + kMul + 1);
    const uint64_t add4 = inc_ * (kMul3 + kMul2 + kMul + 1);
    auto output = [](uint64_t old) {
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    };
    // A draw for span s is kept unless it lies above UINT32_MAX - s (then SkipRange looks again).
    auto fits = [](uint32_t r, int64_t span) {
        return r <= UINT32_MAX - static_cast<uint32_t>(span);
    };
    int i = first;
    for (; b - i >= 4; i += 4) {
        const uint64_t s0 = state_;
        const uint64_t s1 = s0 * kMul + inc_;
        const uint64_t s2 = s0 * kMul2 + add2;
        const uint64_t s3 = s0 * kMul3 + add3;
        const int64_t span = static_cast<int64_t>(b) - i;
        // The state is still unwritten here, so the fallback replays all four draws from s0.
        if (fits(output(s0), span) && fits(output(s1), span - 1) && fits(output(s2), span - 2) &&
            fits(output(s3), span - 3)) {
            state_ = s0 * kMul4 + add4;
            continue;
        }
        for (int k = 0; k < 4; ++k) SkipRange(i + k, b);
    }
    for (; i < b; ++i) SkipRange(i, b);
}

float Random::Value() {
    // Dividing by the largest draw makes 1 reachable.
    return static_cast<float>(NextU32() / 4294967295.0);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

Random& Random::Global() {
    static Random global;
    return global;
}

}  // namespace engine
