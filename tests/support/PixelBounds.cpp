/*
 * Scans a picture pixel by pixel for the box around those that pass a test, and supplies a test
 * for the tint colour.
 */
#include "tests/support/PixelBounds.h"

#include <algorithm>
#include <cmath>

platform::Rect pixelBoundsWhere(const platform::Image& image, const std::function<bool(platform::Color)>& test,
                                platform::Rect within, double scale)
{
    const double s = scale > 0 ? scale : image.scale();
    // Inverted bounds: maxX stays -1 unless a pixel passes.
    int minX = image.pixelWidth(), minY = image.pixelHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // At scale 2, pixel 3 has its centre at 1.75 points.
            if (within.contains(platform::Point{(x + 0.5) / s, (y + 0.5) / s}) && test(image.pixelAt(x, y))) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return {};
    // The maxima are inclusive, hence the 1: columns 4 to 7 at scale 2 give x 2, width 2.
    return platform::Rect(minX / s, minY / s, (maxX + 1 - minX) / s, (maxY + 1 - minY) / s);
}

bool isTint(platform::Color c)
{
    const platform::Color tint = platform::Color::rgb255(0, 122, 255);
    return std::max({std::fabs(c.red - tint.red), std::fabs(c.green - tint.green), std::fabs(c.blue - tint.blue),
                     std::fabs(c.alpha - tint.alpha)}) <= 8.0 / 255;
}
