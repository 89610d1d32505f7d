#include "engine/random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0xda3e39cb94b95bdbULL;
    NextU32();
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

float Random::Value() {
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
