#pragma once
// State shared between clips and the mixer device, and the mixer library itself, which is loaded
// only when a real audio device opens (headless runs and tests never load it or its decoders).

#include <SDL_mixer.h>

#include <string>

namespace Orvane {

class SharedLibrary;

struct MixerApi {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;

    bool Load(SharedLibrary& library);
};

// The mixer's functions, loaded on the first call; null when SDL_mixer cannot be loaded.
// Whatever holds a chunk got it from a loaded mixer, so it may use the result unchecked.
const MixerApi* Mixer(std::string* error = nullptr);

namespace MixerState {

// A number for the current opening of the mixer device, 0 while none is open. Clips compare it with
// the one their chunk was made for, so a chunk is never reused in another device's format.
int OpenDevice();
void SetOpenDevice(int id);

}  // namespace MixerState
}  // namespace Orvane
