#pragma once
// The one random source of the game. A small PCG generator with our own range mapping, so a
// seed gives the same game on every compiler and platform.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Draws exactly what Range(a, b) draws, for callers that need the stream to advance the same
    // way but not the value (cheaper: the modulo is only worked out for the rare rejection).
    void SkipRange(int a, int b);
    // Uniform float in [a, b].
    float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    float Value();

    // The process-wide source used by the rules and the shared utilities.
    static Random& Global();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
