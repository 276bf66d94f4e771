/*
 * Converts between the window's pixels and the phone's points. fit works out a scale and a centred
 * area together, and pointAt and pixelsOf use that pair in opposite directions; scaleToFit stands
 * apart, choosing only a scale for a given room.
 */
#include "platform/desktop/Viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

Viewport Viewport::fit(Size screenPoints, int windowWidth, int windowHeight)
{
    Viewport viewport;
    if (screenPoints.width <= 0 || screenPoints.height <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return viewport;
    // The tighter side decides: 375 x 667 points in a 750 x 1000 window give min(2, 1.499), so the
    // area is 562 x 1000 and starts at x = 94.
    viewport.scale = std::min(windowWidth / screenPoints.width, windowHeight / screenPoints.height);
    // Whole pixels, so that the picture is drawn without a seam.
    const double width = std::round(screenPoints.width * viewport.scale);
    const double height = std::round(screenPoints.height * viewport.scale);
    viewport.area = Rect(std::floor((windowWidth - width) / 2), std::floor((windowHeight - height) / 2), width, height);
    return viewport;
}

double Viewport::scaleToFit(Size screenPoints, Size room)
{
    auto fits = [&](double scale) {
        return std::round(screenPoints.width * scale) <= room.width && std::round(screenPoints.height * scale) <= room.height;
    };
    for (double scale : {2.0, 1.5, 1.0}) {
        if (fits(scale))
            return scale;
    }
    // Tries 0.95 down to 0.55; the 0.5 after the loop is returned without asking whether it fits.
    for (int twentieths = 19; twentieths > 10; --twentieths) {
        if (fits(twentieths / 20.0))
            return twentieths / 20.0;
    }
    return 0.5;
}

Point Viewport::pointAt(double x, double y) const
{
    if (scale <= 0)
        return {-1, -1};
    return {(x - area.x()) / scale, (y - area.y()) / scale};
}

Rect Viewport::pixelsOf(Rect points) const
{
    return Rect(area.x() + points.x() * scale, area.y() + points.y() * scale, points.width() * scale, points.height() * scale);
}

} // namespace platform
