/*
 * Keeps the frame time and UTC source that the rest of the program reads, and generates seeded
 * random numbers. BeginFrame publishes the caller's time and delta and counts the frame; the
 * getters return those values until the next call. This frame state is plain globals without
 * locking.
 */
#include "orvane/engine/Time.h"

#include <chrono>

namespace Orvane {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
float g_delta = 0;
double g_now = 0;
std::uint64_t g_frames = 0;
std::function<double()> g_utc;
}  // namespace

RealClock::RealClock() : start_(SteadySeconds()) {}
// Steady time is unaffected by changes to the system clock.
double RealClock::Now() const { return SteadySeconds() - start_; }

namespace Time {
float DeltaTime() { return g_delta; }
double TimeSinceStart() { return g_now; }
std::uint64_t FrameCount() { return g_frames; }
double UtcNowMilliseconds() {
    if (g_utc) return g_utc();
    using namespace std::chrono;
    // Counting in microseconds before dividing keeps fractions of a millisecond.
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}
void SetUtcSource(std::function<double()> source) { g_utc = std::move(source); }
void BeginFrame(double now, float delta) {
    g_now = now;
    g_delta = delta;
    ++g_frames;
}
// Leaves an installed UTC source in place.
void Reset() {
    g_now = 0;
    g_delta = 0;
    g_frames = 0;
}
}  // namespace Time

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

// SplitMix advances the local seed on each call and maps distinct inputs to distinct outputs, so
// the state words differ and cannot all be zero, a state NextU64 would never leave.
void Rng::Seed(std::uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Rng::NextU64() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] changes below; the order of these updates defines the sequence.
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double Rng::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

float Rng::Range(float min, float max) {
    if (!(max > min)) return min;
    float v = min + static_cast<float>(NextDouble()) * (max - min);
    // Narrowing to float can round a draw up to 1, which would return max; min is returned
    // instead.
    return v < max ? v : min;
}

int Rng::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, as the span of two ints can exceed an int. For span 10 the limit below is the
    // largest multiple of 10 not above 2^64 - 1, so each remainder is equally likely.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Lemire-style rejection keeps the draw exactly uniform.
    std::uint64_t limit = ~0ull - (~0ull % span);
    std::uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

namespace Random {
Rng& Shared() {
    static Rng rng;
    return rng;
}
}  // namespace Random

}  // namespace Orvane
