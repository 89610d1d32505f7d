#pragma once
// The game's one sound player: numbered effects, the background music and the click of every
// button. It survives scene loads; callers skip playing when no instance exists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {
class Button;
}

namespace tessel {

class AudioOutput;

// Effect indexes, in the order the clips are authored.
enum SoundId : int {
    kSoundClick = 0,
    kSoundClearTile = 1,
    kSoundSetDown = 2,
    kSoundNextLevel = 3,
    kSoundHammer = 4,
    kSoundLose = 5,
    kSoundNewStack = 6,
    kSoundWin = 7,
    kSoundReward = 8,
    kSoundUnlock = 9,
    kSoundFlip = 10,
    kSoundBuildElement = 11,
    kSoundBuildingDone = 12,
    kSoundWheel = 13,
    kSoundCubeSent = 14,
    kSoundCoinCount = 15,
    kSoundGiftHit = 16,
    kSoundGiftReward = 17,
    // Ours, after the authored list so its indexes stay.
    kSoundSwap = 18,
    kSoundDropRejected = 19,
};

// Music tracks: the home screen's and the two that levels take turns with.
enum MusicId : int { kMusicHome = 0, kMusicLevelA = 1, kMusicLevelB = 2 };

class SoundManager : public engine::Behaviour {
public:
    static inline SoundManager* instance = nullptr;

    // Clip names by index (the file names of the authored clips).
    std::vector<std::string> listAudios;
    std::vector<std::string> listMusics;
    AudioOutput* output = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Only a newly loaded scene gives it anything to do.
    bool UpdateWanted() const override;
    void OnDestroy() override;

    // Another output takes over while the game runs (the browser opens its sound only after
    // the first frame): it gets the sound and music settings, and the music if the old one was
    // playing it.
    void UseOutput(AudioOutput* next);

    void PlaySound(int index);
    void PlaySound(std::string_view filename);
    void SettingSound(bool soundOn);
    void SettingMusic(bool musicOn);
    void PlayMusic(int index);
    bool IsSameMusic(int index) const;
    void PlayRandomMusic();
    // The track a screen wants: switched to when music is on and another one plays; with music
    // off it only becomes the track music starts with when it is turned on.
    void UseMusic(int index);
    // Home plays its track; a level one of the two level tracks, by the level's number.
    static int MusicForScene(int sceneIndex, int level);
    int currentMusic() const { return currentMusic_; }
    // Adds the click sound to every button under `target`, inactive ones included.
    void AddSoundForButtons(engine::GameObject* target);
    void AddSoundForButton(engine::Button* button);

    bool effectsEnabled() const { return effectsOn_; }
    bool musicEnabled() const { return musicOn_; }

    // Plays `index` when a sound player exists.
    static void Play(int index) {
        if (instance) instance->PlaySound(index);
    }

private:
    bool effectsOn_ = true;
    bool musicOn_ = false;
    int currentMusic_ = 0;
    uint64_t musicSceneLoad_ = 0;
};

// Gives every button under its object the click sound when it starts.
class CanvasApplySoundClick : public engine::Behaviour {
public:
    void Start() override;
};

// The clip names in index order.
const std::vector<std::string>& DefaultSoundNames();

}  // namespace tessel
