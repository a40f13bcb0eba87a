// Both backends behind the one interface: sizes, screenshots, event polling, texture lifetimes.

#include "orvane/engine/Backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TempPath.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "platform/sdl/SdlRender.h"
#include "render_test_util.h"

namespace Orvane {
namespace {

using TestRender::AddQuad;
using TestRender::ColorNear;

using TestSupport::TempPath;

// Runs the headless and the SDL backend through the same interface and compares what comes back
// with the configured size and a known picture. One draw list is presented, written to a PNG and
// read back pixel by pixel, so both kinds of backend are held to the same image. The list refers
// to its texture by raw pointer, so each test keeps the owning TexturePtr alive for as long as it
// draws the list. The SDL tests share a fixture that selects dummy drivers before a backend is
// created.
Color32 PngPixel(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    Uint32 p = 0;
    // Rows lie pitch bytes apart, which can be more than width times pixel size, so y must be
    // scaled by pitch.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    // Copying just BytesPerPixel bytes handles 3-byte pixels without reading past them, and avoids
    // an unaligned 32-bit load.
    std::memcpy(&p, row, s->format->BytesPerPixel);
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// A red band across the top rows and a green texel-sampled square lower down.
DrawList SampleList(Texture* green) {
    DrawList list;
    list.clearColor = Color::Black();
    AddQuad(list, 0, 0, 60, 10, {255, 0, 0, 255});
    // White vertices leave the texel's colour as it is, so the square must come out pure green.
    AddQuad(list, 20, 50, 40, 70, {255, 255, 255, 255}, green);
    return list;
}

// With a single texel, sampling gives the same green wherever it lands, so texture coordinates
// cannot change the expected colour.
TexturePtr Green() {
    const std::uint32_t px = PackRgba(0, 255, 0, 255);
    return Texture::FromPixels(1, 1, &px);
}

// The image must be wider than 30 and taller than 60 pixels, because PngPixel does no bounds
// check.
void ExpectSampleImage(const std::string& path, int w, int h) {
    SDL_Surface* s = IMG_Load(path.c_str());
    // A failed ASSERT returns from this helper alone; the calling test carries on and still
    // removes the file.
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    EXPECT_TRUE(ColorNear(PngPixel(s, 5, 2), {255, 0, 0, 255}, 0));  // the top of the file is draw-list y = 0
    // For h = 96 this samples y = 93, below both quads, so the clear colour must show. An
    // upside-down image would have the red band here.
    EXPECT_TRUE(ColorNear(PngPixel(s, 5, h - 3), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(ColorNear(PngPixel(s, 30, 60), {0, 255, 0, 255}, 0));
    SDL_FreeSurface(s);
}

TEST(HeadlessBackend, IsAVirtualScreenOfTheConfiguredSize) {
    BackendConfig config;
    config.width = 320;
    config.height = 480;
    auto backend = CreateHeadlessBackend(config);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(backend->IsHeadless());
    EXPECT_EQ(backend->ScreenSize(), (Vector2{320, 480}));
    EXPECT_EQ(backend->SafeArea(), (Rect{0, 0, 320, 480}));
    std::vector<InputEvent> events;
    backend->PollEvents(events);
    EXPECT_TRUE(events.empty());
}

TEST(HeadlessBackend, ScreenshotIsAPngOfTheScreen) {
    BackendConfig config;
    config.width = 64;
    config.height = 96;
    auto backend = CreateHeadlessBackend(config);
    auto green = Green();
    const DrawList list = SampleList(green.get());
    backend->Present(list);
    const std::string path = TempPath("headless_shot.png");
    ASSERT_TRUE(backend->WriteScreenshot(list, path));
    ExpectSampleImage(path, 64, 96);
    std::filesystem::remove(path);
}

TEST(HeadlessBackend, ScreenshotToAnUnwritablePathFails) {
    CaptureSink log;
    auto backend = CreateHeadlessBackend({});
    DrawList list;
    EXPECT_FALSE(backend->WriteScreenshot(list, TempPath("no_such_folder/x/shot.png")));
    // One failure must give exactly one error entry, so the sink has to exist before the call.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never open a real window from a test, whatever the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Through an SDL renderer unless a test asks for the CPU, whatever this machine has.
        SDL_setenv("SHARDFIT_RENDERER", "gpu", 1);
    }
    void TearDown() override { SDL_setenv("SHARDFIT_RENDERER", "", 1); }
    // A window whose start-up events are already read.
    static std::unique_ptr<Backend> OpenQuiet() {
        auto backend = Platform::CreateWindowBackend({});
        std::vector<InputEvent> start;
        if (backend) backend->PollEvents(start);
        return backend;
    }
    static bool PushEscape() {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_ESCAPE;
        return SDL_PushEvent(&key) == 1;
    }
};

TEST_F(SdlBackendTest, OpensAWindowOfTheConfiguredSize) {
    BackendConfig config;
    config.width = 200;
    config.height = 300;
    auto backend = Platform::CreateWindowBackend(config);
    ASSERT_TRUE(backend);
    EXPECT_FALSE(backend->IsHeadless());
    EXPECT_EQ(backend->ScreenSize(), (Vector2{200, 300}));
    EXPECT_EQ(backend->SafeArea(), (Rect{0, 0, 200, 300}));
}

// The idle loop's sleep: a wake from another thread ends it long before its limit, a queued event
// ends it at once and stays for PollEvents, and the wake itself is no input.
TEST_F(SdlBackendTest, WaitEventsEndsOnAWakeOrAQueuedEventAndTheWakeIsNoInput) {
    auto backend = OpenQuiet();
    ASSERT_TRUE(backend);
    std::vector<InputEvent> events;
    using Clock = std::chrono::steady_clock;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        backend->Wake();
    });
    const auto start = Clock::now();
    backend->WaitEvents(30);
    waker.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    backend->PollEvents(events);
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(PushEscape());
    const auto queued = Clock::now();
    backend->WaitEvents(30);
    EXPECT_LT(Clock::now() - queued, std::chrono::seconds(20));
    backend->PollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::BackKey);
}

TEST_F(SdlBackendTest, PollEventsTranslatesQueuedEvents) {
    auto backend = OpenQuiet();
    ASSERT_TRUE(backend);
    std::vector<InputEvent> events;
    ASSERT_TRUE(PushEscape());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    backend->PollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::BackKey);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::Quit);
}

// SHARDFIT_RENDERER settles how a window draws; without it, a GL that draws in software itself
// (LIBGL_ALWAYS_SOFTWARE) means the CPU.
TEST(WindowDrawing, TheSettingChoosesAndASoftwareGlMeansTheCpu) {
    struct Case {
        const char* renderer;
        const char* softwareGl;
        bool cpu;
    } cases[] = {{"cpu", "", true}, {"gpu", "1", false}, {"", "1", true}, {"something", "true", true}};
    for (const Case& c : cases) {
        SDL_setenv("SHARDFIT_RENDERER", c.renderer, 1);
        SDL_setenv("LIBGL_ALWAYS_SOFTWARE", c.softwareGl, 1);
        std::string why;
        EXPECT_EQ(DrawWindowOnCpu(why), c.cpu) << c.renderer << " / " << c.softwareGl;
        EXPECT_FALSE(why.empty());
    }
    SDL_setenv("SHARDFIT_RENDERER", "", 1);
    SDL_setenv("LIBGL_ALWAYS_SOFTWARE", "", 1);
}

// Frames go to the window's renderer (or its pixels, drawn on the CPU) and screenshots to a
// software one; a texture used by both must stay valid through the switches and after the window
// is gone.
TEST_F(SdlBackendTest, TexturesSurviveScreenshotsAndTheBackend) {
    for (const char* renderer : {"gpu", "cpu"}) {
        SCOPED_TRACE(renderer);
        SDL_setenv("SHARDFIT_RENDERER", renderer, 1);
        auto green = Green();
        const DrawList list = SampleList(green.get());
        {
            BackendConfig config;
            config.width = 64;
            config.height = 96;
            auto backend = Platform::CreateWindowBackend(config);
            ASSERT_TRUE(backend);
            backend->Present(list);
            const std::string path = TempPath("sdl_shot.png");
            ASSERT_TRUE(backend->WriteScreenshot(list, path));
            backend->Present(list);
            ExpectSampleImage(path, 64, 96);
            std::filesystem::remove(path);
        }
        auto img = TestRender::Draw(list, 64, 96);
        ASSERT_FALSE(img.pixels.empty());
        EXPECT_TRUE(ColorNear(img.At(30, 60), {0, 255, 0, 255}, 0));
    }
}

// Drawn on the CPU, a frame lands in the window's own pixels, in the window's byte order, and the
// window keeps its size after a resize.
TEST_F(SdlBackendTest, DrawsOnTheCpuIntoTheWindowsPixels) {
    SDL_setenv("SHARDFIT_RENDERER", "cpu", 1);
    BackendConfig config;
    config.width = 64;
    config.height = 96;
    auto backend = Platform::CreateWindowBackend(config);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->ScreenSize(), (Vector2{64, 96}));
    auto green = Green();
    backend->Present(SampleList(green.get()));
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_TRUE(window);
    SDL_Surface* pixels = SDL_GetWindowSurface(window);
    ASSERT_TRUE(pixels);
    auto at = [&](int x, int y) {
        Color32 c = PngPixel(pixels, x, y);
        c.a = 255;  // a window's pixels may have no alpha
        return c;
    };
    EXPECT_TRUE(ColorNear(at(5, 2), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(ColorNear(at(30, 60), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(ColorNear(at(5, 93), {0, 0, 0, 255}, 0));

    SDL_SetWindowSize(window, 80, 50);
    std::vector<InputEvent> events;
    backend->PollEvents(events);
    EXPECT_EQ(backend->ScreenSize(), (Vector2{80, 50}));
    backend->Present(SampleList(green.get()));
    pixels = SDL_GetWindowSurface(window);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->w, 80);
    EXPECT_TRUE(ColorNear(at(55, 2), {255, 0, 0, 255}, 0));
}

}  // namespace
}  // namespace Orvane
