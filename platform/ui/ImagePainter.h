#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace platform {

class Image;

// Puts bitmaps on a Cairo context the way the platform shows them: in their orientation,
// scaled into a rect, and resizable ones stretched between their caps (nine-patch).
class ImagePainter {
public:
    static void draw(cairo_t* cairo, const Image& image, Rect rect);
    // Where an image of the size lands in the bounds under a content mode (it may overhang:
    // aspect-fill and centre do not clip unless the view does).
    static Rect placement(Size imageSize, Rect bounds, ContentMode mode);
};

} // namespace platform
