/*
 * Resamples an image's stored RGBA bytes into a new canvas on the CPU, working backwards: each
 * canvas pixel is mapped into the source and blended from up to four neighbours there. The scaling
 * entry point only works out a canvas size, then draws over all of it through the same path. The
 * result has scale 1 and orientation Up, and the source's own scale and orientation are not
 * consulted.
 */
#include "platform/ui/ImageContext.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Image> ImageContext::drawImageInRect(const Image& image, Size canvas, Rect rect)
{
    const int width = static_cast<int>(std::lround(canvas.width));
    const int height = static_cast<int>(std::lround(canvas.height));
    const int sourceWidth = image.pixelWidth();
    const int sourceHeight = image.pixelHeight();
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return nullptr;
    const auto& source = image.pixels();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    const double stepX = sourceWidth / rect.width();
    const double stepY = sourceHeight / rect.height();
    for (int y = 0; y < height; ++y) {
        // Pixel centres are mapped, hence the two halves: 4 source rows drawn into a height of 2
        // at y 0 give a step of 2, so row 0 reads at 0.5 * 2 - 0.5 = 0.5, midway between source
        // rows 0 and 1.
        const double sy = (y + 0.5 - rect.y()) * stepY - 0.5;
        if (sy < -0.5 || sy > sourceHeight - 0.5)
            continue;
        // Within half a pixel of the top edge sy is negative and its floor is -1; the clamps here
        // and on fy then repeat the edge row.
        const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, sourceHeight - 1);
        const int y1 = std::min(y0 + 1, sourceHeight - 1);
        const double fy = std::clamp(sy - y0, 0.0, 1.0);
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5 - rect.x()) * stepX - 0.5;
            if (sx < -0.5 || sx > sourceWidth - 0.5)
                continue;
            const int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, sourceWidth - 1);
            const int x1 = std::min(x0 + 1, sourceWidth - 1);
            const double fx = std::clamp(sx - x0, 0.0, 1.0);
            for (int channel = 0; channel < 4; ++channel) {
                auto at = [&](int px, int py) { return double(source[(static_cast<size_t>(py) * sourceWidth + px) * 4 + channel]); };
                const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
                const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
                pixels[(static_cast<size_t>(y) * width + x) * 4 + channel] =
                    static_cast<uint8_t>(std::lround(std::clamp(top * (1 - fy) + bottom * fy, 0.0, 255.0)));
            }
        }
    }
    return Image::create(width, height, 1, ImageOrientation::Up, std::move(pixels));
}

std::shared_ptr<Image> ImageContext::scaledToFit(const Image& image, double longestSide)
{
    const double width = image.pixelWidth();
    const double height = image.pixelHeight();
    if (width <= 0 || height <= 0)
        return nullptr;
    const double factor = std::min(1.0, longestSide / std::max(width, height));
    // At least one pixel is kept a side: 2000 x 1 fitted to 100 would otherwise round to 100 x 0
    // and be refused.
    const Size size(std::max(1.0, std::round(width * factor)), std::max(1.0, std::round(height * factor)));
    return drawImageInRect(image, size, Rect(0, 0, size.width, size.height));
}

} // namespace platform
