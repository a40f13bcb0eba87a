#pragma once
// Audio clips and the device that plays them. Sources (components) live in AudioSource.h.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

// Sound data: decoded once, shared by sources.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // WAV or OGG file; none when it cannot be decoded. WAV decodes anywhere; OGG (and the other
    // compressed formats) needs the mixer device open, since its decoder converts to the device format.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> LoadAsset(std::string_view relativePath);
    // Mono or stereo signed 16-bit PCM made in code.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate,
                                                  std::string name = {});
    // The same, made only when first needed: make() runs once, when the samples are first asked for
    // (Samples(), or a mixer device that plays the clip). The length is known before, from frames,
    // so the silent device plays such a clip without ever making it. make() must give
    // frames * channels samples; a different count is padded with silence or cut, with an error.
    static std::shared_ptr<AudioClip> FromGenerator(std::size_t frames, int channels, int sampleRate, std::string name,
                                                    std::function<std::vector<std::int16_t>()> make);

    const std::string& Name() const { return name_; }
    double LengthSeconds() const { return length_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return rate_; }
    // Interleaved signed 16-bit samples at SampleRate() (made now if the clip was made lazily).
    const std::vector<std::int16_t>& Samples() const;
    // Whether the samples exist yet: false only for a generated clip nobody has needed.
    bool SamplesMade() const { return made_.load(std::memory_order_acquire); }
    // Device data (a mixer chunk in the open device's format), made on first use and again after the
    // device was reopened; none when no mixer device is open or the clip is empty.
    void* DeviceChunk();

private:
    AudioClip() = default;
    std::string name_;
    double length_ = 0;
    // Interleaved, at the clip's own rate. A generated clip fills it on first use, once.
    mutable std::vector<std::int16_t> pcm_;
    mutable std::function<std::vector<std::int16_t>()> make_;  // set only for a generated clip
    mutable std::once_flag making_;
    mutable std::atomic<bool> made_{true};
    std::size_t frames_ = 0;
    int channels_ = 1;
    int rate_ = 44100;
    void* chunk_ = nullptr;
    int chunkDevice_ = 0;  // which opening of the mixer chunk_ was made for
    std::vector<std::uint8_t> deviceBytes_;
    friend class SdlAudioDevice;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Plays clips on voices. The headless device keeps the same state without sound: a voice plays for
// the clip's length on the engine's clock (for ever when looping) and then stops.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A voice id (>= 0), or -1 when nothing could be played.
    virtual int Play(AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Called by the engine once per frame with its clock, before the scene updates.
    virtual void Update(double now) = 0;

    // The engine's device. When the engine has set none, a silent device whose clock stays at 0.
    static AudioDevice& Current();
    static void SetCurrent(AudioDevice* device);
};

std::unique_ptr<AudioDevice> CreateSilentAudioDevice();
// SDL_mixer; falls back to the silent device (with a warning) when no audio device can be opened.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();

}  // namespace Orvane
