#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {
class Image;
}

// Scaling for avatars: the picture scaled to fill the size and cropped around its centre.
class UIImageUIImageExt {
public:
    // Null, with "could not scale image" in the log, when it cannot be drawn.
    static std::shared_ptr<platform::Image> imageByScalingAndCroppingForSize(const platform::Image& image, platform::Size target);
};
