#include "orvane/engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "platform/SharedLibrary.h"
#include "platform/sdl/Png.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {
// Textures bound to a renderer (a GPU copy or a refusal). Plain pointer: constant-initialised,
// so textures released during static destruction never touch a destroyed container.
Texture* g_boundHead = nullptr;

// PNG is decoded here; the image library (and its JPEG, TIFF, WebP... libraries) is loaded only
// for a file of another kind.
struct ImageApi {
    decltype(&IMG_Load_RW) Load_RW;
    bool Load(SharedLibrary& library) {
        if (!library.Open({"libSDL2_image-2.0.so.0"})) return false;
        library.Bind(Load_RW, "IMG_Load_RW");
        return true;
    }
};

// Decodes an opened file (and closes it): PNG here, anything else through the image library.
SDL_Surface* DecodeImage(SDL_RWops* rw, std::string& error, PngHeaderFn onHeader = nullptr, void* user = nullptr,
                         const std::atomic<bool>* cancel = nullptr) {
    if (IsPng(rw)) return DecodePng(rw, true, error, onHeader, user, cancel);
    std::string why;
    const ImageApi* image = LoadOnce<ImageApi>(&why);
    if (!image) {
        SDL_RWclose(rw);
        error = "not a PNG image, and no image library for other kinds: " + why;
        return nullptr;
    }
    SDL_Surface* s = image->Load_RW(rw, 1);
    if (!s)
        error = SDL_GetError();
    else if (onHeader)
        onHeader(user, s->w, s->h);
    return s;
}

// A new RGBA32 surface of half the size (rounded up), each pixel the alpha-weighted mean of up to
// 2 x 2 source pixels, so transparent pixels lend no colour to their neighbours.
SDL_Surface* HalveSurface(const SDL_Surface* src) {
    const int w = (src->w + 1) / 2, h = (src->h + 1) / 2;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    const auto* in = static_cast<const std::uint8_t*>(src->pixels);
    auto* out = static_cast<std::uint8_t*>(dst->pixels);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* rows[2] = {
            in + static_cast<std::size_t>(2 * y) * static_cast<std::size_t>(src->pitch),
            in + static_cast<std::size_t>(std::min(2 * y + 1, src->h - 1)) * static_cast<std::size_t>(src->pitch)};
        std::uint8_t* o = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst->pitch);
        for (int x = 0; x < w; ++x, o += 4) {
            const int xs[2] = {2 * x, std::min(2 * x + 1, src->w - 1)};
            unsigned sum[3] = {0, 0, 0}, alpha = 0;
            for (const std::uint8_t* row : rows)
                for (int sx : xs) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += unsigned{p[c]} * p[3];
                    alpha += p[3];
                }
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(alpha ? (sum[c] + alpha / 2) / alpha : 0);
            o[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
        }
    }
    return dst;
}

// The small version of an RGBA32 surface (which it takes): halved while at least twice the size
// asked for, then stretched linearly (by SDL) to it. Null on failure, with the reason in error.
SDL_Surface* ShrinkToFit(SDL_Surface* s, int maxSide, std::string& error) {
    if (!s) return nullptr;
    const PixelSize target = Texture::ScaledSize(s->w, s->h, maxSide);
    while (s->w >= 2 * target.width && s->h >= 2 * target.height) {
        SDL_Surface* half = HalveSurface(s);
        SDL_FreeSurface(s);
        if (!half) {
            error = std::string("Cannot make a small version: ") + SDL_GetError();
            return nullptr;
        }
        s = half;
    }
    if (s->w == target.width && s->h == target.height) return s;
    SDL_Surface* fit = SDL_CreateRGBSurfaceWithFormat(0, target.width, target.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!fit || SDL_SoftStretchLinear(s, nullptr, fit, nullptr) != 0) {
        error = std::string("Cannot make a small version: ") + SDL_GetError();
        SDL_FreeSurface(fit);
        fit = nullptr;
    }
    SDL_FreeSurface(s);
    return fit;
}

// An RGBA32 surface from a decoded one (which it takes); null on failure, with the reason in error.
SDL_Surface* ToRgba(SDL_Surface* s, std::string& error) {
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) error = std::string("Cannot convert surface: ") + SDL_GetError();
    return rgba;
}

std::string JobKey(const std::string& path, int maxSide) {
    return maxSide > 0 ? path + '\n' + std::to_string(maxSide) : path;
}

// One image decoded ahead on a worker. The size is published as soon as the header is read, the
// pixels when done.
struct PrefetchJob {
    std::string path;
    int maxSide = 0;                   // a small version
    std::atomic<bool> claimed{false};  // by a worker, or by a loader that found it not yet started
    std::atomic<bool> cancel{false};   // the texture went before anything needed its pixels
    struct Header {
        bool opened = false;
        int width = 0, height = 0;
    };
    std::promise<Header> headerPromise;
    std::shared_future<Header> header = headerPromise.get_future().share();
    bool headerSet = false;
    struct Pixels {
        SDL_Surface* surface = nullptr;  // RGBA32; owned by the job until a texture takes it
        std::string error;
    };
    std::promise<Pixels> pixelsPromise;
    std::shared_future<Pixels> pixels = pixelsPromise.get_future().share();
    std::atomic<bool> ran{false};  // the pixels are set
    bool taken = false;            // a loader has them (main thread only)

    // The last owner frees pixels nobody took; a job claimed by a loader never ran.
    ~PrefetchJob() {
        if (!taken && ran) SDL_FreeSurface(pixels.get().surface);
    }

    static void OnHeader(void* user, int width, int height) {
        auto* job = static_cast<PrefetchJob*>(user);
        job->headerSet = true;
        const PixelSize size = Texture::ScaledSize(width, height, job->maxSide);
        job->headerPromise.set_value({true, size.width, size.height});
    }

    void Run() {
        Pixels result;
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            result.error = SDL_GetError();
            headerPromise.set_value({});
            pixelsPromise.set_value(std::move(result));
            ran = true;
            return;
        }
        SDL_Surface* s = ToRgba(DecodeImage(rw, result.error, &PrefetchJob::OnHeader, this, &cancel), result.error);
        if (maxSide > 0) s = ShrinkToFit(s, maxSide, result.error);
        result.surface = s;
        if (!headerSet) headerPromise.set_value({true, 0, 0});  // failed before the size was known
        pixelsPromise.set_value(std::move(result));
        ran = true;
    }
};

// The jobs by file path, and the workers that run them in the order given. Joined at exit, so no
// worker outlives what it writes into.
class Prefetcher {
public:
    ~Prefetcher() {
        for (std::thread& t : threads_) t.join();
    }

    void Start(std::vector<std::shared_ptr<PrefetchJob>> jobs, int threads) {
        std::lock_guard lock(mutex_);
        for (auto& job : jobs) byPath_[JobKey(job->path, job->maxSide)] = job;
        auto queue = std::make_shared<std::vector<std::shared_ptr<PrefetchJob>>>(std::move(jobs));
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        const int count = std::max(1, std::min<int>(threads, static_cast<int>(queue->size())));
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([queue, next] {
                for (std::size_t k; (k = next->fetch_add(1)) < queue->size();) {
                    PrefetchJob& job = *(*queue)[k];
                    if (!job.claimed.exchange(true)) job.Run();
                }
                SDL_TLSCleanup();  // SDL keeps an error text per thread; not SDL's thread, so not freed by it
            });
    }

    std::shared_ptr<PrefetchJob> Take(const std::string& path, int maxSide) {
        std::lock_guard lock(mutex_);
        auto it = byPath_.find(JobKey(path, maxSide));
        if (it == byPath_.end()) return nullptr;
        auto job = std::move(it->second);
        byPath_.erase(it);
        return job;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<PrefetchJob>> byPath_;
    std::vector<std::thread> threads_;
};

Prefetcher& ThePrefetcher() {
    static Prefetcher prefetcher;
    return prefetcher;
}

}  // namespace

struct Texture::Pending {
    std::shared_ptr<PrefetchJob> job;
};

// The typed view of a texture's platform parts.
struct TextureAccess {
    static SDL_Surface* Surface(const Texture& t) {
        t.WaitForPixels();
        return static_cast<SDL_Surface*>(t.surface_);
    }
    static SDL_Texture* Gpu(const Texture& t) { return static_cast<SDL_Texture*>(t.gpu_); }
    static SDL_Texture* ForRenderer(Texture& t, SDL_Renderer* renderer);
    static void Release(SDL_Renderer* renderer);
    static TexturePtr Make(SDL_Surface* rgba);
    static TexturePtr FromJob(std::shared_ptr<PrefetchJob> job, bool* missing);
};

std::uint64_t Texture::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture::~Texture() {
    DropGpu();
    if (pending_) {
        // Nothing used the pixels: the worker stops at its next row instead of finishing them.
        PrefetchJob& job = *pending_->job;
        job.cancel = true;
        job.taken = true;
        SDL_FreeSurface(job.pixels.get().surface);
        pending_.reset();
    }
    if (surface_) SDL_FreeSurface(TextureAccess::Surface(*this));
}

void Texture::WaitForPixels() const {
    if (!pending_) return;
    std::shared_ptr<Pending> pending = std::move(pending_);
    PrefetchJob& job = *pending->job;
    const PrefetchJob::Pixels& pixels = job.pixels.get();
    job.taken = true;
    SDL_Surface* s = pixels.surface;
    if (!s || s->w != width_ || s->h != height_) {
        // The size was promised to the callers already: keep it, and draw nothing.
        Log::Error("Texture", "Cannot load " + job.path + ": " + (s ? std::string("its size changed") : pixels.error));
        SDL_FreeSurface(s);
        s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width_, 1), std::max(height_, 1), 32, SDL_PIXELFORMAT_RGBA32);
        if (s) SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h));
    }
    surface_ = s;
}

TexturePtr TextureAccess::FromJob(std::shared_ptr<PrefetchJob> job, bool* missing) {
    const PrefetchJob::Header header = job->header.get();
    if (!header.opened || header.width <= 0 || header.height <= 0) {
        // Failed early: the result is at hand, as a load made now would give it.
        const PrefetchJob::Pixels& pixels = job->pixels.get();
        job->taken = true;
        if (!header.opened && missing)
            *missing = true;
        else
            Log::Error("Texture", "Cannot load " + job->path + ": " + pixels.error);
        SDL_FreeSurface(pixels.surface);
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = header.width;
    t->height_ = header.height;
    t->pending_ = std::make_shared<Texture::Pending>(Texture::Pending{std::move(job)});
    return t;
}

void Texture::DropGpu() {
    if (!gpuOwner_) return;
    if (gpu_) SDL_DestroyTexture(TextureAccess::Gpu(*this));
    gpu_ = nullptr;
    gpuOwner_ = nullptr;
    gpuFailed_ = false;
    if (gpuPrev_)
        gpuPrev_->gpuNext_ = gpuNext_;
    else
        g_boundHead = gpuNext_;
    if (gpuNext_) gpuNext_->gpuPrev_ = gpuPrev_;
    gpuPrev_ = gpuNext_ = nullptr;
}

void TextureAccess::Release(SDL_Renderer* renderer) {
    Texture* t = g_boundHead;
    while (t) {
        Texture* next = t->gpuNext_;
        if (t->gpuOwner_ == renderer) t->DropGpu();
        t = next;
    }
}

SDL_Texture* TextureAccess::ForRenderer(Texture& t, SDL_Renderer* renderer) {
    t.WaitForPixels();
    if (!renderer || !t.surface_) return nullptr;
    if (t.gpuOwner_ == renderer) return Gpu(t);
    t.DropGpu();
    t.gpuOwner_ = renderer;
    t.gpuNext_ = g_boundHead;
    if (g_boundHead) g_boundHead->gpuPrev_ = &t;
    g_boundHead = &t;

    SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer, Surface(t));
    t.gpu_ = gpu;
    if (!gpu) {
        t.gpuFailed_ = true;
        Log::Error("Texture", "Cannot upload " + (t.name_.empty() ? std::string("texture") : t.name_) + " (" +
                                  std::to_string(t.width_) + "x" + std::to_string(t.height_) + "): " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    // Smooth scaling on the GPU. The software renderer samples triangles nearest anyway, and its
    // linear rectangle path allocates on every draw; nearest keeps its quads and triangles alike.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
        SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
    return gpu;
}

TexturePtr TextureAccess::Make(SDL_Surface* rgba) {
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    return t;
}

SDL_Surface* TextureSurface(const Texture& texture) { return TextureAccess::Surface(texture); }
SDL_Texture* TextureForRenderer(Texture& texture, SDL_Renderer* renderer) {
    return TextureAccess::ForRenderer(texture, renderer);
}
void ReleaseRendererTextures(SDL_Renderer* renderer) { TextureAccess::Release(renderer); }

RasterImage TextureTexels(Texture& texture) {
    const SDL_Surface* s = TextureAccess::Surface(texture);
    if (!s || !s->pixels || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->pitch % 4 != 0) return {};
    return {static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

Color32 Texture::PixelAt(int x, int y) const {
    const SDL_Surface* s = TextureAccess::Surface(*this);  // waits for prefetched pixels
    if (!s || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TexturePtr TextureFromSurface(SDL_Surface* surface) {
    std::string error;
    SDL_Surface* rgba = ToRgba(surface, error);
    if (!rgba) {
        if (surface) Log::Error("Texture", error);
        return nullptr;
    }
    return TextureAccess::Make(rgba);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint32_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Texture", std::string("Cannot make surface: ") + SDL_GetError());
        return nullptr;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch),
                    rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), rowBytes);
    return TextureFromSurface(s);
}

namespace {
TexturePtr LoadFile(const std::string& path, bool* missing, int maxSide) {
    std::shared_ptr<PrefetchJob> job = ThePrefetcher().Take(path, maxSide);
    // A job no worker has started yet is as good as none: decoding now beats waiting for a worker.
    if (job && job->claimed.exchange(true)) {
        auto t = TextureAccess::FromJob(std::move(job), missing);
        if (t) t->SetName(path);
        return t;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        if (missing)
            *missing = true;
        else
            Log::Error("Texture", "Cannot load " + path + ": " + SDL_GetError());
        return nullptr;
    }
    std::string error;
    SDL_Surface* s = ToRgba(DecodeImage(rw, error), error);
    if (s && maxSide > 0) s = ShrinkToFit(s, maxSide, error);
    if (!s) {
        Log::Error("Texture", "Cannot load " + path + ": " + error);
        return nullptr;
    }
    auto t = TextureFromSurface(s);
    if (t) t->SetName(path);
    return t;
}
}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path, bool* missing) { return LoadFile(path, missing, 0); }

std::shared_ptr<Texture> Texture::LoadAsset(std::string_view relativePath, bool* missing) {
    return LoadAsset(relativePath, missing, 0);
}

std::shared_ptr<Texture> Texture::LoadAsset(std::string_view relativePath, bool* missing, int maxSide) {
    auto t = LoadFile(Files::AssetPath(relativePath), missing, std::max(maxSide, 0));
    if (t) t->SetName(std::string(relativePath));
    return t;
}

PixelSize Texture::ScaledSize(int width, int height, int maxSide) {
    const int longest = std::max(width, height);
    if (maxSide <= 0 || longest <= maxSide) return {width, height};
    const double k = static_cast<double>(maxSide) / longest;
    auto side = [k](int n) { return std::max(1, static_cast<int>(std::lround(n * k))); };
    return {side(width), side(height)};
}

void Texture::PrefetchAssets(const std::vector<std::string>& relativePaths, int threads, int maxSide) {
    // Every RGBA32 surface points at one SDL_PixelFormat, which SDL makes for the first such surface
    // and hands out from then on under a spin lock of its own (SDL_AllocFormat); the thread sanitizer
    // cannot see that lock inside SDL, and took a worker's read of a format another worker had made
    // for a race. Made here on the main thread before any worker starts, and kept, the format is
    // older than every thread that reads it, which the sanitizer does see.
    static SDL_PixelFormat* const sharedFormat = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    (void)sharedFormat;
    std::vector<std::shared_ptr<PrefetchJob>> jobs;
    for (const std::string& relative : relativePaths) {
        auto job = std::make_shared<PrefetchJob>();
        job->path = Files::AssetPath(relative);
        job->maxSide = std::max(maxSide, 0);
        jobs.push_back(std::move(job));
    }
    if (!jobs.empty()) ThePrefetcher().Start(std::move(jobs), threads);
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        const std::uint32_t px = PackRgba(255, 255, 255, 255);
        auto t = FromPixels(1, 1, &px);
        if (t) t->SetName("white");
        return t;
    }();
    return white;
}

}  // namespace Orvane
