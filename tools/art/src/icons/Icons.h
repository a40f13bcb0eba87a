#pragma once
// The icons, drawn on a square of `size` pixels; measures are fractions of it.

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

Canvas DrawStarIcon(int size);
Canvas DrawStarEmptyIcon(int size);
Canvas DrawCoinIcon(int size);
Canvas DrawLockIcon(int size);
Canvas DrawPlayIcon(int size);
Canvas DrawTickIcon(int size);
Canvas DrawHintIcon(int size);
Canvas DrawResetIcon(int size);
Canvas DrawArrowLeftIcon(int size);
Canvas DrawArrowRightIcon(int size);
Canvas DrawBackIcon(int size);
Canvas DrawSettingsIcon(int size);

}  // namespace Orvane::Shardfit::Art
