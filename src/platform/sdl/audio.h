#pragma once
// Sound through SDL_mixer: the synthesised effects on a group of channels that overlap freely,
// the music loop on a channel of its own. Without an audio device it logs once and stays
// silent; every call is then a no-op.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio_output.h"

struct Mix_Chunk;

namespace tessel::sdl {

class Audio : public AudioOutput {
public:
    Audio();
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device and starts making every effect on a worker thread, so start-up waits for
    // none of them. An effect asked for before the worker has made it is waited for (or made at
    // once); none is ever skipped. False (and silent from then on) when there is no device.
    bool Open();
    void Close();
    bool available() const { return open_; }

    void PlayEffect(int index) override;
    void PlayEffect(std::string_view name);
    // Plays track `track` (0 for one out of range) from the start; each loop is built the first
    // time it is asked for, so start-up pays for none that music-off players never hear. The
    // first time, the worker makes it and Poll starts it when it is ready.
    void PlayMusic(int track) override;
    void StopMusic() override;
    // True while the music sounds, or is asked for and its loop is being made.
    bool MusicPlaying() const override;
    // The music channel sounds now.
    bool musicSounding() const;
    // Music is asked for and waits for its loop: Poll must run every frame to start it.
    bool musicStarting() const { return open_ && musicPending_; }
    // Starts the music asked for once the worker has made its loop; once per frame.
    void Poll();
    // Waits until the worker has made everything asked of it so far (tests).
    void WaitForSynthesis();
    void SetPaused(bool paused) override;
    bool paused() const { return paused_; }

    void SetEffectsEnabled(bool enabled) override;
    // Turning music back on resumes the loop if the game had asked for it.
    void SetMusicEnabled(bool enabled) override;
    bool effectsEnabled() const { return effectsEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }
    // 0..1
    void SetEffectsVolume(float volume);
    void SetMusicVolume(float volume);

    // Effect channels sounding right now.
    int effectsPlaying() const;

    static constexpr int kMusicChannel = 0;
    static constexpr int kEffectChannels = 15;
    static constexpr int kEffectsGroup = 1;

private:
    struct Synth;
    Mix_Chunk* Effect(int index);
    bool StartMusicIfReady();

    std::unique_ptr<Synth> synth_;
    bool musicPending_ = false;  // the wanted track's loop is being made
    bool open_ = false;
    bool subsystemStarted_ = false;
    bool warned_ = false;
    bool effectsEnabled_ = true;
    bool musicEnabled_ = true;
    bool musicWanted_ = false;
    bool paused_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 0.6f;
    std::vector<Mix_Chunk*> effects_;
    std::vector<Mix_Chunk*> music_;
    int musicTrack_ = 0;
};

}  // namespace tessel::sdl
