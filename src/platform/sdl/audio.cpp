/*
 * Plays effects and looping music through SDL_mixer from sounds synthesized at run time. A worker
 * makes PCM ahead of need, and the game's thread turns it into chunks on first use and keeps them
 * until Close. Effects wait for their sound if they must, while music that is not ready stays
 * pending until Poll finds it done. Volumes, switches and the wanted track are remembered while
 * the device is closed, and Open applies them. The mutex in Synth guards its slots and queue; the
 * rest of the state has no lock and belongs to the game's thread.
 */
#include "platform/sdl/audio.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fmt/core.h>

#include "engine/log.h"
#include "platform/sound_synth.h"

namespace tessel::sdl {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Low byte first, as WAV requires, whatever the host's byte order: 164 becomes 164, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Wrapping the PCM as a WAV lets SDL_mixer convert it to whatever format the device opened with.
std::vector<uint8_t> ToWav(const PcmBuffer& pcm) {
    // Two bytes per 16-bit sample. The 64-sample mono probe in Open gives 128 data bytes, a RIFF
    // size of 36 + 128 = 164, and 172 bytes in all, since the RIFF size leaves out its own 8-byte
    // header.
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
    // The 1 makes the mixer close `rw`, also on failure. The chunk gets its own converted samples,
    // so `wav` may go out of scope here.
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

int ToMixVolume(float v) {
    // Clamped first, so out-of-range settings stay within the mixer's 0 to 128; 0.5 gives 64.
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

// Effects in the order a session first needs them: starting a level, the tray, a stack set down,
// buttons, the clearing; the rest after.
constexpr int kFirstNeeded[] = {
    static_cast<int>(SoundEffect::LevelStart), static_cast<int>(SoundEffect::TrayPop),
    static_cast<int>(SoundEffect::StackDown),  static_cast<int>(SoundEffect::Click),
    static_cast<int>(SoundEffect::Flip),       static_cast<int>(SoundEffect::Pop),
};

#ifdef __EMSCRIPTEN__
constexpr bool kWorker = false;  // no threads on the web: each sound is made when first asked for
#else
constexpr bool kWorker = true;
#endif

}  // namespace

// Makes sounds on a worker thread. Each sound is made once, by whichever thread takes it first:
// the worker from its queue, or the game's thread when it asks for one not yet started.
struct Audio::Synth {
    // A slot moves from Idle, perhaps through Queued, to Working and then Done, and does not go
    // back. Whoever sets Working under the lock is the one who makes the sound.
    enum class State { Idle, Queued, Working, Done };
    struct Slot {
        State state = State::Idle;
        PcmBuffer pcm;
    };
    std::mutex mutex;
    std::condition_variable changed;
    // Effects come first, then music tracks. The vector is not resized afterwards, so references
    // to slots stay valid while the lock is released.
    std::vector<Slot> slots = std::vector<Slot>(kSoundEffectCount + kMusicTrackCount);
    std::deque<int> queue;
    bool stopping = false;
    std::thread worker;

    static int MusicSlot(int track) { return kSoundEffectCount + track; }
    static PcmBuffer Make(int slot) {
        return slot < kSoundEffectCount ? SynthesizeSoundEffect(slot)
                                        : SynthesizeMusicLoop(slot - kSoundEffectCount);
    }

    Synth() {
        for (int i : kFirstNeeded) Enqueue(i, false);
        // Covers every effect; those queued by the loop above are no longer Idle and are skipped.
        // Music is left out until it is asked for.
        for (int i = 0; i < kSoundEffectCount; ++i) Enqueue(i, false);
        // Started last, when the members it uses exist and the queue is filled.
        if (kWorker) worker = std::thread([this] { Run(); });
    }
    ~Synth() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        // `stopping` is read only between sounds, so this waits for the one being made to finish.
        if (worker.joinable()) worker.join();
    }
    // Caller holds no lock.
    void Enqueue(int slot, bool first) {
        {
            std::lock_guard lock(mutex);
            Slot& s = slots[static_cast<size_t>(slot)];
            // Once queued is enough, unless it must now go ahead of the rest.
            if (s.state != State::Idle && !(first && s.state == State::Queued)) return;
            s.state = State::Queued;
            if (first) {
                // An older entry may remain further back: moving 5 ahead in 3, 5 gives 5, 3, 5.
                // Run drops the second 5 because its slot is no longer Queued.
                queue.push_front(slot);
            } else {
                queue.push_back(slot);
            }
        }
        changed.notify_all();
    }
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            const int slot = queue.front();
            queue.pop_front();
            Slot& s = slots[static_cast<size_t>(slot)];
            if (s.state != State::Queued) continue;  // taken by the game's thread, or queued twice
            s.state = State::Working;
            // Synthesis runs unlocked, so the game's thread can still call Ready or take another
            // sound meanwhile.
            lock.unlock();
            PcmBuffer pcm = Make(slot);
            lock.lock();
            s.pcm = std::move(pcm);
            s.state = State::Done;
            changed.notify_all();
        }
    }
    bool Ready(int slot) {
        std::lock_guard lock(mutex);
        return slots[static_cast<size_t>(slot)].state == State::Done;
    }
    // The sound of `slot`, made here if nobody has started it, waited for if the worker has.
    PcmBuffer Take(int slot) {
        std::unique_lock lock(mutex);
        Slot& s = slots[static_cast<size_t>(slot)];
        if (s.state == State::Idle || s.state == State::Queued) {
            // Claimed before unlocking, so the worker cannot start the same sound. A queue entry
            // left behind is skipped by Run.
            s.state = State::Working;
            lock.unlock();
            PcmBuffer pcm = Make(slot);
            lock.lock();
            // The samples go straight to the caller and are not kept in the slot. Sounds are
            // handed over once, which is why callers keep the chunk they build.
            s.state = State::Done;
            changed.notify_all();
            return pcm;
        }
        // Needed when the worker is midway; if the slot is already Done this returns at once.
        changed.wait(lock, [&s] { return s.state == State::Done; });
        return std::move(s.pcm);
    }
    void WaitForQueue() {
        // Without a worker nothing drains the queue, so waiting would not end.
        if (!kWorker) return;
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] {
            for (const Slot& s : slots) {
                // Idle slots do not count, so music nobody asked for does not hold up the wait.
                if (s.state == State::Queued || s.state == State::Working) return false;
            }
            return true;
        });
    }
};

Audio::Audio() = default;

Audio::~Audio() {
    Close();
}

bool Audio::Open() {
    if (open_) return true;
    // Closes whatever was opened so far and warns only on the first failure, so repeated attempts
    // do not fill the log. The reason arrives as a string copy, made before Close can change SDL's
    // error text.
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
    // Set before the probe, so that a failure there makes Close shut the mixer too.
    open_ = true;
    Mix_AllocateChannels(1 + kEffectChannels);
    // Keeps the first channel out of the free-channel search, so an effect played on -1 cannot
    // take it.
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, kEffectChannels, kEffectsGroup);
    // A device that takes no sound at all is known now, not at the first effect.
    Mix_Chunk* probe = LoadChunk(PcmBuffer{kSynthSampleRate, 1, std::vector<int16_t>(64, 0)});
    if (!probe) return failSoft(fmt::format("sounds do not load: {}", Mix_GetError()));
    Mix_FreeChunk(probe);
    effects_.assign(kSoundEffectCount, nullptr);
    music_.assign(kMusicTrackCount, nullptr);
    synth_ = std::make_unique<Synth>();
    // The setters only store their value while closed, so the mixer receives it here.
    SetEffectsVolume(effectsVolume_);
    SetMusicVolume(musicVolume_);
    // Starts music that was asked for before the device was open.
    if (musicWanted_ && musicEnabled_) PlayMusic(musicTrack_);
    return true;
}

void Audio::Close() {
    // Joins the worker first. Channels are then halted before their chunks are freed, and chunks
    // are freed before the mixer closes. Each step checks what was started, so this also serves a
    // half-finished Open and a repeated call.
    synth_.reset();
    musicPending_ = false;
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
    Mix_Chunk* chunk = Effect(index);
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

Mix_Chunk* Audio::Effect(int index) {
    // A reference into the cache, so the chunk loaded below is kept and later plays need no
    // synthesis. The first play may block while the sound is made.
    Mix_Chunk*& chunk = effects_[static_cast<size_t>(index)];
    if (!chunk && synth_) {
        chunk = LoadChunk(synth_->Take(index));
        if (!chunk) {
            engine::Debug::LogWarning(
                fmt::format("effect {} did not load: {}", SoundEffectName(index), Mix_GetError()));
        }
    }
    return chunk;
}

void Audio::PlayMusic(int track) {
    musicWanted_ = true;
    // An unknown track falls back to 0, which keeps the index into `music_` in range. The wish is
    // stored even when nothing can play yet, so Open, SetPaused or SetMusicEnabled can act on it
    // later.
    musicTrack_ = track >= 0 && track < kMusicTrackCount ? track : 0;
    musicPending_ = false;
    if (!open_ || paused_ || !musicEnabled_) return;
    if (!music_[static_cast<size_t>(musicTrack_)]) {
        // A loop takes a while to make: the worker makes it before any effect left, and Poll
        // starts it. What played before stops now, as it would for a loop already made.
        Mix_HaltChannel(kMusicChannel);
        synth_->Enqueue(Synth::MusicSlot(musicTrack_), true);
    }
    musicPending_ = true;
    StartMusicIfReady();
}

bool Audio::StartMusicIfReady() {
    if (!musicPending_) return false;
    const int slot = Synth::MusicSlot(musicTrack_);
    Mix_Chunk*& chunk = music_[static_cast<size_t>(musicTrack_)];
    if (!chunk) {
        // With a worker, leave the request pending rather than block a frame. Without one, Take
        // makes the loop right here.
        if (kWorker && !synth_->Ready(slot)) return false;
        chunk = LoadChunk(synth_->Take(slot));
    }
    // Cleared before the load is checked, so a failure is not retried and logged on every Poll.
    musicPending_ = false;
    if (!chunk) {
        engine::Debug::LogWarning(fmt::format("music did not load: {}", Mix_GetError()));
        return false;
    }
    // -1 repeats without end, and naming the channel replaces whatever it was playing.
    Mix_PlayChannel(kMusicChannel, chunk, -1);
    return true;
}

void Audio::Poll() {
    if (open_ && !paused_ && musicEnabled_ && musicWanted_) StartMusicIfReady();
}

void Audio::WaitForSynthesis() {
    if (synth_) synth_->WaitForQueue();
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
    // A paused channel still counts as playing, so a resumed loop continues where it was. This
    // starts music that was wanted during the pause but had nothing sounding or pending.
    if (musicWanted_ && musicEnabled_ && !MusicPlaying()) PlayMusic(musicTrack_);
}

void Audio::StopMusic() {
    musicWanted_ = false;
    musicPending_ = false;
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
        // Drops the pending start, but `musicWanted_` stays set, so enabling again brings the
        // track back. StopMusic clears both.
        musicPending_ = false;
        Mix_HaltChannel(kMusicChannel);
    } else if (musicWanted_ && !MusicPlaying()) {
        PlayMusic(musicTrack_);
    }
}

void Audio::SetEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (!open_) return;
    // Effect channels are numbered from 1 and each has its own volume, so each must be set.
    for (int ch = 1; ch <= kEffectChannels; ++ch) Mix_Volume(ch, ToMixVolume(volume));
}

void Audio::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_) Mix_Volume(kMusicChannel, ToMixVolume(volume));
}

bool Audio::MusicPlaying() const {
    // Pending music counts as playing, so callers do not request a loop again while it is being
    // made.
    return musicSounding() || (open_ && musicPending_);
}

bool Audio::musicSounding() const {
    return open_ && Mix_Playing(kMusicChannel) != 0;
}

int Audio::effectsPlaying() const {
    if (!open_) return 0;
    int n = 0;
    // Mix_Playing is also nonzero for paused channels, so paused effects are counted.
    for (int ch = 1; ch <= kEffectChannels; ++ch) n += Mix_Playing(ch) != 0 ? 1 : 0;
    return n;
}

}  // namespace tessel::sdl
