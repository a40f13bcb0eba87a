// The browser build links SDL_mixer and SDL_image into the program (a page has no dlopen of them):
// a "library" is opened by the name the desktop loads it by, and its symbols are the linked
// functions, found by name in the table below. A name the table lacks is missing, as dlsym would
// report it.

#include "platform/SharedLibrary.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string_view>

namespace Orvane {
namespace {

struct LinkedSymbol {
    const char* name;
    void* address;
};

#define ORVANE_LINKED(fn) \
    LinkedSymbol { #fn, reinterpret_cast < void*>(&fn) }
constexpr std::string_view kMixer = "libSDL2_mixer-2.0.so.0";
const LinkedSymbol kMixerSymbols[] = {
    ORVANE_LINKED(Mix_Init),        ORVANE_LINKED(Mix_Quit),
    ORVANE_LINKED(Mix_OpenAudio),   ORVANE_LINKED(Mix_CloseAudio),
    ORVANE_LINKED(Mix_QuerySpec),   ORVANE_LINKED(Mix_AllocateChannels),
    ORVANE_LINKED(Mix_LoadWAV_RW),  ORVANE_LINKED(Mix_QuickLoad_RAW),
    ORVANE_LINKED(Mix_FreeChunk),   ORVANE_LINKED(Mix_PlayChannelTimed),
    ORVANE_LINKED(Mix_HaltChannel), ORVANE_LINKED(Mix_Playing),
    ORVANE_LINKED(Mix_Volume),
};
constexpr std::string_view kImage = "libSDL2_image-2.0.so.0";
const LinkedSymbol kImageSymbols[] = {
    ORVANE_LINKED(IMG_Load_RW),
};
#undef ORVANE_LINKED

struct LinkedLibrary {
    std::string_view name;
    const LinkedSymbol* begin;
    const LinkedSymbol* end;
};
const LinkedLibrary kLibraries[] = {
    {kMixer, std::begin(kMixerSymbols), std::end(kMixerSymbols)},
    {kImage, std::begin(kImageSymbols), std::end(kImageSymbols)},
};

}  // namespace

bool SharedLibrary::Open(std::initializer_list<const char*> fileNames) {
    if (handle_) return true;
    for (const char* file : fileNames) {
        for (const LinkedLibrary& library : kLibraries) {
            if (library.name != file) continue;
            handle_ = const_cast<LinkedLibrary*>(&library);
            name_ = file;
            return true;
        }
    }
    std::string names;
    for (const char* file : fileNames) names += names.empty() ? file : std::string(" or ") + file;
    error_ = names + " is not linked into the browser build";
    return false;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    const auto& library = *static_cast<const LinkedLibrary*>(handle_);
    for (const LinkedSymbol* s = library.begin; s != library.end; ++s)
        if (std::strcmp(s->name, name) == 0) return s->address;
    if (missing_.empty()) missing_ = name;
    error_ = name_ + " has no " + missing_ + " in the browser build's table";
    return nullptr;
}

}  // namespace Orvane
