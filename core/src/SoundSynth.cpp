#include "orvane/core/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Orvane::SoundSynth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

float Midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// A mono float buffer written additively, turned into 16-bit PCM with a soft limiter.
struct Buffer {
    std::vector<float> s;
    bool wrap = false;  // notes past the end continue at the start (a seamless loop)
    explicit Buffer(float seconds, bool loop = false) : s(Frames(seconds)), wrap(loop) {}
    static std::size_t Frames(float seconds) {
        return static_cast<std::size_t>(seconds * static_cast<float>(kSampleRate));
    }

    // A tone with a few harmonics, a short attack and an exponential decay.
    void Note(float start, float length, float freq, float gain, float decay, float attack = 0.004f,
              std::initializer_list<float> harmonics = {1.f, 0.3f, 0.1f}) {
        const float rate = static_cast<float>(kSampleRate);
        const long first = static_cast<long>(start * rate);
        const long count = static_cast<long>(length * rate);
        const long n = static_cast<long>(s.size());
        for (long i = 0; i < count; ++i) {
            long at = first + i;
            if (at >= n) {
                if (!wrap) break;
                at %= n;
            }
            float t = static_cast<float>(i) / rate;
            float env = std::min(1.f, t / attack) * std::exp(-t * decay);
            // A fade over the last 10 ms so that no note ends on a click.
            float tail = static_cast<float>(count - i) / (0.01f * rate);
            env *= std::min(1.f, tail);
            float v = 0;
            int k = 1;
            for (float h : harmonics) v += h * std::sin(kTwoPi * freq * static_cast<float>(k++) * t);
            s[static_cast<std::size_t>(at)] += gain * env * v;
        }
    }
    // A slow swell: a chord pad with vibrato-free detuned partials.
    void Pad(float start, float length, float freq, float gain) {
        const float rate = static_cast<float>(kSampleRate);
        const long first = static_cast<long>(start * rate);
        const long count = static_cast<long>(length * rate);
        const long n = static_cast<long>(s.size());
        for (long i = 0; i < count; ++i) {
            long at = ((first + i) % n + n) % n;
            float t = static_cast<float>(i) / rate;
            float x = t / length;
            float env = std::sin(3.14159265f * x);  // rises and falls over the chord
            env *= env;
            float v = std::sin(kTwoPi * freq * t) + 0.5f * std::sin(kTwoPi * freq * 1.003f * t) +
                      0.18f * std::sin(kTwoPi * freq * 2.f * t);
            s[static_cast<std::size_t>(at)] += gain * env * v;
        }
    }
    void Noise(float start, float length, float gain) {
        const float rate = static_cast<float>(kSampleRate);
        std::uint32_t state = 0x12345678u;
        const long first = static_cast<long>(start * rate), count = static_cast<long>(length * rate);
        for (long i = 0; i < count && first + i < static_cast<long>(s.size()); ++i) {
            state = state * 1664525u + 1013904223u;
            float r = static_cast<float>(state >> 8) / 8388608.f - 1.f;
            float env = 1.f - static_cast<float>(i) / static_cast<float>(count);
            s[static_cast<std::size_t>(first + i)] += gain * env * env * r;
        }
    }
    std::vector<std::int16_t> Pcm() const {
        std::vector<std::int16_t> pcm(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::lround(std::tanh(s[i]) * 30000.f));
        return pcm;
    }
};

// 84 beats a minute, four bars of four beats.
constexpr float kBeat = 60.f / 84.f, kBar = 4 * kBeat;

void RenderClick(Buffer& b) {
    b.Noise(0, 0.006f, 0.35f);
    b.Note(0, 0.07f, 1400, 0.35f, 70, 0.001f, {1.f, 0.2f});
    b.Note(0, 0.05f, 700, 0.2f, 90, 0.001f, {1.f});
}

// A piece leaves the tray: a soft rising pluck.
void RenderPickUp(Buffer& b) {
    b.Note(0, 0.09f, Midi(74), 0.22f, 30, 0.003f, {1.f, 0.15f});
    b.Note(0.025f, 0.09f, Midi(79), 0.16f, 34, 0.003f, {1.f, 0.1f});
}

// A piece lands in its cell: a low wooden knock with a short bright top.
void RenderSettle(Buffer& b) {
    b.Noise(0, 0.012f, 0.22f);
    b.Note(0, 0.12f, 210, 0.42f, 38, 0.001f, {1.f, 0.5f, 0.2f});
    b.Note(0, 0.06f, 1250, 0.12f, 80, 0.001f, {1.f});
}

// A piece goes back to the tray: a soft falling breath, quieter than the rest.
void RenderInvalidDrop(Buffer& b) {
    b.Note(0, 0.16f, Midi(67), 0.16f, 18, 0.01f, {1.f, 0.1f});
    b.Note(0.05f, 0.16f, Midi(62), 0.14f, 18, 0.01f, {1.f, 0.1f});
}

// A pack card tapped: a rounder, lower click than a button's.
void RenderCardTap(Buffer& b) {
    b.Noise(0, 0.005f, 0.2f);
    b.Note(0, 0.08f, 880, 0.3f, 55, 0.001f, {1.f, 0.3f});
}

// A level tile tapped: a short high tick.
void RenderRowTap(Buffer& b) {
    b.Note(0, 0.06f, 1760, 0.24f, 75, 0.001f, {1.f, 0.15f});
    b.Note(0.018f, 0.05f, 2350, 0.12f, 90, 0.001f, {1.f});
}

// Something locked was tapped: a dull double thud.
void RenderLocked(Buffer& b) {
    b.Note(0, 0.07f, 150, 0.4f, 45, 0.002f, {1.f, 0.6f, 0.3f});
    b.Note(0.09f, 0.07f, 130, 0.34f, 45, 0.002f, {1.f, 0.6f, 0.3f});
}

void RenderCoin(Buffer& b) {
    b.Note(0, 0.08f, Midi(83), 0.35f, 12, 0.002f, {1.f, 0.45f, 0.25f});    // B5
    b.Note(0.07f, 0.33f, Midi(88), 0.4f, 9, 0.002f, {1.f, 0.45f, 0.25f});  // E6
}

void RenderCoinsRewarded(Buffer& b) {
    const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        b.Note(0.08f * static_cast<float>(i), 0.5f, Midi(notes[i]), 0.28f, 7, 0.002f, {1.f, 0.4f, 0.2f});
    for (int i = 0; i < 6; ++i)
        b.Note(0.35f + 0.06f * static_cast<float>(i), 0.25f, Midi(static_cast<float>(100 + (i % 3) * 2)), 0.08f, 14);
}

void RenderLevelCompleted(Buffer& b) {
    const float run[] = {72, 76, 79};  // C5 E5 G5
    for (int i = 0; i < 3; ++i) b.Note(0.12f * static_cast<float>(i), 0.3f, Midi(run[i]), 0.3f, 6);
    for (float n : {72.f, 76.f, 79.f, 84.f}) b.Note(0.38f, 1.4f, Midi(n), 0.18f, 2.2f, 0.01f);
    b.Note(0.38f, 1.4f, Midi(48), 0.22f, 2.f, 0.01f, {1.f, 0.5f});
}

void RenderMusic(Buffer& b) {
    // C, A minor, F, G.
    const float beat = kBeat, bar = kBar;
    const float chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const float bass[4] = {36, 33, 29, 31};
    for (int c = 0; c < 4; ++c) {
        float t0 = static_cast<float>(c) * bar;
        // Pads overlap the next bar a little; the buffer wraps, so the last one flows into the first.
        for (float n : chords[c]) b.Pad(t0 - 0.15f * bar, bar * 1.3f, Midi(n), 0.05f);
        b.Note(t0, bar, Midi(bass[c]), 0.16f, 1.2f, 0.02f, {1.f, 0.35f});
        b.Note(t0 + 2 * beat, bar / 2, Midi(bass[c] + 12), 0.07f, 2.f, 0.02f, {1.f, 0.3f});
        // A gentle pluck over the chord, up and down, on the eighths.
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            float note = chords[c][pattern[k]] + 12;
            if (k == 7 && c == 3) note += 2;  // a passing note leads back to the top
            b.Note(t0 + static_cast<float>(k) * beat / 2, 0.9f, Midi(note), 0.07f, 4.5f, 0.003f, {1.f, 0.15f, 0.05f});
        }
    }
}

struct Recipe {
    const char* name;
    float seconds;
    bool loop;  // notes past the end continue at the start
    void (*render)(Buffer&);
};

enum Sound {
    kClick,
    kPickUp,
    kSettle,
    kInvalidDrop,
    kCardTap,
    kRowTap,
    kLocked,
    kCoin,
    kCoinsRewarded,
    kLevelCompleted,
    kMusic,
    kSoundCount
};

constexpr Recipe kRecipes[kSoundCount] = {
    {"click", 0.07f, false, RenderClick},
    {"pick-up", 0.12f, false, RenderPickUp},
    {"settle", 0.12f, false, RenderSettle},
    {"invalid-drop", 0.22f, false, RenderInvalidDrop},
    {"card-tap", 0.08f, false, RenderCardTap},
    {"row-tap", 0.07f, false, RenderRowTap},
    {"locked", 0.17f, false, RenderLocked},
    {"coin", 0.4f, false, RenderCoin},
    {"coins_rewarded", 0.9f, false, RenderCoinsRewarded},
    {"level-completed", 1.8f, false, RenderLevelCompleted},
    {"music", 4 * kBar, true, RenderMusic},
};

// Synthesis is most of the start-up work, and a run without a sound device (headless) never needs
// the samples: a clip is made on first use. While anyone holds a sound's clip, every caller gets that
// same clip, so its samples are made at most once.
AudioClipPtr Shared(Sound sound) {
    static std::mutex mutex;
    static std::weak_ptr<AudioClip> clips[kSoundCount];
    std::lock_guard lock(mutex);
    if (AudioClipPtr clip = clips[sound].lock()) return clip;
    const Recipe& r = kRecipes[sound];
    AudioClipPtr clip = AudioClip::FromGenerator(Buffer::Frames(r.seconds), 1, kSampleRate, r.name, [&r] {
        Buffer b(r.seconds, r.loop);
        r.render(b);
        return b.Pcm();
    });
    clips[sound] = clip;
    return clip;
}

}  // namespace

AudioClipPtr ButtonClick() { return Shared(kClick); }
AudioClipPtr Coin() { return Shared(kCoin); }
AudioClipPtr CoinsRewarded() { return Shared(kCoinsRewarded); }
AudioClipPtr LevelCompleted() { return Shared(kLevelCompleted); }
AudioClipPtr MusicLoop() { return Shared(kMusic); }

std::vector<SoundManager::SoundInfo> DefaultSoundInfos() {
    using T = SoundManager::SoundType;
    return {
        {"music", MusicLoop(), T::Music, true, 0.45f},
        {"click", ButtonClick(), T::SoundEffect, false, 0.7f},
        {"coin", Coin(), T::SoundEffect, false, 0.8f},
        {"coins_rewarded", CoinsRewarded(), T::SoundEffect, false, 0.8f},
        {"level-completed", LevelCompleted(), T::SoundEffect, false, 0.9f},
        {"pick-up", Shared(kPickUp), T::SoundEffect, false, 0.6f},
        {"settle", Shared(kSettle), T::SoundEffect, false, 0.8f},
        {"invalid-drop", Shared(kInvalidDrop), T::SoundEffect, false, 0.55f},
        {"card-tap", Shared(kCardTap), T::SoundEffect, false, 0.7f},
        {"row-tap", Shared(kRowTap), T::SoundEffect, false, 0.65f},
        {"locked", Shared(kLocked), T::SoundEffect, false, 0.7f},
    };
}

}  // namespace Orvane::SoundSynth
