#pragma once
// Frame time, the clocks and random numbers. The engine drives them; tests use a manual clock.

#include <cstdint>
#include <functional>
#include <memory>

namespace Orvane {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, monotonic.
    virtual double Now() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double Now() const override;

private:
    double start_;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

namespace Time {
// Seconds the current frame covers (0 on the first frame).
float DeltaTime();
// Seconds since the engine started, at the start of this frame.
double TimeSinceStart();
std::uint64_t FrameCount();
// Milliseconds since 1970-01-01 UTC. Tests may replace the source.
double UtcNowMilliseconds();
void SetUtcSource(std::function<double()> source);  // empty restores the system clock

// Called by the engine at the start of every frame.
void BeginFrame(double now, float delta);
void Reset();
}  // namespace Time

// Uniform random numbers from one seeded source (xoshiro256**), the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // [0, 1)
    double NextDouble();
    // [min, max) for floats; min when max <= min.
    float Range(float min, float max);
    // [min, maxExclusive) for integers; min when maxExclusive <= min.
    int Range(int min, int maxExclusive);

private:
    std::uint64_t s_[4];
};

namespace Random {
Rng& Shared();
inline void Seed(std::uint64_t seed) { Shared().Seed(seed); }
inline float Value() { return static_cast<float>(Shared().NextDouble()); }
inline float Range(float min, float max) { return Shared().Range(min, max); }
inline int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
}  // namespace Random

}  // namespace Orvane
