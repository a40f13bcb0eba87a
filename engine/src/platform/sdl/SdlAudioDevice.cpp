/*
 * Plays clips on SDL_mixer channels and keeps track of which voice each channel carries.
 * CreateSdlAudioDevice loads the mixer, starts SDL audio and opens the output, and falls back to
 * the silent device when one of these fails. Play picks a channel, starts the chunk and records
 * the new voice in voices_ and channelVoice_; later calls find the channel through ChannelOf,
 * which needs both records to agree. The device's number sits in MixerState while it is open, and
 * a second request meanwhile gets a silent device.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/engine/Audio.h"
#include "orvane/engine/Log.h"
#include "platform/SharedLibrary.h"
#include "platform/sdl/Mixer.h"

namespace Orvane {

bool MixerApi::Load(SharedLibrary& library) {
    if (!library.Open({"libSDL2_mixer-2.0.so.0"})) return false;
    library.Bind(Init, "Mix_Init");
    library.Bind(Quit, "Mix_Quit");
    library.Bind(OpenAudio, "Mix_OpenAudio");
    library.Bind(CloseAudio, "Mix_CloseAudio");
    library.Bind(QuerySpec, "Mix_QuerySpec");
    library.Bind(AllocateChannels, "Mix_AllocateChannels");
    library.Bind(LoadWAV_RW, "Mix_LoadWAV_RW");
    library.Bind(QuickLoad_RAW, "Mix_QuickLoad_RAW");
    library.Bind(FreeChunk, "Mix_FreeChunk");
    library.Bind(PlayChannelTimed, "Mix_PlayChannelTimed");
    library.Bind(HaltChannel, "Mix_HaltChannel");
    library.Bind(Playing, "Mix_Playing");
    library.Bind(Volume, "Mix_Volume");
    return true;
}

const MixerApi* Mixer(std::string* error) { return LoadOnce<MixerApi>(error); }

namespace MixerState {
namespace {
int g_open = 0;
}
int OpenDevice() { return g_open; }
void SetOpenDevice(int id) { g_open = id; }
}  // namespace MixerState

namespace {

constexpr int kMaxChannels = 256;

int MixVolume(float volume) {
    // Out-of-range volumes are clamped; NaN fails both comparisons and becomes 0 on the next line.
    // With MIX_MAX_VOLUME at 128, 0.3 gives 38.4 + 0.5, cut to 38.
    float v = volume < 0 ? 0.f : (volume > 1 ? 1.f : volume);
    if (!(v == v)) v = 0;
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

// Voices are mixer channels. Voice ids are never reused, so a source holding the id of a sound that
// has ended cannot stop or change another sound that now plays on the same channel.
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(const MixerApi& mix, int openingId) : mix_(mix) { MixerState::SetOpenDevice(openingId); }
    // Halts all channels before the device goes, then undoes the steps of CreateSdlAudioDevice in
    // reverse order.
    ~SdlAudioDevice() override {
        mix_.HaltChannel(-1);
        MixerState::SetOpenDevice(0);
        mix_.CloseAudio();
        mix_.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int Play(AudioClip& clip, bool loop, float volume) override {
        auto* chunk = static_cast<Mix_Chunk*>(clip.DeviceChunk());
        if (!chunk) return -1;
        int channel = FreeChannel();
        if (channel < 0) {
            Log::Warning("Audio",
                         "All " + std::to_string(kMaxChannels) + " voices are busy; " + clip.Name() + " not played");
            return -1;
        }
        // Set before the start, so the sound does not begin at the volume the channel had last.
        mix_.Volume(channel, MixVolume(volume));
        // A loop count of -1 repeats forever and 0 plays once; the last -1 sets no time limit.
        if (mix_.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
            Log::Warning("Audio", "Cannot play " + clip.Name() + ": " + SDL_GetError());
            return -1;
        }
        int id = next_;
        // Wraps to 0 rather than into negative numbers, since -1 means no voice.
        next_ = next_ == INT32_MAX ? 0 : next_ + 1;
        const auto slot = static_cast<std::size_t>(channel);
        if (channelVoice_.size() <= slot) channelVoice_.resize(slot + 1, -1);
        // Overwriting the slot cuts off the voice that had the channel before.
        channelVoice_[slot] = id;
        voices_[id] = channel;
        return id;
    }

    void Stop(int voice) override {
        int channel = ChannelOf(voice);
        if (channel >= 0) mix_.HaltChannel(channel);
        voices_.erase(voice);
    }

    bool IsPlaying(int voice) const override {
        int channel = ChannelOf(voice);
        return channel >= 0 && mix_.Playing(channel);
    }

    void SetVolume(int voice, float volume) override {
        int channel = ChannelOf(voice);
        if (channel >= 0) mix_.Volume(channel, MixVolume(volume));
    }

    void Update(double) override {
        // Without this, voices that ended by themselves would stay in the map.
        std::erase_if(voices_, [&](const auto& v) { return ChannelOf(v.first) < 0 || !mix_.Playing(v.second); });
    }

private:
    // The channel still carrying this voice, or -1.
    int ChannelOf(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return -1;
        int channel = it->second;
        // Say voice 7 ends on channel 2 and voice 9 starts there: voices_ may still map 7 to 2,
        // but the slot holds 9, so 7 gives -1.
        return channelVoice_[static_cast<std::size_t>(channel)] == voice ? channel : -1;
    }

    int FreeChannel() {
        int count = mix_.AllocateChannels(-1);
        for (int c = 0; c < count; ++c)
            if (!mix_.Playing(c)) return c;
        if (count >= kMaxChannels) return -1;
        // Doubles the channels, to at least 8 and at most 256. When all of 16 are busy it asks for
        // 32, and 16 is then the first new channel. AllocateChannels(-1) only returns the count.
        mix_.AllocateChannels(std::min(kMaxChannels, std::max(8, count * 2)));
        return mix_.AllocateChannels(-1) > count ? count : -1;
    }

    const MixerApi& mix_;
    std::unordered_map<int, int> voices_;  // voice id -> channel
    std::vector<int> channelVoice_;        // channel -> voice id last started on it
    int next_ = 0;
};

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
    static int openings = 0;
    if (MixerState::OpenDevice() != 0) {
        Log::Warning("Audio", "An audio device is already open; sounds are silent on this one");
        return CreateSilentAudioDevice();
    }
    std::string error;
    const MixerApi* mix = Mixer(&error);
    if (!mix) {
        Log::Warning("Audio", "No mixer (" + error + "); sounds are silent");
        return CreateSilentAudioDevice();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning("Audio", std::string("No audio (") + SDL_GetError() + "); sounds are silent");
        return CreateSilentAudioDevice();
    }
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
        Log::Warning("Audio", std::string("No audio device (") + SDL_GetError() + "); sounds are silent");
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return CreateSilentAudioDevice();
    }
    // Counting up before use makes the first number 1, as 0 stands for no open device.
    return std::make_unique<SdlAudioDevice>(*mix, ++openings);
}

}  // namespace Orvane
