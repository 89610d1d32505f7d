// The SDL mixer back end on the dummy driver (real time, silent), and without any device.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/sdl/audio.h"
#include "platform/sound_synth.h"

namespace tessel::sdl {
namespace {

class DummyAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio.Open());
    }
    Audio audio;
};

TEST_F(DummyAudio, EffectsOverlapOnTheirOwnChannels) {
    EXPECT_TRUE(audio.available());
    audio.PlayEffect(static_cast<int>(SoundEffect::LevelWon));
    audio.PlayEffect("hammer");
    EXPECT_EQ(audio.effectsPlaying(), 2);
    EXPECT_FALSE(audio.MusicPlaying()) << "effects never take the music channel";
    audio.PlayEffect("no-such-sound");
    audio.PlayEffect(-1);
    audio.PlayEffect(kSoundEffectCount);
    EXPECT_EQ(audio.effectsPlaying(), 2);
}

TEST_F(DummyAudio, RapidFlipsReuseTheOldestChannelWhenAllAreBusy) {
    for (int i = 0; i < 3 * Audio::kEffectChannels; ++i) {
        audio.PlayEffect(static_cast<int>(SoundEffect::Flip));
    }
    EXPECT_EQ(audio.effectsPlaying(), Audio::kEffectChannels);
    EXPECT_FALSE(audio.MusicPlaying());
}

TEST_F(DummyAudio, MusicLoopsOnItsChannelAndFollowsItsSwitch) {
    audio.PlayMusic(0);
    EXPECT_TRUE(audio.MusicPlaying());
    // The loop is made on the worker and starts at the next frame's poll once it is ready.
    audio.WaitForSynthesis();
    audio.Poll();
    EXPECT_NE(Mix_Playing(Audio::kMusicChannel), 0);
    EXPECT_EQ(audio.effectsPlaying(), 0);

    audio.SetMusicEnabled(false);
    EXPECT_FALSE(audio.MusicPlaying());
    audio.PlayMusic(0);
    EXPECT_FALSE(audio.MusicPlaying()) << "switched off music stays off";
    audio.SetMusicEnabled(true);
    EXPECT_TRUE(audio.MusicPlaying()) << "switching it on again resumes what was asked for";

    audio.StopMusic();
    EXPECT_FALSE(audio.MusicPlaying());
    audio.SetMusicEnabled(false);
    audio.SetMusicEnabled(true);
    EXPECT_FALSE(audio.MusicPlaying()) << "stopped music is not resumed by the switch";
}

TEST_F(DummyAudio, DisabledEffectsAreSilentAndCutWhatPlays) {
    audio.PlayEffect(static_cast<int>(SoundEffect::BuildingDone));
    ASSERT_EQ(audio.effectsPlaying(), 1);
    audio.SetEffectsEnabled(false);
    EXPECT_EQ(audio.effectsPlaying(), 0);
    audio.PlayEffect(static_cast<int>(SoundEffect::Click));
    EXPECT_EQ(audio.effectsPlaying(), 0);
    audio.SetEffectsEnabled(true);
    audio.PlayEffect(static_cast<int>(SoundEffect::Click));
    EXPECT_EQ(audio.effectsPlaying(), 1);
}

TEST_F(DummyAudio, PausedEverythingHoldsNewEffectsAreDroppedAndMusicWaitsForTheReturn) {
    audio.PlayMusic(0);
    audio.WaitForSynthesis();
    audio.Poll();
    audio.PlayEffect(static_cast<int>(SoundEffect::LevelWon));
    ASSERT_EQ(audio.effectsPlaying(), 1);
    audio.SetPaused(true);
    EXPECT_NE(Mix_Paused(Audio::kMusicChannel), 0);
    EXPECT_EQ(Mix_Paused(-1), 2) << "the music and the effect hold where they are";
    audio.PlayEffect(static_cast<int>(SoundEffect::Click));
    EXPECT_EQ(audio.effectsPlaying(), 1) << "nothing new sounds while away";
    audio.SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio.MusicPlaying());

    // Music asked for while away starts on the return, not before.
    audio.StopMusic();
    audio.SetPaused(true);
    audio.PlayMusic(0);
    EXPECT_FALSE(audio.MusicPlaying());
    audio.SetPaused(false);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_EQ(Mix_Paused(Audio::kMusicChannel), 0);
}

// Opening makes no sound on the game's thread: the worker makes them. Whatever is asked for
// before the worker has got to it still sounds at once, and music starts as soon as its loop is
// made, never sooner than asked nor only after a later request.
TEST_F(DummyAudio, EverySoundAskedForEarlySoundsAndMusicStartsWhenItsLoopIsMade) {
    // An effect made on the spot can take longer than a short effect lasts on a loaded
    // machine, so the first may have ended before the last starts: what ended counts too.
    static std::atomic<int> ended;
    ended = 0;
    Mix_ChannelFinished([](int channel) {
        if (channel != Audio::kMusicChannel) ++ended;
    });
    for (int i = kSoundEffectCount - 1; i >= kSoundEffectCount - 4; --i) audio.PlayEffect(i);
    EXPECT_EQ(audio.effectsPlaying() + ended, 4)
        << "the last effects the worker makes, asked for first";
    std::vector<Mix_Chunk*> effectChunks;
    for (int ch = 1; ch <= Audio::kEffectChannels; ++ch) effectChunks.push_back(Mix_GetChunk(ch));
    audio.PlayMusic(2);
    EXPECT_TRUE(audio.MusicPlaying());
    for (int ch = 1; ch <= Audio::kEffectChannels; ++ch) {
        EXPECT_EQ(Mix_GetChunk(ch), effectChunks[static_cast<size_t>(ch - 1)])
            << "the music never takes an effect's channel";
    }
    Mix_ChannelFinished(nullptr);
    for (int polls = 0; polls < 6000 && !audio.musicSounding(); ++polls) {
        audio.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(audio.musicSounding()) << "the loop was made and started by polling alone";
    audio.WaitForSynthesis();
    for (int i = 0; i < kSoundEffectCount; ++i) audio.PlayEffect(i);
    EXPECT_EQ(audio.effectsPlaying(), Audio::kEffectChannels);
    EXPECT_TRUE(audio.musicSounding());
}

TEST(NoAudioDevice, OpeningFailsSoftWithOneWarningAndEverythingStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::MemoryLogSink log;
    Audio audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.available());
    audio.PlayEffect(0);
    audio.PlayMusic(0);
    audio.SetMusicEnabled(true);
    audio.SetEffectsVolume(0.5f);
    EXPECT_FALSE(audio.MusicPlaying());
    EXPECT_EQ(audio.effectsPlaying(), 0);
    int warnings = 0;
    for (const engine::LogLine& line : log.lines()) {
        if (line.text.find("Audio unavailable") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace tessel::sdl
