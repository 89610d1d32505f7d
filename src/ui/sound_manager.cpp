/*
 * Routes effects and music to whichever audio output is attached, while keeping the on/off flags
 * and the current track itself, so they hold even with no output. The first instance to wake
 * registers hooks on UserData, through which later setting changes arrive; Start applies the
 * stored settings the same way. After that, Update compares scene load counts and picks a track
 * once per load.
 */
#include "ui/sound_manager.h"

#include "data/game_session.h"
#include "data/user_data.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/audio_output.h"
#include "platform/vibration.h"
#include "ui/scene_index.h"

namespace tessel {

const std::vector<std::string>& DefaultSoundNames() {
    static const std::vector<std::string> names{
        "click",      "clear_tile",    "set_down",      "next_level", "hammer",
        "lose",       "new_stack",     "win",           "reward",     "unlock",
        "flip",       "build_element", "building_done", "wheel",      "cube_sent",
        "coin_count", "gift_hit",      "gift_reward",   "swap",       "drop_rejected"};
    return names;
}

void SoundManager::Awake() {
    // A second manager removes itself and returns before touching the hooks, which stay with the
    // first.
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    if (listAudios.empty()) listAudios = DefaultSoundNames();
    if (listMusics.empty()) listMusics = {"theme", "level_a", "level_b"};
    gameObject()->DontDestroyOnLoad();
    // The hooks capture nothing and look the instance up when called, so they hold no pointer to a
    // particular manager.
    UserData::onSoundSetting = [](bool on) {
        if (instance) instance->SettingSound(on);
    };
    UserData::onMusicSetting = [](bool on) {
        if (instance) instance->SettingMusic(on);
    };
    UserData::onVibrateSetting = [](bool on) { Vibration::SetEnabled(on); };
}

void SoundManager::Start() {
    SettingSound(UserData::soundOn);
    SettingMusic(UserData::musicOn);
    Vibration::SetEnabled(UserData::vibrateOn);
}

void SoundManager::Update() {
    // The player survives scene loads; each newly loaded scene picks its music.
    const uint64_t loads = world().sceneLoadCount();
    // UpdateWanted makes the same comparison; the two must stay in step, or a scene load would go
    // unnoticed.
    if (loads == musicSceneLoad_) return;
    musicSceneLoad_ = loads;
    UseMusic(MusicForScene(world().activeScene(), GameSession::level));
}

bool SoundManager::UpdateWanted() const {
    return world().sceneLoadCount() != musicSceneLoad_;
}

int SoundManager::MusicForScene(int sceneIndex, int level) {
    // Even levels take B and odd ones A: level 3 gives 3 % 2 = 1, so A, and level 4 gives B.
    if (sceneIndex == SceneIndex::gameplay) return level % 2 == 0 ? kMusicLevelB : kMusicLevelA;
    return kMusicHome;
}

void SoundManager::UseMusic(int index) {
    if (index < 0 || index >= static_cast<int>(listMusics.size())) return;
    // IsSameMusic answers true while music is off, so without this branch the wanted track would
    // be forgotten.
    if (!musicOn_) {
        currentMusic_ = index;
        return;
    }
    if (!IsSameMusic(index)) PlayMusic(index);
}

void SoundManager::OnDestroy() {
    // A duplicate discarded in Awake must not clear the hooks of the instance in use.
    if (instance != this) return;
    instance = nullptr;
    UserData::onSoundSetting = nullptr;
    UserData::onMusicSetting = nullptr;
    UserData::onVibrateSetting = nullptr;
}

void SoundManager::UseOutput(AudioOutput* next) {
    // Has to be read before `output` is replaced, as it asks the old output.
    const bool musicWasPlaying = output && output->MusicPlaying();
    output = next;
    if (!next) return;
    next->SetEffectsEnabled(effectsOn_);
    next->SetMusicEnabled(musicOn_);
    if (musicOn_ && musicWasPlaying) next->PlayMusic(currentMusic_);
}

void SoundManager::PlaySound(int index) {
    if (!effectsOn_ || !isActiveAndEnabled()) return;
    if (index < 0 || index >= static_cast<int>(listAudios.size())) return;
    if (output) output->PlayEffect(index);
}

// The first matching name wins, and an unknown name plays nothing.
void SoundManager::PlaySound(std::string_view filename) {
    for (std::size_t i = 0; i < listAudios.size(); ++i) {
        if (listAudios[i] == filename) {
            PlaySound(static_cast<int>(i));
            return;
        }
    }
}

void SoundManager::SettingSound(bool soundOn) {
    effectsOn_ = soundOn;
    if (output) output->SetEffectsEnabled(soundOn);
}

// Turning music off keeps currentMusic_, so turning it on again starts the same track. Without an
// output only the flag changes, and UseOutput passes it on later.
void SoundManager::SettingMusic(bool musicOn) {
    musicOn_ = musicOn;
    if (!output) return;
    output->SetMusicEnabled(musicOn);
    if (musicOn && isActiveAndEnabled()) output->PlayMusic(currentMusic_);
    if (!musicOn) output->StopMusic();
}

void SoundManager::PlayMusic(int index) {
    if (!musicOn_ || index < 0 || index >= static_cast<int>(listMusics.size())) return;
    currentMusic_ = index;
    if (output) {
        // The track is stopped first even when `index` is already current, so a direct call
        // restarts it; UseMusic avoids that by asking IsSameMusic.
        output->StopMusic();
        output->PlayMusic(index);
    }
}

bool SoundManager::IsSameMusic(int index) const {
    // True here means there is nothing to switch to: music is off or the index names no track.
    if (!musicOn_ || index < 0 || index >= static_cast<int>(listMusics.size())) return true;
    return index == currentMusic_;
}

void SoundManager::PlayRandomMusic() {
    if (listMusics.empty()) return;
    // The upper bound is exclusive, so three tracks give 0 to 2. The pick is remembered even when
    // music is off.
    currentMusic_ = engine::Random::Global().Range(0, static_cast<int>(listMusics.size()));
    if (output && musicOn_) output->PlayMusic(currentMusic_);
}

void SoundManager::AddSoundForButton(engine::Button* button) {
    if (!button) return;
    // Each call adds another listener, so a button should be passed once.
    button->AddListener([] { Play(kSoundClick); });
}

void SoundManager::AddSoundForButtons(engine::GameObject* target) {
    if (!target) return;
    std::vector<engine::Button*> buttons;
    target->GetComponentsInChildren(buttons, true);
    for (auto* b : buttons) AddSoundForButton(b);
}

void CanvasApplySoundClick::Start() {
    // The buttons are gathered once, so those created under this object later need
    // AddSoundForButton themselves.
    if (SoundManager::instance) SoundManager::instance->AddSoundForButtons(gameObject());
}

}  // namespace tessel
