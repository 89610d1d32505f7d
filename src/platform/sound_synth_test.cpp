// The synthesised sounds: every effect exists, is audible, stays clear of clipping, starts and
// ends without a click, and has the length its use allows; the music loops without a seam.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sound_synth.h"

namespace tessel {
namespace {

// Root mean square as a fraction of 16-bit full scale, with the samples of all channels pooled: a
// buffer holding 3277 throughout gives about 0.1. An empty buffer divides by 1 instead of 0 and
// gives 0, not NaN.
double Rms(const PcmBuffer& pcm) {
    double sum = 0.0;
    for (int16_t s : pcm.samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / std::max<size_t>(1, pcm.samples.size())) / 32768.0;
}

// Largest distance from zero, in raw sample units. It can reach 32768, one more than the highest
// positive sample, because a 16-bit value goes down to -32768.
int Peak(const PcmBuffer& pcm) {
    int peak = 0;
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// One row per effect. Both length bounds are inclusive, and the name is checked in both
// directions, index to name and name to index.
struct EffectCase {
    SoundEffect effect;
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Lengths follow how each sound is used: the flip plays many times a second, fanfares may ring.
const EffectCase kEffects[] = {
    {SoundEffect::Click, "click", 0.03, 0.15},
    {SoundEffect::Pop, "pop", 0.05, 0.2},
    {SoundEffect::StackDown, "stack_down", 0.1, 0.4},
    {SoundEffect::LevelStart, "level_start", 0.5, 1.6},
    {SoundEffect::Hammer, "hammer", 0.2, 0.8},
    {SoundEffect::LevelLost, "level_lost", 0.8, 2.5},
    {SoundEffect::TrayPop, "tray_pop", 0.05, 0.2},
    {SoundEffect::LevelWon, "level_won", 0.8, 2.5},
    {SoundEffect::Reward, "reward", 0.4, 1.5},
    {SoundEffect::Unlock, "unlock", 0.3, 1.2},
    {SoundEffect::Flip, "flip", 0.03, 0.12},
    {SoundEffect::ElementDone, "element_done", 0.3, 1.0},
    {SoundEffect::BuildingDone, "building_done", 1.2, 3.5},
    {SoundEffect::WheelStart, "wheel_start", 0.5, 1.6},
    {SoundEffect::CubeSent, "cube_sent", 0.2, 0.7},
    {SoundEffect::Coin, "coin", 0.1, 0.5},
    {SoundEffect::GiftHit, "gift_hit", 0.08, 0.35},
    {SoundEffect::GiftOpen, "gift_open", 0.5, 1.6},
    {SoundEffect::Swap, "swap", 0.15, 0.5},
    {SoundEffect::DropRejected, "drop_rejected", 0.15, 0.5},
};

// The enum value is the index the synthesiser takes, so an enumerator inserted ahead of these
// three would shift them and fail here.
TEST(SoundSynth, NewEffectsComeAfterTheAuthoredEighteen) {
    EXPECT_EQ(static_cast<int>(SoundEffect::GiftOpen), 17);
    EXPECT_EQ(static_cast<int>(SoundEffect::Swap), 18);
    EXPECT_EQ(static_cast<int>(SoundEffect::DropRejected), 19);
}

TEST(SoundSynth, EveryEffectIsAudibleBoundedAndOfItsLength) {
    // An effect added without a row in the table stops the test here; the loop below would
    // otherwise pass over it unnoticed.
    ASSERT_EQ(std::size(kEffects), static_cast<size_t>(kSoundEffectCount));
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.name);
        const int index = static_cast<int>(c.effect);
        EXPECT_EQ(SoundEffectName(index), c.name);
        EXPECT_EQ(SoundEffectIndex(c.name), index);
        const PcmBuffer pcm = SynthesizeSoundEffect(index);
        EXPECT_EQ(pcm.sampleRate, 44100);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_GE(pcm.seconds(), c.minSeconds);
        EXPECT_LE(pcm.seconds(), c.maxSeconds);
        EXPECT_GT(Rms(pcm), 0.01) << "too quiet";
        // Integer arithmetic: 32767 * 8 / 10 is 26213, so 26212 is the highest peak that passes.
        // The lower limit, 32767 / 4, is 8191. A lone spike could satisfy both, which is why Rms
        // is checked as well.
        EXPECT_LT(Peak(pcm), 32767 * 8 / 10) << "too close to clipping";
        EXPECT_GT(Peak(pcm), 32767 / 4);
        // Faded ends: no click when the sound starts or is cut off at its end.
        EXPECT_LT(std::abs(pcm.samples.front()), 400);
        // The end is held to a tighter limit than the start: 100 is about 0.3% of full scale, 400
        // about 1.2%.
        EXPECT_LT(std::abs(pcm.samples.back()), 100);
    }
}

TEST(SoundSynth, EffectsDifferFromEachOther) {
    std::vector<PcmBuffer> all;
    for (int i = 0; i < kSoundEffectCount; ++i) all.push_back(SynthesizeSoundEffect(i));
    for (int a = 0; a < kSoundEffectCount; ++a) {
        const PcmBuffer& pa = all[static_cast<size_t>(a)];
        // Starting at a + 1 compares each pair once and never an effect with itself: 190 pairs for
        // 20 effects.
        for (int b = a + 1; b < kSoundEffectCount; ++b) {
            const PcmBuffer& pb = all[static_cast<size_t>(b)];
            // Buffers of different length already differ.
            if (pa.samples.size() != pb.samples.size()) continue;
            EXPECT_NE(pa.samples, pb.samples)
                << SoundEffectName(a) << " and " << SoundEffectName(b);
        }
    }
}

TEST(SoundSynth, SameIndexGivesTheSameSamples) {
    // Two separate calls must agree sample for sample, so nothing in the synthesis may depend on
    // the clock or on state left by an earlier call.
    EXPECT_EQ(SynthesizeSoundEffect(4).samples, SynthesizeSoundEffect(4).samples);
}

TEST(SoundSynth, UnknownEffectsAreEmptyAndUnnamed) {
    // Just below the range, the first index past its end, and one far outside.
    for (int index : {-1, kSoundEffectCount, 1000}) {
        EXPECT_TRUE(SynthesizeSoundEffect(index).samples.empty());
        EXPECT_TRUE(SoundEffectName(index).empty());
    }
    // A failed lookup gives -1, which the loop above shows to be an index with no samples and no
    // name.
    EXPECT_EQ(SoundEffectIndex("bang"), -1);
    EXPECT_EQ(SoundEffectIndex(""), -1);
}

TEST(SoundSynth, EachMusicTrackIsItsOwnLoopAndOthersAreEmpty) {
    std::vector<std::vector<int16_t>> tracks;
    for (int t = 0; t < kMusicTrackCount; ++t) {
        const PcmBuffer music = SynthesizeMusicLoop(t);
        ASSERT_FALSE(music.samples.empty()) << t;
        // Each track is compared with all those before it, which covers every pair by the end.
        for (const auto& other : tracks) EXPECT_NE(other, music.samples) << "track " << t;
        tracks.push_back(music.samples);
    }
    EXPECT_TRUE(SynthesizeMusicLoop(-1).samples.empty());
    EXPECT_TRUE(SynthesizeMusicLoop(kMusicTrackCount).samples.empty());
}

class MusicLoop : public ::testing::TestWithParam<int> {};
// Range leaves out its upper end, so the tracks 0 to kMusicTrackCount - 1 each run as a test of
// their own.
INSTANTIATE_TEST_SUITE_P(SoundSynth, MusicLoop, ::testing::Range(0, kMusicTrackCount));

TEST_P(MusicLoop, IsACalmStereoLoopWithoutASeam) {
    const PcmBuffer music = SynthesizeMusicLoop(GetParam());
    // This has to stop the test: everything below reads channel ch of frame f at samples[f * 2 +
    // ch], which holds only for two interleaved channels.
    ASSERT_EQ(music.channels, 2);
    EXPECT_GE(music.seconds(), 18.0);
    EXPECT_LE(music.seconds(), 32.0);
    EXPECT_GT(Rms(music), 0.03);
    // The limit is 22936, lower than the 26213 allowed for effects.
    EXPECT_LT(Peak(music), 32767 * 7 / 10);

    // Across the loop point the wave moves no more than it does between neighbouring samples
    // anywhere else.
    const size_t frames = music.frames();
    int largestStep = 0;
    for (size_t f = 1; f < frames; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            largestStep = std::max(
                largestStep, std::abs(music.samples[f * 2 + ch] - music.samples[(f - 1) * 2 + ch]));
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        // Playback goes from the last frame straight to frame 0, so these two are neighbours as
        // well. If they hold 900 and 1000, the seam is 100 and passes when some step inside the
        // track is at least that large.
        const int seam = std::abs(music.samples[ch] - music.samples[(frames - 1) * 2 + ch]);
        EXPECT_LE(seam, largestStep) << "channel " << ch;
    }
    // The loop is meant to sound gentle throughout: no silent holes of a second or more.
    const size_t second = static_cast<size_t>(music.sampleRate);
    // One-second windows that overlap by half, left channel only: at 44100 Hz they start at frames
    // 0, 22050, 44100 and so on. Only whole windows are measured.
    for (size_t start = 0; start + second <= frames; start += second / 2) {
        double sum = 0.0;
        for (size_t f = start; f < start + second; ++f) {
            sum += std::abs(static_cast<double>(music.samples[f * 2]));
        }
        EXPECT_GT(sum / second, 200.0)
            << "quiet at " << start / static_cast<double>(second) << " s";
    }
    // Left and right are not the same signal.
    size_t differing = 0;
    for (size_t f = 0; f < frames; ++f)
        differing += music.samples[f * 2] != music.samples[f * 2 + 1];
    // Each comparison adds 0 or 1, so the two channels must differ in more than half of all
    // frames.
    EXPECT_GT(differing, frames / 2);
}

}  // namespace
}  // namespace tessel
