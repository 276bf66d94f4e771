#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

// Where the phone's screen shows in a desktop window of any size: as large as fits, keeping the
// phone's shape, centred, black around it. Clicks map back through the same scale.
struct Viewport {
    // The screen's area in the window, in window pixels.
    Rect area;
    // Window pixels per point.
    double scale = 1;

    static Viewport fit(Size screenPoints, int windowWidth, int windowHeight);
    // A window pixel as a point of the screen; outside the area it lies off the screen.
    Point pointAt(double x, double y) const;
    // A rect of the screen (points) in window pixels.
    Rect pixelsOf(Rect points) const;
};

} // namespace platform
