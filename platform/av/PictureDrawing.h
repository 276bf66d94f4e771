#pragma once

#include "platform/av/MovieWriter.h"
#include "platform/ui/Geometry.h"

namespace platform::av {

// Paints the whole picture black.
void fillBlack(Picture& picture);

// Draws a picture onto another through a map from source pixels to target pixels (each target
// pixel takes the nearest source sample), blended by the opacity. What falls outside the
// target is dropped; target pixels the source does not cover keep what they had.
void drawPicture(const Picture& source, Picture& target, const AffineTransform& transform, double opacity = 1.0);

} // namespace platform::av
