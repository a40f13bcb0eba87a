/*
 * Builds audio clips from samples, a generator or a file, and holds them as interleaved 16-bit PCM
 * in pcm_. Samples() hands out that PCM, running the generator first if there is one.
 * DeviceChunk() turns it into a mixer chunk in the open device's format and caches it, remembering
 * in chunkDevice_ which opening of the device it was made for.
 */
#include <SDL.h>

#include <cstring>

#include "orvane/engine/Audio.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "platform/sdl/Mixer.h"

namespace Orvane {

namespace {

// File name without folder and last extension: "sfx/hit.low.wav" gives "hit.low". A name whose
// only dot comes first, like ".wav", is kept whole.
std::string Stem(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Converts interleaved audio between formats with SDL_AudioCVT. False on failure.
bool Convert(const std::uint8_t* data, std::size_t bytes, SDL_AudioFormat fromFormat, int fromChannels, int fromRate,
             SDL_AudioFormat toFormat, int toChannels, int toRate, std::vector<std::uint8_t>& out) {
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                                  static_cast<Uint8>(toChannels), toRate);
    if (built < 0) return false;
    std::size_t mult = cvt.len_mult > 1 ? static_cast<std::size_t>(cvt.len_mult) : 1;
    if (bytes > static_cast<std::size_t>(SDL_MAX_SINT32) / mult) return false;  // SDL sizes are int
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input.
    out.assign(bytes * mult, 0);
    if (bytes) std::memcpy(out.data(), data, bytes);
    // Zero from SDL_BuildAudioCVT means the formats already match, so the copied input is the
    // result.
    if (built == 0) {
        out.resize(bytes);
        return true;
    }
    cvt.buf = out.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) < 0) return false;
    out.resize(static_cast<std::size_t>(cvt.len_cvt));
    return true;
}

// Copies with memcpy rather than casting the byte pointer; an odd last byte is dropped.
void FromBytes(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& pcm) {
    pcm.resize(bytes.size() / sizeof(std::int16_t));
    if (!pcm.empty()) std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(std::int16_t));
}

}  // namespace

AudioClip::~AudioClip() {
    // The destructor body runs before the members are destroyed, so the chunk goes while
    // deviceBytes_, which it may point into, still exists.
    if (chunk_) Mixer()->FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate,
                                                  std::string name) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % static_cast<std::size_t>(channels)) {
        Log::Error("AudioClip", "FromSamples: " + std::to_string(samples.size()) + " samples do not make " +
                                    std::to_string(channels) + "-channel audio at " + std::to_string(sampleRate) +
                                    " Hz");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->rate_ = sampleRate;
    clip->pcm_ = std::move(samples);
    // The integer division gives frames, one sample per channel: 88200 stereo samples at 44100 Hz
    // are 44100 frames, or 1 second.
    clip->length_ = static_cast<double>(clip->pcm_.size() / static_cast<std::size_t>(channels)) / sampleRate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromGenerator(std::size_t frames, int channels, int sampleRate, std::string name,
                                                    std::function<std::vector<std::int16_t>()> make) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || !make) {
        Log::Error("AudioClip", "FromGenerator: no " + std::to_string(channels) + "-channel audio at " +
                                    std::to_string(sampleRate) + " Hz can be made for " + name);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->rate_ = sampleRate;
    clip->frames_ = frames;
    clip->make_ = std::move(make);
    // Sends the first Samples() call to the generator. The length comes from the promised frame
    // count, so it is known before anything is made.
    clip->made_.store(false, std::memory_order_relaxed);
    clip->length_ = static_cast<double>(frames) / sampleRate;
    return clip;
}

// The acquire load pairs with the release store below: a thread that sees made_ true also sees the
// finished pcm_. Threads arriving earlier wait in call_once while one of them runs the generator.
// If the generator throws, the once flag stays unset and the next call tries again.
const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (!made_.load(std::memory_order_acquire)) {
        std::call_once(making_, [this] {
            std::vector<std::int16_t> made = make_();
            const std::size_t expected = frames_ * static_cast<std::size_t>(channels_);
            if (made.size() != expected) {
                Log::Error("AudioClip", name_ + ": made " + std::to_string(made.size()) + " samples instead of " +
                                            std::to_string(expected));
                // Cuts the surplus or pads with zeros, which are silence, so that pcm_ agrees with
                // length_.
                made.resize(expected);
            }
            pcm_ = std::move(made);
            // Drops whatever the generator captured, as it never runs again.
            make_ = nullptr;
            made_.store(true, std::memory_order_release);
        });
    }
    return pcm_;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(std::string_view relativePath) {
    return Load(Files::AssetPath(relativePath));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        Log::Error("AudioClip", "Cannot open " + path);
        return nullptr;
    }
    char magic[12] = {};
    bool isWav = SDL_RWread(rw, magic, 1, sizeof magic) == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0 &&
                 std::memcmp(magic + 8, "WAVE", 4) == 0;
    // The decoders below read the header themselves, so the stream must be back at its start.
    SDL_RWseek(rw, 0, RW_SEEK_SET);

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = Stem(path);
    std::vector<std::uint8_t> s16;

    if (isWav) {
        SDL_AudioSpec wav;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // The 1 has SDL close rw whether or not decoding succeeds, so the failure path must not
        // close it again.
        if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
            Log::Error("AudioClip", "Cannot decode " + path + ": " + SDL_GetError());
            return nullptr;
        }
        // Mono stays mono; anything with more channels is converted to stereo. The sample rate is
        // left as it is.
        int channels = wav.channels == 1 ? 1 : 2;
        bool ok = Convert(buffer, length, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels, wav.freq, s16);
        SDL_FreeWAV(buffer);
        if (!ok) {
            Log::Error("AudioClip", "Cannot convert " + path + ": " + SDL_GetError());
            return nullptr;
        }
        clip->channels_ = channels;
        clip->rate_ = wav.freq;
    } else {
        // Compressed formats decode through the mixer straight into the device format.
        int rate = 0, channels = 0;
        Uint16 format = 0;
        const MixerApi* mix = MixerState::OpenDevice() != 0 ? Mixer() : nullptr;
        if (!mix || !mix->QuerySpec(&rate, &format, &channels)) {
            // No decoder has taken over rw yet, so it has to be closed here.
            SDL_RWclose(rw);
            Log::Error("AudioClip", "Cannot decode " + path + " without an open audio device (only WAV can)");
            return nullptr;
        }
        Mix_Chunk* chunk = mix->LoadWAV_RW(rw, 1);
        if (!chunk) {
            Log::Error("AudioClip", "Cannot decode " + path + ": " + SDL_GetError());
            return nullptr;
        }
        int keep = channels == 1 ? 1 : 2;
        if (!Convert(chunk->abuf, chunk->alen, format, channels, rate, AUDIO_S16SYS, keep, rate, s16)) {
            // The clip does not own the chunk until chunk_ is set below, so its destructor would
            // not free it on this path.
            mix->FreeChunk(chunk);
            Log::Error("AudioClip", "Cannot convert " + path + ": " + SDL_GetError());
            return nullptr;
        }
        clip->channels_ = keep;
        clip->rate_ = rate;
        // The decoded chunk is already in the device format, so DeviceChunk() can return it as it
        // is while this device stays open.
        clip->chunk_ = chunk;
        clip->chunkDevice_ = MixerState::OpenDevice();
    }
    FromBytes(s16, clip->pcm_);
    clip->length_ = static_cast<double>(clip->pcm_.size() / static_cast<std::size_t>(clip->channels_)) / clip->rate_;
    return clip;
}

void* AudioClip::DeviceChunk() {
    int device = MixerState::OpenDevice();
    // Samples() is called for more than the check: it fills pcm_ for a generated clip, and the
    // conversion below reads pcm_ directly.
    if (device == 0 || Samples().empty()) return nullptr;
    if (chunk_ && chunkDevice_ == device) return chunk_;
    // A device is open, so the mixer is loaded.
    const MixerApi& mix = *Mixer();
    if (chunk_) {
        // Made for an earlier opening of the mixer; that device is gone, so nothing plays it.
        mix.FreeChunk(static_cast<Mix_Chunk*>(chunk_));
        chunk_ = nullptr;
        // Cleared only after the chunk is freed, because a chunk made by QuickLoad_RAW points into
        // these bytes.
        deviceBytes_.clear();
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!mix.QuerySpec(&rate, &format, &channels)) return nullptr;
    auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm_.data());
    if (!Convert(bytes, pcm_.size() * sizeof(std::int16_t), AUDIO_S16SYS, channels_, rate_, format, channels, rate,
                 deviceBytes_) ||
        deviceBytes_.empty()) {
        Log::Error("AudioClip", "Cannot convert " + name_ + " to the device format");
        deviceBytes_.clear();
        return nullptr;
    }
    // The chunk points into deviceBytes_, which lives as long as the chunk.
    chunk_ = mix.QuickLoad_RAW(deviceBytes_.data(), static_cast<Uint32>(deviceBytes_.size()));
    // If no chunk came back, chunk_ stays null and the next call converts again.
    chunkDevice_ = chunk_ ? device : 0;
    return chunk_;
}

}  // namespace Orvane
