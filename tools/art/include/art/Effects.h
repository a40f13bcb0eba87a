#pragma once
// Effects shared by the pictures: soft glow, vignette and smooth noise.

#include <cstdint>

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

// Adds `light` (any size, usually the target's) blurred by about `radius` target pixels, times
// `strength`. The blur runs on a quarter-size copy: the glow is soft, so nothing is lost.
void Bloom(Canvas& target, const Canvas& light, int radius, double strength);
// `layer` blurred by about `radius` pixels; from 8 up on a quarter-size copy (Composite stretches
// it back), which looks the same for a blur that wide and costs a sixteenth.
Canvas Softened(const Canvas& layer, int radius);
// The shape of `layer` (its alpha) in `colour`, moved by (dx, dy), blurred and laid under what
// follows: call it before drawing the layer itself.
void DropShadow(Canvas& target, const Canvas& layer, double dx, double dy, int blur, double opacity, Rgba colour);
// Darkens towards the corners: `strength` at the corners of the square, none inside `inner` (0..1
// of the half-diagonal).
void Vignette(Canvas& target, double strength, double inner = 0.45);
// Smooth value noise in 0..1 with features about one unit apart; the same for the same seed.
double Noise(double x, double y, std::uint32_t seed);
// Octaves of Noise, each half the size and half the weight; 0..1.
double Fractal(double x, double y, int octaves, std::uint32_t seed);

}  // namespace Orvane::Shardfit::Art
