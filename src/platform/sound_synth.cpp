/*
 * Builds sound effects and looping music by adding decaying oscillator tones and filtered noise
 * into a float buffer, then converting the mix to 16-bit PCM. Each effect has a recipe that sizes
 * a buffer, layers tones, bells and noise at offsets in seconds, and ends in a normalising step,
 * so layer amplitudes matter relative to one another and not as final levels. Music is mixed from
 * a table of chords into a stereo buffer whose late samples wrap to the start. Noise seeds are
 * fixed, so repeated calls give the same sound; the sine and song tables are built on first use
 * and then shared.
 */
#include "platform/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessel {

namespace {

constexpr float kRate = static_cast<float>(kSynthSampleRate);
constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

// Equal temperament: 12 semitones double the frequency and note 69 is 440 Hz, so note 60 gives
// about 261.6 Hz.
float NoteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// MIDI note numbers.
enum : int { C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71 };
// A negative count goes down: Oct(C4, -1) is 60 - 12 = 48.
constexpr int Oct(int note, int octaves) {
    return note + 12 * octaves;
}

class Noise {
public:
    // Xorshift maps zero to zero for good, so a zero seed is replaced by 1 to keep the generator
    // running.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2, and subtracting 1 centres the noise on
        // zero in the range -1 to 1.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Soft };

// The music alone runs millions of oscillator steps at start-up; a table keeps that quick.
// Phases are in cycles, [0, 1).
constexpr int kSineSize = 4096;
// One full sine cycle in 4096 steps. The extra last entry repeats the cycle's end, so
// interpolation from entry 4095 can read its right-hand neighbour without a wrap test.
const std::array<float, kSineSize + 1>& SineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) {
            t[static_cast<size_t>(i)] = std::sin(kTau * static_cast<float>(i) / kSineSize);
        }
        return t;
    }();
    return table;
}

// Linear interpolation in the table. Whole cycles are dropped by truncation, so `cycles` must not
// be negative or the index would be out of range. For example, 2.25 becomes 0.25, position 1024,
// which reads sin(90 degrees) = 1.
inline float SinCycles(const std::array<float, kSineSize + 1>& table, float cycles) {
    cycles -= static_cast<float>(static_cast<int>(cycles));
    const float pos = cycles * kSineSize;
    const auto i = static_cast<size_t>(pos);
    const float frac = pos - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

float Oscillator(Wave wave, float cycles, const std::array<float, kSineSize + 1>& table) {
    switch (wave) {
        case Wave::Sine:
            return SinCycles(table, cycles);
        case Wave::Triangle:
            // Needs a phase already within one cycle, since nothing is wrapped here. It starts at
            // 1, crosses 0 at a quarter, reaches -1 at one half and climbs back.
            return 4.0f * std::abs(cycles - 0.5f) - 1.0f;
        case Wave::Soft:
            // A rounded square: a few odd harmonics, warmer than a sine.
            return SinCycles(table, cycles) + SinCycles(table, 3.0f * cycles) / 5.0f +
                   SinCycles(table, 5.0f * cycles) / 13.0f;
    }
    return 0.0f;
}

// One note for AddTone. Times are in seconds and frequencies in Hz; `attack` and `release` are
// linear ramps laid over the exponential decay, and `freq` must be above zero when `freqEnd` asks
// for a glide.
struct Tone {
    float start = 0.0f;
    float duration = 0.2f;
    float freq = 440.0f;
    float freqEnd = 0.0f;  // 0: no glide
    float amp = 0.5f;
    float attack = 0.004f;
    float decay = 6.0f;  // exponential rate per second
    float release = 0.02f;
    Wave wave = Wave::Sine;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float pan = 0.5f;           // stereo only: 0 left, 1 right
};

// Mixes into `buf`, which holds `channels` interleaved channels; `wrap` folds samples past the
// end back to the start, which is what makes a loop seamless.
void AddTone(Buffer& buf, const Tone& t, int channels = 1, bool wrap = false) {
    const size_t frames = buf.size() / static_cast<size_t>(channels);
    // A negative start is clamped to zero first, because converting a negative float to an
    // unsigned type is undefined.
    const auto first = static_cast<size_t>(std::max(0.0f, t.start) * kRate);
    const auto count = static_cast<size_t>(t.duration * kRate);
    const auto& table = SineTable();
    float phase = 0.0f;
    float decay = 1.0f;
    const float invAttack = 1.0f / std::max(t.attack, 1e-4f);
    const float decayStep = std::exp(-t.decay / kRate);
    // The pitch moves by a constant ratio per sample, so the glide sounds even. From 1500 to 1100
    // Hz over 0.07 s that is 3087 equal steps, passing about 1285 Hz halfway.
    const float glideStep =
        t.freqEnd > 0.0f ? std::pow(t.freqEnd / t.freq, 1.0f / (t.duration * kRate)) : 1.0f;
    float glide = t.freq;
    // The nearer side stays at full level and the other drops linearly: pan 0.85 gives left 0.3
    // and right 1, while 0.5 leaves both at 1.
    const float gl = t.pan <= 0.5f ? 1.0f : 2.0f * (1.0f - t.pan);
    const float gr = t.pan >= 0.5f ? 1.0f : 2.0f * t.pan;
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= frames) {
            if (!wrap) break;
            // The modulo carries a tail past the end of the loop onto its opening frames, where it
            // adds to what is already there.
            at %= frames;
        }
        const float time = static_cast<float>(i) / kRate;
        float f = glide;
        glide *= glideStep;
        if (t.vibratoHz > 0.0f) f *= 1.0f + t.vibratoDepth * SinCycles(table, t.vibratoHz * time);
        phase += f / kRate;
        // One subtraction is enough while the frequency stays below the sample rate. The phase
        // must remain in [0, 1) for the triangle wave.
        if (phase >= 1.0f) phase -= 1.0f;
        // Far below the 16-bit floor: the rest of the tone is silence.
        if (decay * t.amp < 1e-5f) break;
        float env = std::min(1.0f, time * invAttack) * decay;
        // The exponential is advanced by one multiplication per sample, which avoids calling exp
        // inside the loop.
        decay *= decayStep;
        const float left = t.duration - time;
        // The release lies inside the duration and does not extend it: the last `release` seconds
        // are scaled linearly towards zero.
        if (left < t.release) env *= left / t.release;
        const float s = Oscillator(t.wave, phase, table) * env * t.amp;
        if (channels == 1) {
            buf[at] += s;
        } else {
            buf[at * 2] += s * gl;
            buf[at * 2 + 1] += s * gr;
        }
    }
}

// A struck bar: inharmonic partials that die away faster the higher they are.
void AddBell(Buffer& buf, float start, float freq, float amp, float decay, float duration,
             int channels = 1, bool wrap = false, float pan = 0.5f) {
    // Each row holds a frequency ratio, an amplitude ratio and a decay multiplier. With the
    // highest bell note used here, 100 (about 2637 Hz), the 5.40 partial is near 14.2 kHz, still
    // below the 22.05 kHz limit of the sample rate.
    static constexpr std::array<std::array<float, 3>, 4> kPartials = {{
        {1.0f, 1.0f, 1.0f},
        {2.0f, 0.35f, 1.6f},
        {2.76f, 0.22f, 2.2f},
        {5.40f, 0.08f, 3.5f},
    }};
    for (const auto& p : kPartials) {
        Tone t;
        t.start = start;
        t.duration = duration;
        t.freq = freq * p[0];
        t.amp = amp * p[1];
        t.decay = decay * p[2];
        t.attack = 0.002f;
        // Bells shorter than about 0.17 s get a release of 30 percent of their length, so the fade
        // does not swallow the strike.
        t.release = std::min(0.05f, duration * 0.3f);
        t.pan = pan;
        AddTone(buf, t, channels, wrap);
    }
}

struct NoiseBurst {
    float start = 0.0f;
    float duration = 0.05f;
    float amp = 0.3f;
    float attack = 0.001f;
    float decay = 40.0f;
    float lowpassStart = 8000.0f;
    float lowpassEnd = 0.0f;  // 0: fixed
    float highpass = 0.0f;
    bool swell = false;  // sin-shaped rise and fall instead of attack/decay
    uint32_t seed = 7;
};

// White noise through a one-pole low-pass, then an optional one-pole high-pass, then an envelope.
// It mixes into a mono buffer and stops at the buffer's end instead of wrapping.
void AddNoise(Buffer& buf, const NoiseBurst& n) {
    Noise noise(n.seed);
    const auto first = static_cast<size_t>(n.start * kRate);
    const auto count = static_cast<size_t>(n.duration * kRate);
    float lp = 0.0f;
    float hpIn = 0.0f;
    float hpOut = 0.0f;
    for (size_t i = 0; i < count && first + i < buf.size(); ++i) {
        const float time = static_cast<float>(i) / kRate;
        const float u = time / n.duration;
        // The cutoff sweeps by ratio, like a tone's glide: from 800 to 7000 Hz it passes about
        // 2366 Hz at the midpoint.
        const float cutoff = n.lowpassEnd > 0.0f
                                 ? n.lowpassStart * std::pow(n.lowpassEnd / n.lowpassStart, u)
                                 : n.lowpassStart;
        // Converts the cutoff to the share of the gap closed per sample. At 1500 Hz this is about
        // 0.19; a higher cutoff follows the noise more closely.
        const float a = 1.0f - std::exp(-kTau * cutoff / kRate);
        lp += a * (noise.Next() - lp);
        float s = lp;
        if (n.highpass > 0.0f) {
            const float rc = 1.0f / (kTau * n.highpass);
            const float k = rc / (rc + 1.0f / kRate);
            // Uses the previous low-passed input, so `hpIn` may be updated only after this line;
            // the other order would cancel the input difference.
            hpOut = k * (hpOut + lp - hpIn);
            hpIn = lp;
            s = hpOut;
        }
        float env;
        if (n.swell) {
            // Here u stays below 1, so the sine is not negative and the fractional power is
            // defined.
            env = std::pow(std::sin(3.14159265f * u), 1.5f);
        } else {
            env = std::min(1.0f, time / std::max(n.attack, 1e-4f)) * std::exp(-n.decay * time);
            // The last fifth ramps linearly to zero, so a burst with a slow decay does not end
            // abruptly.
            if (u > 0.8f) env *= (1.0f - u) / 0.2f;
        }
        buf[first + i] += s * env * n.amp;
    }
}

// Scales to `peak`, then fades both ends so no effect starts or stops with a click.
PcmBuffer Finish(Buffer& buf, int channels, float peak, float fadeIn = 0.001f,
                 float fadeOut = 0.01f) {
    const size_t frames = buf.size() / static_cast<size_t>(channels);
    // The default fades are 44 and 441 frames. A zero fade makes its test below false for every
    // frame, so the division by zero is not reached.
    const auto in = static_cast<size_t>(fadeIn * kRate);
    const auto out = static_cast<size_t>(fadeOut * kRate);
    for (size_t f = 0; f < frames; ++f) {
        float g = 1.0f;
        if (f < in) g = static_cast<float>(f) / static_cast<float>(in);
        if (frames - 1 - f < out)
            g = std::min(g, static_cast<float>(frames - 1 - f) / static_cast<float>(out));
        for (int c = 0; c < channels; ++c) buf[f * channels + c] *= g;
    }
    // The peak is measured after the fades, so the loudest remaining sample is the one that lands
    // on `peak`. A silent buffer gets gain 0 instead of a division by zero.
    float maxAbs = 0.0f;
    for (float s : buf) maxAbs = std::max(maxAbs, std::abs(s));
    const float gain = maxAbs > 0.0f ? peak / maxAbs : 0.0f;
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        const float v = std::clamp(buf[i] * gain, -1.0f, 1.0f);
        // Scaling by 32767 keeps both signs symmetric and within int16_t.
        pcm.samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return pcm;
}

// Returns silence, which the mixing functions need because they add to the existing samples. A
// fractional last sample is dropped.
Buffer Seconds(float s) {
    return Buffer(static_cast<size_t>(s * kRate), 0.0f);
}

// A mechanical tick: a 12 ms high-passed noise burst over a very short pitched tone. Separate
// seeds keep neighbouring ticks from repeating the same noise.
void Click(Buffer& b, float at, float pitch, float amp, uint32_t seed) {
    NoiseBurst n;
    n.start = at;
    n.duration = 0.012f;
    n.amp = amp;
    n.decay = 350.0f;
    n.highpass = 2500.0f;
    n.lowpassStart = 9000.0f;
    n.seed = seed;
    AddNoise(b, n);
    Tone t;
    t.start = at;
    t.duration = 0.015f;
    t.freq = pitch;
    t.amp = amp * 0.6f;
    t.decay = 250.0f;
    t.attack = 0.0005f;
    t.release = 0.003f;
    AddTone(b, t);
}

PcmBuffer MakeClick() {
    Buffer b = Seconds(0.07f);
    Tone t;
    t.duration = 0.07f;
    t.freq = 1500.0f;
    t.freqEnd = 1100.0f;
    t.amp = 0.6f;
    t.attack = 0.001f;
    t.decay = 70.0f;
    AddTone(b, t);
    t.freq = 3000.0f;
    // The tone is reused from the layer above, so the glide must be switched off; otherwise this
    // overtone would slide from 3000 down to 1100 Hz.
    t.freqEnd = 0.0f;
    t.amp = 0.15f;
    t.decay = 110.0f;
    AddTone(b, t);
    NoiseBurst n;
    n.duration = 0.01f;
    n.amp = 0.15f;
    n.decay = 300.0f;
    n.highpass = 1500.0f;
    AddNoise(b, n);
    return Finish(b, 1, 0.5f);
}

PcmBuffer MakePop(float from, float to, float length, float peak) {
    Buffer b = Seconds(length);
    Tone t;
    t.duration = length;
    t.freq = from;
    t.freqEnd = to;
    t.amp = 0.7f;
    t.attack = 0.002f;
    // Dividing by the length gives the same shape at any duration: the tone falls to e^-4, about 2
    // percent, by its end. The octave layer below falls to e^-6.
    t.decay = 4.0f / length;
    AddTone(b, t);
    t.freq = from * 2.0f;
    t.freqEnd = to * 2.0f;
    t.amp = 0.12f;
    t.decay = 6.0f / length;
    AddTone(b, t);
    return Finish(b, 1, peak);
}

PcmBuffer MakeThud() {
    Buffer b = Seconds(0.24f);
    Tone t;
    t.duration = 0.24f;
    t.freq = 150.0f;
    t.freqEnd = 55.0f;
    t.amp = 0.8f;
    t.attack = 0.002f;
    t.decay = 16.0f;
    AddTone(b, t);
    NoiseBurst n;
    n.duration = 0.08f;
    n.amp = 0.35f;
    n.decay = 40.0f;
    n.lowpassStart = 900.0f;
    AddNoise(b, n);
    return Finish(b, 1, 0.7f);
}

PcmBuffer MakeRisingChime() {
    Buffer b = Seconds(1.1f);
    const int notes[] = {Oct(C4, 1), Oct(E4, 1), Oct(G4, 1), Oct(C4, 2)};
    for (int i = 0; i < 4; ++i) {
        // Each bell is shortened by its own delay, so all four end with the 1.1 s buffer.
        AddBell(b, 0.09f * static_cast<float>(i), NoteHz(notes[i]), 0.5f, 5.0f, 1.1f - 0.09f * i);
    }
    // Falls on the next 0.09 s step (4 x 0.09 = 0.36) and tops the run with a quieter E.
    AddBell(b, 0.36f, NoteHz(Oct(E4, 2)), 0.3f, 4.0f, 0.7f);
    return Finish(b, 1, 0.6f);
}

PcmBuffer MakeHammer() {
    Buffer b = Seconds(0.5f);
    Tone t;
    t.duration = 0.5f;
    t.freq = 110.0f;
    t.freqEnd = 40.0f;
    t.amp = 0.9f;
    t.attack = 0.002f;
    t.decay = 10.0f;
    AddTone(b, t);
    NoiseBurst crack;
    crack.start = 0.004f;
    crack.duration = 0.07f;
    crack.amp = 0.7f;
    crack.decay = 55.0f;
    crack.highpass = 2000.0f;
    crack.lowpassStart = 9000.0f;
    // Differs from the seed of the noise layer below, so the two overlapping bursts are not built
    // from the same random sequence.
    crack.seed = 11;
    AddNoise(b, crack);
    NoiseBurst body;
    body.duration = 0.3f;
    body.amp = 0.35f;
    body.decay = 14.0f;
    body.lowpassStart = 1500.0f;
    body.seed = 12;
    AddNoise(b, body);
    Tone ping;
    ping.start = 0.005f;
    ping.duration = 0.3f;
    ping.freq = 1850.0f;
    ping.amp = 0.08f;
    ping.decay = 18.0f;
    AddTone(b, ping);
    return Finish(b, 1, 0.75f);
}

// Four notes falling by semitones. They start 0.32 s apart but last 0.5 s, so they overlap; the
// last is held longer and ends at 0.96 + 0.72 = 1.68 s, inside the buffer.
PcmBuffer MakeLost() {
    Buffer b = Seconds(1.7f);
    const int notes[] = {G4, F4 + 1, F4, E4};  // G, F sharp, F, E
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.start = 0.32f * static_cast<float>(i);
        t.duration = i == 3 ? 0.72f : 0.5f;
        t.freq = NoteHz(notes[i]);
        t.amp = 0.5f;
        t.attack = 0.02f;
        t.decay = i == 3 ? 2.0f : 3.0f;
        t.release = 0.12f;
        t.wave = Wave::Triangle;
        t.vibratoHz = 5.0f;
        t.vibratoDepth = i == 3 ? 0.008f : 0.004f;
        AddTone(b, t);
        // The same note again as a sine an octave lower. Timing, envelope and vibrato carry over,
        // so both layers move together.
        t.wave = Wave::Sine;
        t.freq *= 0.5f;
        t.amp = 0.25f;
        AddTone(b, t);
    }
    return Finish(b, 1, 0.5f);
}

PcmBuffer MakeFanfare(bool big) {
    const float length = big ? 2.5f : 1.6f;
    Buffer b = Seconds(length);
    std::vector<int> arp = {Oct(C4, 1), Oct(E4, 1), Oct(G4, 1), Oct(C4, 2)};
    if (big) arp.push_back(Oct(E4, 2));
    const float step = big ? 0.085f : 0.1f;
    for (size_t i = 0; i < arp.size(); ++i) {
        const float at = step * static_cast<float>(i);
        Tone t;
        t.start = at;
        t.duration = 0.3f;
        t.freq = NoteHz(arp[i]);
        t.amp = 0.35f;
        t.attack = 0.006f;
        t.decay = 7.0f;
        t.wave = Wave::Soft;
        AddTone(b, t);
        AddBell(b, at, NoteHz(arp[i]), 0.25f, 6.0f, 0.4f);
    }
    // The chord enters one step after the last arpeggio note, plus 0.06 s: at 0.46 s in the short
    // version and 0.485 s in the big one.
    const float chordAt = step * static_cast<float>(arp.size()) + 0.06f;
    const int chord[] = {Oct(C4, 1), Oct(E4, 1), Oct(G4, 1), Oct(C4, 2)};
    for (int note : chord) {
        Tone t;
        t.start = chordAt;
        // Takes up the rest of the buffer, so the 0.2 s release finishes where the effect does.
        t.duration = length - chordAt;
        t.freq = NoteHz(note);
        t.amp = 0.22f;
        t.attack = 0.02f;
        t.decay = big ? 1.4f : 2.4f;
        t.release = 0.2f;
        t.wave = Wave::Soft;
        t.vibratoHz = 5.5f;
        t.vibratoDepth = 0.003f;
        AddTone(b, t);
    }
    if (big) {
        Tone bass;
        bass.start = chordAt;
        bass.duration = length - chordAt;
        bass.freq = NoteHz(Oct(C4, -1));
        bass.amp = 0.35f;
        bass.attack = 0.01f;
        bass.decay = 1.6f;
        bass.release = 0.2f;
        AddTone(b, bass);
        const int sparkle[] = {Oct(G4, 2), Oct(C4, 3), Oct(E4, 2), Oct(G4, 2), Oct(C4, 3)};
        for (int i = 0; i < 5; ++i) {
            AddBell(b, chordAt + 0.12f + 0.11f * static_cast<float>(i), NoteHz(sparkle[i]), 0.12f,
                    7.0f, 0.5f);
        }
    }
    return Finish(b, 1, big ? 0.7f : 0.65f);
}

PcmBuffer MakeSparkle() {
    Buffer b = Seconds(0.95f);
    const int scale[] = {Oct(C4, 2), Oct(D4, 2), Oct(E4, 2), Oct(G4, 2), Oct(A4, 2), Oct(C4, 3)};
    Noise pick(5);
    for (int i = 0; i < 10; ++i) {
        // Maps noise from -1..1 to 0..5.99, which truncates to 0..5. Using 5.99 and not 6 keeps
        // the index inside the six-note scale even when the noise reaches 1. The fixed seed makes
        // the tune the same each time.
        const int k = static_cast<int>((pick.Next() * 0.5f + 0.5f) * 5.99f);
        AddBell(b, 0.065f * static_cast<float>(i), NoteHz(scale[k]),
                0.35f * (1.0f - 0.06f * static_cast<float>(i)), 9.0f, 0.3f);
    }
    NoiseBurst shimmer;
    shimmer.duration = 0.9f;
    shimmer.amp = 0.05f;
    shimmer.decay = 4.0f;
    shimmer.attack = 0.05f;
    shimmer.highpass = 6000.0f;
    shimmer.lowpassStart = 14000.0f;
    AddNoise(b, shimmer);
    return Finish(b, 1, 0.55f);
}

PcmBuffer MakeUnlock() {
    Buffer b = Seconds(0.8f);
    Click(b, 0.0f, 2200.0f, 0.6f, 21);
    Click(b, 0.055f, 1700.0f, 0.5f, 22);
    // Both bells are timed to end with the buffer: 0.12 + 0.68 and 0.21 + 0.59 are each 0.8 s.
    AddBell(b, 0.12f, NoteHz(Oct(E4, 2)), 0.45f, 5.0f, 0.68f);
    AddBell(b, 0.21f, NoteHz(Oct(B4, 2)), 0.35f, 5.0f, 0.59f);
    return Finish(b, 1, 0.6f);
}

// Filtered noise that swells and fades carries the sound, with a faint gliding tone beneath it.
// The tone's attack and decay scale with `length`, so short and long versions keep the same
// contour.
PcmBuffer MakeWhoosh(float length, float lpFrom, float lpTo, float highpass, float glideFrom,
                     float glideTo, float peak) {
    Buffer b = Seconds(length);
    NoiseBurst n;
    n.duration = length;
    n.amp = 0.8f;
    n.swell = true;
    n.lowpassStart = lpFrom;
    n.lowpassEnd = lpTo;
    n.highpass = highpass;
    n.seed = 31;
    AddNoise(b, n);
    Tone t;
    t.duration = length;
    t.freq = glideFrom;
    t.freqEnd = glideTo;
    t.amp = 0.08f;
    t.attack = length * 0.4f;
    t.decay = 2.0f / length;
    AddTone(b, t);
    return Finish(b, 1, peak, 0.002f, 0.01f);
}

PcmBuffer MakeTwoNoteChime() {
    Buffer b = Seconds(0.65f);
    AddBell(b, 0.0f, NoteHz(Oct(G4, 1)), 0.45f, 5.0f, 0.65f);
    // Seven semitones above the first bell, a perfect fifth, and it enters while that one is still
    // ringing.
    AddBell(b, 0.1f, NoteHz(Oct(D4, 2)), 0.45f, 5.0f, 0.55f);
    return Finish(b, 1, 0.55f);
}

PcmBuffer MakeRatchet() {
    Buffer b = Seconds(1.15f);
    float at = 0.0f;
    for (int i = 0; i < 14; ++i) {
        Click(b, at, i % 2 == 0 ? 1800.0f : 1500.0f, i % 2 == 0 ? 0.6f : 0.45f,
              static_cast<uint32_t>(40 + i));
        // The gap grows by 5.5 ms per click, so the ratchet slows down. It goes from 0.04 s to
        // 0.106 s, and the fourteenth click lands at about 0.949 s, leaving room before the 1.15 s
        // end.
        at += 0.04f + 0.0055f * static_cast<float>(i);
    }
    return Finish(b, 1, 0.5f);
}

PcmBuffer MakeCoin() {
    Buffer b = Seconds(0.3f);
    Tone t;
    t.duration = 0.3f;
    t.freq = NoteHz(Oct(B4, 2));
    t.amp = 0.4f;
    t.attack = 0.001f;
    t.decay = 16.0f;
    AddTone(b, t);
    // The second note is a fourth higher and starts 35 ms later; its duration is cut by the same
    // amount, so it ends with the buffer.
    t.start = 0.035f;
    t.duration = 0.265f;
    t.freq = NoteHz(Oct(E4, 3));
    t.amp = 0.45f;
    t.decay = 13.0f;
    AddTone(b, t);
    // Adds a faint octave that dies away sooner. The start of 0.035 s carries over, so it strikes
    // together with the second note.
    t.freq *= 2.0f;
    t.amp = 0.08f;
    t.decay = 25.0f;
    AddTone(b, t);
    return Finish(b, 1, 0.45f);
}

PcmBuffer MakeKnock() {
    Buffer b = Seconds(0.2f);
    Tone t;
    t.duration = 0.2f;
    t.freq = 210.0f;
    t.freqEnd = 170.0f;
    t.amp = 0.7f;
    t.attack = 0.001f;
    t.decay = 30.0f;
    AddTone(b, t);
    // An overtone near twice the body's pitch. Its faster decay makes the knock bright at the
    // strike and dull afterwards.
    t.freq = 420.0f;
    t.freqEnd = 360.0f;
    t.amp = 0.3f;
    t.decay = 45.0f;
    AddTone(b, t);
    NoiseBurst n;
    n.duration = 0.025f;
    n.amp = 0.3f;
    n.decay = 120.0f;
    n.lowpassStart = 2500.0f;
    n.seed = 61;
    AddNoise(b, n);
    return Finish(b, 1, 0.65f);
}

PcmBuffer MakeGiftOpen() {
    Buffer b = Seconds(1.15f);
    const int notes[] = {Oct(G4, 1), Oct(C4, 2), Oct(E4, 2), Oct(G4, 2), Oct(C4, 3)};
    for (int i = 0; i < 5; ++i) {
        const float at = 0.05f * static_cast<float>(i);
        // Later bells ring for less time, so the whole run stops together at 1.15 s.
        AddBell(b, at, NoteHz(notes[i]), 0.4f, 5.5f, 1.15f - at);
    }
    const int sparkle[] = {Oct(E4, 3), Oct(G4, 2), Oct(C4, 3), Oct(E4, 2)};
    for (int i = 0; i < 4; ++i) {
        AddBell(b, 0.32f + 0.08f * static_cast<float>(i), NoteHz(sparkle[i]), 0.15f, 9.0f, 0.4f);
    }
    NoiseBurst shimmer;
    shimmer.start = 0.2f;
    shimmer.duration = 0.8f;
    shimmer.amp = 0.05f;
    shimmer.decay = 4.0f;
    shimmer.attack = 0.05f;
    shimmer.highpass = 6500.0f;
    shimmer.lowpassStart = 15000.0f;
    AddNoise(b, shimmer);
    return Finish(b, 1, 0.65f);
}

// Two quick glides crossing each other: one stack goes up as the other comes down.
PcmBuffer MakeSwap() {
    Buffer b = Seconds(0.32f);
    for (int k = 0; k < 2; ++k) {
        Tone t;
        // The second glide starts 40 ms late, so the two pitches meet at 0.15 s, near 685 Hz.
        t.start = 0.04f * static_cast<float>(k);
        t.duration = 0.26f;
        t.freq = k == 0 ? 420.0f : 980.0f;
        t.freqEnd = k == 0 ? 980.0f : 420.0f;
        t.amp = 0.35f;
        t.attack = 0.01f;
        t.decay = 9.0f;
        t.release = 0.05f;
        t.wave = Wave::Triangle;
        AddTone(b, t);
    }
    NoiseBurst n;
    n.duration = 0.2f;
    n.amp = 0.25f;
    n.swell = true;
    n.lowpassStart = 1200.0f;
    n.lowpassEnd = 4000.0f;
    n.highpass = 500.0f;
    n.seed = 57;
    AddNoise(b, n);
    return Finish(b, 1, 0.55f);
}

// A soft low "uh-uh": two falling notes, muffled, so a refused drop is heard without scolding.
PcmBuffer MakeDropRejected() {
    Buffer b = Seconds(0.34f);
    const float starts[] = {0.0f, 0.13f};
    const float freqs[] = {330.0f, 247.0f};
    for (int k = 0; k < 2; ++k) {
        Tone t;
        t.start = starts[k];
        t.duration = 0.18f;
        t.freq = freqs[k];
        // A factor of 0.94 is about one semitone, so each note sags slightly: 330 Hz falls to
        // about 310 Hz.
        t.freqEnd = freqs[k] * 0.94f;
        t.amp = 0.5f;
        t.attack = 0.008f;
        t.decay = 12.0f;
        t.release = 0.04f;
        t.wave = Wave::Soft;
        AddTone(b, t);
    }
    return Finish(b, 1, 0.5f);
}

// Positions must match the values of SoundEffect, because indices are used here directly; a name
// moved without its enum value would label another sound.
constexpr std::array<std::string_view, kSoundEffectCount> kNames = {
    "click",      "pop",          "stack_down",    "level_start", "hammer",
    "level_lost", "tray_pop",     "level_won",     "reward",      "unlock",
    "flip",       "element_done", "building_done", "wheel_start", "cube_sent",
    "coin",       "gift_hit",     "gift_open",     "swap",        "drop_rejected"};

// A loop: its tempo, eight bars of chords and the arpeggio's walk up and down each chord.
struct Song {
    float bpm;
    std::array<std::array<int, 3>, 8> chords;
    // Steps through the chord in eighth notes: the value modulo 3 picks the chord note, and each
    // full 3 adds an octave.
    std::array<int, 8> pattern;
    // Semitones added to every chord note, so pad, bass, arpeggio and bells all shift together.
    int transpose;
};

// The position in this array is the track number. Order matters inside a chord too: the first note
// feeds the bass and the third the bell. Eight bars last about 21.3, 19.2 and 22.9 s at these
// tempos.
const std::array<Song, kMusicTrackCount>& Songs() {
    static const std::array<Song, kMusicTrackCount> songs = {{
        // Home: I - vi - IV - V, then I - iii - IV - V(sus): calm and resolving back to the start.
        {90.0f,
         {{{C4, E4, G4},
           {A4 - 12, C4, E4},
           {F4 - 12, A4 - 12, C4},
           {G4 - 12, B4 - 12, D4},
           {C4, E4, G4},
           {E4 - 12, G4 - 12, B4 - 12},
           {F4 - 12, A4 - 12, C4},
           {G4 - 12, C4, D4}}},
         {0, 1, 2, 3, 4, 3, 2, 1},
         0},
        // Level: IV - I - V - vi twice, a step brighter and a little quicker.
        {100.0f,
         {{{F4 - 12, A4 - 12, C4},
           {C4, E4, G4},
           {G4 - 12, B4 - 12, D4},
           {A4 - 12, C4, E4},
           {F4 - 12, A4 - 12, C4},
           {C4, E4, G4},
           {G4 - 12, B4 - 12, D4},
           {G4 - 12, C4, D4}}},
         {0, 2, 1, 3, 2, 4, 3, 1},
         2},
        // Level: ii - V - I - IV, thoughtful, walking.
        {84.0f,
         {{{D4 - 12, F4 - 12, A4 - 12},
           {G4 - 12, B4 - 12, D4},
           {C4, E4, G4},
           {F4 - 12, A4 - 12, C4},
           {D4 - 12, F4 - 12, A4 - 12},
           {G4 - 12, B4 - 12, D4},
           {E4 - 12, G4 - 12, B4 - 12},
           {G4 - 12, C4, D4}}},
         {0, 1, 2, 1, 3, 2, 4, 2},
         -3},
    }};
    return songs;
}

}  // namespace

std::string_view SoundEffectName(int index) {
    if (index < 0 || index >= kSoundEffectCount) return {};
    return kNames[static_cast<size_t>(index)];
}

int SoundEffectIndex(std::string_view name) {
    for (int i = 0; i < kSoundEffectCount; ++i) {
        if (kNames[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

PcmBuffer SynthesizeSoundEffect(int index) {
    // There is no default case: an index matching no enumerator leaves the switch and gets the
    // empty buffer returned below it.
    switch (static_cast<SoundEffect>(index)) {
        case SoundEffect::Click:
            return MakeClick();
        case SoundEffect::Pop:
            return MakePop(380.0f, 980.0f, 0.12f, 0.6f);
        case SoundEffect::StackDown:
            return MakeThud();
        case SoundEffect::LevelStart:
            return MakeRisingChime();
        case SoundEffect::Hammer:
            return MakeHammer();
        case SoundEffect::LevelLost:
            return MakeLost();
        case SoundEffect::TrayPop:
            return MakePop(620.0f, 1400.0f, 0.1f, 0.5f);
        case SoundEffect::LevelWon:
            return MakeFanfare(false);
        case SoundEffect::Reward:
            return MakeSparkle();
        case SoundEffect::Unlock:
            return MakeUnlock();
        case SoundEffect::Flip:
            return MakeWhoosh(0.08f, 1500.0f, 5000.0f, 700.0f, 500.0f, 900.0f, 0.35f);
        case SoundEffect::ElementDone:
            return MakeTwoNoteChime();
        case SoundEffect::BuildingDone:
            return MakeFanfare(true);
        case SoundEffect::WheelStart:
            return MakeRatchet();
        case SoundEffect::CubeSent:
            return MakeWhoosh(0.4f, 800.0f, 7000.0f, 400.0f, 300.0f, 1200.0f, 0.5f);
        case SoundEffect::Coin:
            return MakeCoin();
        case SoundEffect::GiftHit:
            return MakeKnock();
        case SoundEffect::GiftOpen:
            return MakeGiftOpen();
        case SoundEffect::Swap:
            return MakeSwap();
        case SoundEffect::DropRejected:
            return MakeDropRejected();
    }
    return {};
}

PcmBuffer SynthesizeMusicLoop(int track) {
    if (track < 0 || track >= kMusicTrackCount) return {};
    const Song& song = Songs()[static_cast<size_t>(track)];
    const float kBeat = 60.0f / song.bpm;
    constexpr int kBars = 8;
    // The length is rounded to whole frames from the beat, not from the last note, so a repeat
    // starts on the beat. At 90 bpm, 32 beats come to about 21.33 s.
    const auto frames = static_cast<size_t>(std::lround(kBars * 4 * kBeat * kRate));
    Buffer b(frames * 2, 0.0f);
    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = static_cast<float>(bar) * 4.0f * kBeat;
        // A copy, because the transposition below changes the notes while the song table is shared
        // between calls.
        std::array<int, 3> ch = song.chords[static_cast<size_t>(bar)];
        for (int& note : ch) note += song.transpose;
        // Pad: slow swell, a little detuned between the ears; its tail runs into the next bar
        // and, for the last bar, round into the first.
        for (int k = 0; k < 3; ++k) {
            for (int side = 0; side < 2; ++side) {
                Tone t;
                t.start = barStart;
                t.duration = 4.0f * kBeat + 0.6f;
                // The two sides are 0.4 percent apart, which makes a slow shimmer of about one
                // beat per second at middle C.
                t.freq = NoteHz(ch[static_cast<size_t>(k)]) * (side == 0 ? 0.998f : 1.002f);
                t.amp = 0.09f;
                t.attack = 0.5f;
                t.decay = 0.25f;
                t.release = 0.8f;
                t.wave = Wave::Triangle;
                t.pan = side == 0 ? 0.15f : 0.85f;
                AddTone(b, t, 2, true);
            }
        }
        // Bass on beats one and three.
        for (int beat : {0, 2}) {
            Tone t;
            t.start = barStart + static_cast<float>(beat) * kBeat;
            t.duration = 2.0f * kBeat;
            // One octave below the chord's first note, or two when that note is at C4 or above, so
            // the bass stays low: 60 becomes 36, while 57 becomes 45.
            t.freq = NoteHz(ch[0] - 12 - (ch[0] >= C4 ? 12 : 0));
            t.amp = 0.22f;
            t.attack = 0.01f;
            t.decay = 1.8f;
            t.release = 0.15f;
            AddTone(b, t, 2, true);
        }
        // Arpeggio in eighths up and down the chord.
        for (int e = 0; e < 8; ++e) {
            const int idx = song.pattern[static_cast<size_t>(e)];
            // For the chord 60, 64, 67, index 1 gives 64 + 12 = 76, and index 4 gives 64 + 12 + 12
            // = 88.
            const int note = ch[static_cast<size_t>(idx % 3)] + 12 * (idx / 3) + 12;
            const float at = barStart + static_cast<float>(e) * kBeat * 0.5f;
            Tone t;
            t.start = at;
            t.duration = 0.9f;
            t.freq = NoteHz(note);
            t.amp = 0.13f;
            t.attack = 0.006f;
            t.decay = 4.5f;
            t.release = 0.2f;
            t.pan = e % 2 == 0 ? 0.35f : 0.65f;
            AddTone(b, t, 2, true);
            t.freq *= 2.0f;
            t.amp = 0.025f;
            t.decay = 7.0f;
            AddTone(b, t, 2, true);
        }
        // A soft bell on every other bar's first beat.
        if (bar % 2 == 0) {
            AddBell(b, barStart, NoteHz(ch[2] + 24), 0.06f, 2.5f, 2.0f, 2, true,
                    bar % 4 == 0 ? 0.3f : 0.7f);
        }
    }
    // A ping-pong echo of three eighths, folded round the loop like everything else.
    const auto delay = static_cast<size_t>(1.5f * kBeat * kRate);
    // Echoes are collected apart from the dry mix; adding them to `b` straight away would let
    // later passes echo the earlier echoes.
    Buffer wet(b.size(), 0.0f);
    for (int pass = 0; pass < 3; ++pass) {
        // The three repeats have gains of 0.28, 0.14 and 0.07, at one, two and three delays.
        const float gain = 0.28f * std::pow(0.5f, static_cast<float>(pass));
        const size_t shift = delay * static_cast<size_t>(pass + 1);
        for (size_t f = 0; f < frames; ++f) {
            const size_t to = (f + shift) % frames;
            // Each pass reads one side and writes to the other: left to right, right to left, then
            // left to right again.
            const int fromCh = pass % 2 == 0 ? 0 : 1;
            wet[to * 2 + (1 - fromCh)] += b[f * 2 + fromCh] * gain;
        }
    }
    for (size_t i = 0; i < b.size(); ++i) b[i] += wet[i];
    // No fades here: a dip to silence at either end would be heard at each repeat of the loop.
    return Finish(b, 2, 0.5f, 0.0f, 0.0f);
}

}  // namespace tessel
