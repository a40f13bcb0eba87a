// Drawing an unchanged frame again must not allocate in our code (the frame path is heap-free).
// SDL's software renderer allocates internally for some command mixes; that is outside our reach
// and GPU renderers do not, so only C++ allocations are counted.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Platform.h"
#include "platform/sdl/SdlRender.h"
#include "render_test_util.h"

namespace Orvane {
namespace {

// C++ allocations made since construction.
struct AllocationCounter {
    std::size_t start = Bench::AllocationCount();
    long Calls() const { return static_cast<long>(Bench::AllocationCount() - start); }
};

// Untextured and textured quads, clipped and not, and one lone triangle.
DrawList Frame(Texture* tex) {
    DrawList list;
    for (int i = 0; i < 20; ++i) {
        const float x = float(i * 3);
        TestRender::AddQuad(list, x, 0, x + 10, 30, {200, 100, 50, 180}, i % 2 ? tex : nullptr,
                            i % 3 == 0 ? ClipRect{0, 0, 40, 20, true} : ClipRect{});
    }
    list.vertices.push_back({5, 40, 255, 255, 255, 255, 0, 0});
    list.vertices.push_back({30, 45, 255, 255, 255, 255, 1, 0});
    list.vertices.push_back({10, 60, 255, 255, 255, 255, 1, 1});
    const int n = static_cast<int>(list.vertices.size());
    list.indices.insert(list.indices.end(), {n - 3, n - 2, n - 1});
    list.commands.push_back({tex, {}, static_cast<std::uint32_t>(list.indices.size() - 3), 3});
    return list;
}

TexturePtr SmallTexture() {
    const std::uint32_t px[4] = {PackRgba(255, 0, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 0, 255, 255),
                                 PackRgba(255, 255, 255, 128)};
    return Texture::FromPixels(2, 2, px);
}

TEST(FrameAllocation, RenderDrawListOfAnUnchangedListAllocatesNothing) {
    SHARDFIT_SKIP_UNLESS_ALLOCATIONS_COUNTED();
    auto tex = SmallTexture();
    ASSERT_TRUE(tex);
    const DrawList list = Frame(tex.get());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    RenderDrawList(renderer, list);  // uploads the texture
    SDL_RenderPresent(renderer);
    {
        AllocationCounter count;
        for (int i = 0; i < 3; ++i) {
            RenderDrawList(renderer, list);
            SDL_RenderPresent(renderer);
        }
        EXPECT_EQ(count.Calls(), 0);
    }
    ReleaseRendererTextures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Through an SDL renderer and drawn on the CPU alike.
TEST(FrameAllocation, SdlBackendPollAndPresentAllocateNothingOnceWarm) {
    SHARDFIT_SKIP_UNLESS_ALLOCATIONS_COUNTED();
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto tex = SmallTexture();
    const DrawList list = Frame(tex.get());
    for (const char* renderer : {"gpu", "cpu"}) {
        SCOPED_TRACE(renderer);
        SDL_setenv("SHARDFIT_RENDERER", renderer, 1);
        BackendConfig config;
        config.width = 64;
        config.height = 64;
        auto backend = Platform::CreateWindowBackend(config);
        ASSERT_TRUE(backend);
        std::vector<InputEvent> events;
        events.reserve(64);
        backend->PollEvents(events);
        backend->Present(list);
        events.clear();
        AllocationCounter count;
        for (int i = 0; i < 3; ++i) {
            backend->PollEvents(events);
            backend->Present(list);
            events.clear();
        }
        EXPECT_EQ(count.Calls(), 0);
    }
    SDL_setenv("SHARDFIT_RENDERER", "", 1);
}

}  // namespace
}  // namespace Orvane
