/*
 * Computes the one rectangle in which a picture covers the whole target size without distortion,
 * then draws it into an image of that size, where whatever lies outside is cut off.
 */
#include "chat/UIImageUIImageExt.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageContext.h"

std::shared_ptr<platform::Image> UIImageUIImageExt::imageByScalingAndCroppingForSize(const platform::Image& image, platform::Size target)
{
    const platform::Size size = image.size();
    platform::Rect drawn(0, 0, target.width, target.height);
    // A picture of the right size needs no change, and a side of zero would be divided by below;
    // both keep the plain target rectangle.
    if (!(size == target) && size.width > 0 && size.height > 0) {
        const double widthFactor = target.width / size.width;
        const double heightFactor = target.height / size.height;
        const double factor = std::max(widthFactor, heightFactor);
        // The larger factor covers both sides. For 200 x 100 into 120 x 120 the factors are 0.6
        // and 1.2, so 1.2 gives 240 x 120 and x becomes -60.
        drawn.size = platform::Size(size.width * factor, size.height * factor);
        // The longer side overflows: half the excess goes off each edge.
        if (widthFactor > heightFactor)
            drawn.origin.y = (target.height - drawn.height()) / 2;
        else if (heightFactor > widthFactor)
            drawn.origin.x = (target.width - drawn.width()) / 2;
    }
    auto scaled = platform::ImageContext::drawImageInRect(image, target, drawn);
    if (!scaled)
        platform::log("could not scale image");
    return scaled;
}
