#pragma once
// Where sound goes: the SDL mixer in a window, a silent recorder headless (tests read what was
// played and when).
#include <functional>
#include <string>
#include <vector>

namespace tessel {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // One-shot effect by index, overlapping whatever plays.
    virtual void PlayEffect(int index) = 0;
    virtual void SetEffectsEnabled(bool enabled) = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
    // Starts the music track from its beginning (looping).
    virtual void PlayMusic(int track) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    // Holds every sound where it is while the game is away (minimised, unfocused); effects asked
    // for meanwhile are dropped, music asked for starts on return.
    virtual void SetPaused(bool paused) = 0;
};

class RecordingAudioOutput : public AudioOutput {
public:
    struct Played {
        int index;
        double time;  // from `clock` (the world's unscaled time, when set)
    };
    void PlayEffect(int index) override { played.push_back({index, clock ? clock() : 0.0}); }
    void SetEffectsEnabled(bool enabled) override { effectsEnabled = enabled; }
    void SetMusicEnabled(bool enabled) override {
        musicEnabled = enabled;
        if (!enabled) musicPlaying = false;
    }
    void PlayMusic(int track) override {
        musicTrack = track;
        musicPlaying = true;
        ++musicStarts;
    }
    void StopMusic() override { musicPlaying = false; }
    bool MusicPlaying() const override { return musicPlaying; }
    void SetPaused(bool value) override { paused = value; }

    std::function<double()> clock;
    std::vector<Played> played;
    bool effectsEnabled = true;
    bool musicEnabled = false;
    bool musicPlaying = false;
    int musicTrack = -1;
    int musicStarts = 0;
    bool paused = false;
};

}  // namespace tessel
