#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {

class Image;

// A bitmap context to draw pictures into, as a phone's image context: a canvas of a size in
// pixels (scale 1, clear at first) on which a picture is drawn stretched into a rectangle,
// sampled between its pixels. What falls outside the canvas is cut off.
class ImageContext {
public:
    // The picture drawn into the rectangle of a new canvas; null for an empty canvas or picture.
    static std::shared_ptr<Image> drawImageInRect(const Image& image, Size canvas, Rect rect);
    // The picture scaled down so that its longer side is at most the given pixels (never up).
    static std::shared_ptr<Image> scaledToFit(const Image& image, double longestSide);
};

} // namespace platform
