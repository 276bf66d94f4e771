#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <functional>

// The bounding box, in points, of the pixels of a picture that pass the test, looking only at
// pixels whose centres lie within the area (in points); empty when none does. Pixels per point
// are the picture's scale unless given (a picture read from a file says 1).
platform::Rect pixelBoundsWhere(const platform::Image& image, const std::function<bool(platform::Color)>& test,
                                platform::Rect within = platform::Rect(0, 0, 1e9, 1e9), double scale = 0);

// A pixel of the phone's default tint (0, 122, 255, opaque), which the caret is drawn in: within
// 8/255 in every channel, for rounding; a pixel the caret's edge half covers is no longer one.
bool isTint(platform::Color c);
