#pragma once
// Colour helpers: hue wheel colours and a procedural picture for boards and previews.

#include "orvane/engine/Texture.h"
#include "orvane/engine/Types.h"

namespace Orvane {

// Hue in turns (0..1, wraps), saturation and value 0..1.
Color HsvToColor(float hue, float saturation, float value, float alpha = 1);
// A light tint for piece i of n: evenly spread hues, pale enough that a picture shows through.
Color PieceTint(int index, int count);
// A colourful square picture (rings over a hue sweep with soft diagonal bands), the same every time.
TexturePtr MakeBoardPicture(int size);

}  // namespace Orvane
