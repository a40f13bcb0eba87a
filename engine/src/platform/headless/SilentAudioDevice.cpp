/*
 * Stands in for an audio device without making sound: it tracks which voices would still be
 * playing by the clock that Update passes in. AudioDevice::Current falls back to one shared
 * instance while no device is set.
 */
#include <cstdint>
#include <unordered_map>

#include "orvane/engine/Audio.h"

namespace Orvane {

namespace {

AudioDevice* g_current = nullptr;

class SilentAudioDevice final : public AudioDevice {
public:
    int Play(AudioClip& clip, bool loop, float /*volume*/) override {
        if (clip.LengthSeconds() <= 0) return -1;
        int id = next_;
        // Wrapping to 0 keeps ids from going negative, as -1 means nothing was started.
        next_ = next_ == INT32_MAX ? 0 : next_ + 1;
        // With now_ at 10, a 2-second clip ends at 12; a looping one lasts until Stop.
        voices_[id] = Voice{now_ + clip.LengthSeconds(), loop};
        return id;
    }
    void Stop(int voice) override { voices_.erase(voice); }
    bool IsPlaying(int voice) const override {
        auto it = voices_.find(voice);
        return it != voices_.end() && (it->second.loop || now_ < it->second.end);
    }
    void SetVolume(int, float) override {}
    void Update(double now) override {
        now_ = now;
        std::erase_if(voices_, [&](const auto& v) { return !v.second.loop && now_ >= v.second.end; });
    }

private:
    struct Voice {
        double end;
        bool loop;
    };
    std::unordered_map<int, Voice> voices_;
    double now_ = 0;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSilentAudioDevice() { return std::make_unique<SilentAudioDevice>(); }

AudioDevice& AudioDevice::Current() {
    if (g_current) return *g_current;
    static SilentAudioDevice fallback;
    return fallback;
}

void AudioDevice::SetCurrent(AudioDevice* device) { g_current = device; }

}  // namespace Orvane
