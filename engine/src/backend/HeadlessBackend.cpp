#include <SDL.h>

#include "orvane/engine/Audio.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

// Surfaces, the software renderer, SDL_image and SDL_ttf work without any SDL subsystem, so the
// headless backend starts none: nothing here can fail for want of a display or a sound card.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const BackendConfig& config)
        : width_(config.width > 0 ? config.width : 1),
          height_(config.height > 0 ? config.height : 1),
          audio_(CreateSilentAudioDevice()) {}

    void PollEvents(std::vector<InputEvent>&) override {}
    void WaitEvents(double) override {}
    void Wake() override {}
    Vector2 ScreenSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    Rect SafeArea() const override { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }
    void Present(const DrawList&) override {}
    bool WriteScreenshot(const DrawList& list, const std::string& pngPath) override {
        return RenderToPng(list, width_, height_, pngPath);
    }
    AudioDevice& Audio() override { return *audio_; }
    bool IsHeadless() const override { return true; }

private:
    int width_, height_;
    std::unique_ptr<AudioDevice> audio_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const BackendConfig& config) {
    return std::make_unique<HeadlessBackend>(config);
}

}  // namespace Orvane
