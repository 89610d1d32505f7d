#include "engine/random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + r % span);
}

void Random::SkipRange(int a, int b) {
    if (b <= a) return;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Every value up to UINT32_MAX - span lies below Range's rejection limit.
    const uint32_t surelyBelow = UINT32_MAX - span;
    uint32_t r;
    do {
        r = NextU32();
    } while (r > surelyBelow && r >= UINT32_MAX - (UINT32_MAX % span));
}

float Random::Value() { return static_cast<float>(NextU32() / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

Random& Random::Global() {
    static Random global;
    return global;
}

}  // namespace engine
