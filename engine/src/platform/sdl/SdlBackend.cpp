#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "orvane/engine/Audio.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "orvane/engine/Texture.h"
#include "platform/sdl/RendererUtil.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS;

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        if (haptic_) SDL_HapticClose(haptic_);
        if (hapticStarted_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        audio_.reset();  // closes the mixer while the audio subsystem still runs
        DestroyRendererAndTextures(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(kSubsystems);
    }

    bool Start(const BackendConfig& config) {
        // The Android back key arrives as SDLK_AC_BACK only when trapped; otherwise the system acts on it.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(kSubsystems) != 0) {
            Log::Error("SdlBackend", std::string("SDL could not start: ") + SDL_GetError());
            return false;
        }
        started_ = true;
        // Without a display SDL falls back to drivers that show nothing; unless someone chose such a
        // driver on purpose (SDL_VIDEODRIVER, as tests do), that is no window for a player.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            Log::Error("SdlBackend", "No display to open a window on (use --headless to run without one)");
            return false;
        }
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            Log::Error("SdlBackend", std::string("Cannot open the window: ") + SDL_GetError());
            return false;
        }
        std::string why;
        if (DrawWindowOnCpu(why)) {
            // The window's own pixels, which SDL would otherwise keep in a GL texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // Up to four bands at once: a frame in a few milliseconds without taking a phone's
            // every core.
            const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
            raster_ = std::make_unique<BandedRaster>(threads);
            Log::Info("SdlBackend", "Drawing on the CPU in " + std::to_string(threads) + " bands (" + why + ")");
        } else if (!StartRenderer(config)) {
            return false;
        }
        UpdateSizes();
        wakeEvent_ = SDL_RegisterEvents(1);
        audio_ = CreateSdlAudioDevice();
        return audio_ != nullptr;
    }

    bool StartRenderer(const BackendConfig& config) {
        const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!renderer_) {
            Log::Warning("SdlBackend",
                         std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            Log::Error("SdlBackend", std::string("Cannot start a renderer: ") + SDL_GetError());
            return false;
        }
        return true;
    }

    void PollEvents(std::vector<InputEvent>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
            // The GPU lost every texture (Android after a context loss); remake them on demand.
            if (e.type == SDL_RENDER_DEVICE_RESET) ReleaseRendererTextures(renderer_);
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN))
                redraw_ = true;
            if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) redraw_ = true;
            if (e.type != wakeEvent_) input_.Translate(e, out);
        }
    }

    void WaitEvents(double seconds) override {
        if (!(seconds > 0)) return;
        // Whole milliseconds, rounded up so that a wait for a timed wake-up never ends just before it.
        const double ms = std::ceil(std::min(seconds, 86400.0) * 1000.0);
        SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));  // the event stays queued for PollEvents
    }

    void Wake() override {
        if (wakeEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }

    Vector2 ScreenSize() const override { return {static_cast<float>(outputW_), static_cast<float>(outputH_)}; }

    Rect SafeArea() const override {
        // SDL 2 has no inset query; the phone port plugs the platform's display cutout insets in here.
        return {0, 0, static_cast<float>(outputW_), static_cast<float>(outputH_)};
    }

    void Present(const DrawList& list) override {
        if (!renderer_) {
            PresentFromCpu(list);
            return;
        }
        RenderDrawList(renderer_, list);
        SDL_RenderPresent(renderer_);
    }

    // Drawn by the software renderer like the headless backend, so a screenshot never depends on the GPU.
    bool WriteScreenshot(const DrawList& list, const std::string& pngPath) override {
        return RenderToPng(list, outputW_, outputH_, pngPath);
    }

    AudioDevice& Audio() override { return *audio_; }
    bool IsHeadless() const override { return false; }

    // The device's first haptic (a phone's vibrator), opened on first use; none is looked for once.
    bool Vibrate(int milliseconds) override {
        if (!hapticTried_) {
            hapticTried_ = true;
            hapticStarted_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
            if (hapticStarted_ && SDL_NumHaptics() > 0) {
                haptic_ = SDL_HapticOpen(0);
                if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                    SDL_HapticClose(haptic_);
                    haptic_ = nullptr;
                }
            }
        }
        return haptic_ && SDL_HapticRumblePlay(haptic_, 0.5f, static_cast<Uint32>(std::max(milliseconds, 1))) == 0;
    }

    double RefreshRate() const override {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        return 60;
    }

    bool TakeRedrawRequest() override { return std::exchange(redraw_, false); }

private:
    bool hapticTried_ = false, hapticStarted_ = false;
    SDL_Haptic* haptic_ = nullptr;
    // Draws the list into the window's pixels (in their own byte order where it is one of the two
    // the rasteriser writes, else through a copy) and shows them.
    void PresentFromCpu(const DrawList& list) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) {
            if (!reportedNoSurface_)
                Log::Error("SdlBackend", std::string("No window pixels to draw on: ") + SDL_GetError());
            reportedNoSurface_ = true;
            return;
        }
        const Uint32 format = surface->format->format;
        const bool swapped = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const bool direct = (swapped || format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888) &&
                            surface->pitch % 4 == 0;
        if (!direct) cpuPixels_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        const RasterTarget target = direct ? RasterTarget{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                                          surface->h, surface->pitch / 4, swapped}
                                           : RasterTarget{cpuPixels_.data(), surface->w, surface->h, surface->w, false};
        raster_->Draw(list, target, &TextureTexels);
        if (!direct)
            SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGBA32, cpuPixels_.data(), surface->w * 4, format,
                              surface->pixels, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
    }

    void UpdateSizes() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (!renderer_) {
            SDL_GetWindowSizeInPixels(window_, &outputW_, &outputH_);
        } else if (SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_) != 0) {
            outputW_ = ww;
            outputH_ = wh;
        }
        input_.SetSizes(ww, wh, outputW_, outputH_);
    }

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<AudioDevice> audio_;
    SdlInputTranslator input_;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);  // SDL_RegisterEvents' "none left"
    int outputW_ = 0, outputH_ = 0;
    bool redraw_ = true;
    // Drawing on the CPU (no renderer): pixels for a window of another byte order.
    std::unique_ptr<BandedRaster> raster_;
    std::vector<std::uint32_t> cpuPixels_;
    bool reportedNoSurface_ = false;
};

}  // namespace

std::unique_ptr<Backend> Platform::CreateWindowBackend(const BackendConfig& config) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Start(config)) return nullptr;
    return backend;
}

}  // namespace Orvane
