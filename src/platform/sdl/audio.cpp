#include "platform/sdl/audio.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fmt/core.h>

#include "engine/log.h"
#include "platform/sound_synth.h"

namespace tessel::sdl {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Wrapping the PCM as a WAV lets SDL_mixer convert it to whatever format the device opened with.
std::vector<uint8_t> ToWav(const PcmBuffer& pcm) {
    const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutU32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(wav, 16);
    PutU16(wav, 1);
    PutU16(wav, static_cast<uint16_t>(pcm.channels));
    PutU32(wav, static_cast<uint32_t>(pcm.sampleRate));
    PutU32(wav, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
    PutU16(wav, static_cast<uint16_t>(pcm.channels * 2));
    PutU16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutU32(wav, dataBytes);
    for (int16_t s : pcm.samples) PutU16(wav, static_cast<uint16_t>(s));
    return wav;
}

Mix_Chunk* LoadChunk(const PcmBuffer& pcm) {
    if (pcm.samples.empty()) return nullptr;
    const std::vector<uint8_t> wav = ToWav(pcm);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

int ToMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

}  // namespace

Audio::~Audio() {
    Close();
}

bool Audio::Open() {
    if (open_) return true;
    auto failSoft = [this](const std::string& why) {
        if (!warned_) {
            engine::Debug::LogWarning(fmt::format("Audio unavailable, playing silent: {}", why));
            warned_ = true;
        }
        Close();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return failSoft(SDL_GetError());
    subsystemStarted_ = true;
    if (Mix_OpenAudio(kSynthSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        return failSoft(Mix_GetError());
    }
    open_ = true;
    Mix_AllocateChannels(1 + kEffectChannels);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, kEffectChannels, kEffectsGroup);
    effects_.assign(kSoundEffectCount, nullptr);
    for (int i = 0; i < kSoundEffectCount; ++i) {
        effects_[static_cast<size_t>(i)] = LoadChunk(SynthesizeSoundEffect(i));
        if (!effects_[static_cast<size_t>(i)]) {
            return failSoft(
                fmt::format("effect {} did not load: {}", SoundEffectName(i), Mix_GetError()));
        }
    }
    music_.assign(kMusicTrackCount, nullptr);
    SetEffectsVolume(effectsVolume_);
    SetMusicVolume(musicVolume_);
    if (musicWanted_ && musicEnabled_) PlayMusic(musicTrack_);
    return true;
}

void Audio::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
    for (Mix_Chunk* c : effects_) {
        if (c) Mix_FreeChunk(c);
    }
    effects_.clear();
    for (Mix_Chunk* c : music_) {
        if (c) Mix_FreeChunk(c);
    }
    music_.clear();
    if (open_) Mix_CloseAudio();
    open_ = false;
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
}

void Audio::PlayEffect(int index) {
    if (!open_ || paused_ || !effectsEnabled_ || index < 0 ||
        index >= static_cast<int>(effects_.size())) {
        return;
    }
    Mix_Chunk* chunk = effects_[static_cast<size_t>(index)];
    if (!chunk) return;
    if (Mix_PlayChannel(-1, chunk, 0) < 0) {
        // Every channel busy: the oldest effect gives way.
        const int oldest = Mix_GroupOldest(kEffectsGroup);
        if (oldest >= 0) Mix_PlayChannel(oldest, chunk, 0);
    }
}

void Audio::PlayEffect(std::string_view name) {
    PlayEffect(SoundEffectIndex(name));
}

void Audio::PlayMusic(int track) {
    musicWanted_ = true;
    musicTrack_ = track >= 0 && track < kMusicTrackCount ? track : 0;
    if (!open_ || paused_ || !musicEnabled_) return;
    Mix_Chunk*& chunk = music_[static_cast<size_t>(musicTrack_)];
    if (!chunk) chunk = LoadChunk(SynthesizeMusicLoop(musicTrack_));
    if (!chunk) {
        engine::Debug::LogWarning(fmt::format("music did not load: {}", Mix_GetError()));
        return;
    }
    Mix_PlayChannel(kMusicChannel, chunk, -1);
}

void Audio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    if (musicWanted_ && musicEnabled_ && !MusicPlaying()) PlayMusic(musicTrack_);
}

void Audio::StopMusic() {
    musicWanted_ = false;
    if (open_) Mix_HaltChannel(kMusicChannel);
}

void Audio::SetEffectsEnabled(bool enabled) {
    effectsEnabled_ = enabled;
    if (!enabled && open_) Mix_HaltGroup(kEffectsGroup);
}

void Audio::SetMusicEnabled(bool enabled) {
    musicEnabled_ = enabled;
    if (!open_) return;
    if (!enabled) {
        Mix_HaltChannel(kMusicChannel);
    } else if (musicWanted_ && !MusicPlaying()) {
        PlayMusic(musicTrack_);
    }
}

void Audio::SetEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (!open_) return;
    for (int ch = 1; ch <= kEffectChannels; ++ch) Mix_Volume(ch, ToMixVolume(volume));
}

void Audio::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_) Mix_Volume(kMusicChannel, ToMixVolume(volume));
}

bool Audio::MusicPlaying() const {
    return open_ && Mix_Playing(kMusicChannel) != 0;
}

int Audio::effectsPlaying() const {
    if (!open_) return 0;
    int n = 0;
    for (int ch = 1; ch <= kEffectChannels; ++ch) n += Mix_Playing(ch) != 0 ? 1 : 0;
    return n;
}

}  // namespace tessel::sdl
