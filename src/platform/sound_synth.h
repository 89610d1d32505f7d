#pragma once
// The game's sounds, made in code: short effects and three music loops, as 16-bit PCM at
// 44100 Hz. Pure C++ so the shapes of the sounds can be tested without an audio device.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessel {

inline constexpr int kSynthSampleRate = 44100;

struct PcmBuffer {
    int sampleRate = kSynthSampleRate;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved when stereo

    size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }
};

// Indices the game plays effects by.
enum class SoundEffect {
    Click = 0,       // button
    Pop = 1,         // a tile pops while a stack clears
    StackDown = 2,   // a stack is set down on the board
    LevelStart = 3,  // the next level begins
    Hammer = 4,      // hammer strike
    LevelLost = 5,
    TrayPop = 6,  // a new stack pops into the tray
    LevelWon = 7,
    Reward = 8,        // a reward is shown
    Unlock = 9,        // a lock opens
    Flip = 10,         // one tile flips onto another stack; plays many times in a row
    ElementDone = 11,  // a building element is completed
    BuildingDone = 12,
    WheelStart = 13,  // the lucky wheel starts turning
    CubeSent = 14,
    Coin = 15,  // coins counting up
    GiftHit = 16,
    GiftOpen = 17,  // the gift opens with its reward
    // Added after the authored list, so the indexes above stay.
    Swap = 18,          // two stacks trade places
    DropRejected = 19,  // a stack let go where it cannot land goes back to the tray
};
inline constexpr int kSoundEffectCount = 20;

// "click", "pop", ...; empty for an index out of range.
std::string_view SoundEffectName(int index);
// -1 when no effect has that name.
int SoundEffectIndex(std::string_view name);

// Mono. An index out of range gives an empty buffer.
PcmBuffer SynthesizeSoundEffect(int index);
// Music tracks: 0 the calm home loop, 1 and 2 the level loops.
inline constexpr int kMusicTrackCount = 3;
// Stereo, about 20 s, made to loop without a seam; empty for a track out of range.
PcmBuffer SynthesizeMusicLoop(int track = 0);

}  // namespace tessel
