#pragma once
// The one random source of the game. A small PCG generator with our own range mapping, so a
// seed gives the same game on every compiler and platform.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }
    // Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Draws exactly what Range(a, b) draws, for callers that need the stream to advance the same
    // way but not the value (cheaper: the modulo is only worked out for the rare rejection).
    void SkipRange(int a, int b) {
        if (b <= a) return;
        auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
        // Every value up to UINT32_MAX - span lies below Range's rejection limit.
        const uint32_t surelyBelow = UINT32_MAX - span;
        uint32_t r;
        do {
            r = NextU32();
        } while (r > surelyBelow && r >= UINT32_MAX - (UINT32_MAX % span));
    }
    // Draws exactly what SkipRange(i, b) for i = first, first + 1, ..., b - 1 draws, in that
    // order (a shuffle's draws after its first). Four steps of the generator are worked out side
    // by side; a rare rejection falls back to one at a time.
    void SkipRangesUpTo(int first, int b);
    // Uniform float in [a, b].
    float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    float Value();

    // The whole generator, so a recorded level can start again from the same point.
    struct State {
        uint64_t state = 0;
        uint64_t inc = 0;
        bool operator==(const State&) const = default;
    };
    State GetState() const { return {state_, inc_}; }
    void SetState(State s) {
        state_ = s.state;
        inc_ = s.inc;
    }

    // The process-wide source used by the rules and the shared utilities.
    static Random& Global();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
