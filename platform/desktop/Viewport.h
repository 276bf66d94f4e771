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
    // The scale a window opens at when none is asked for: the largest of 2, 1.5 and 1 at which
    // the whole screen fits in the room (window pixels); in a smaller room the largest twentieth
    // below 1 that fits, never under a half.
    static double scaleToFit(Size screenPoints, Size room);
    // A window pixel as a point of the screen; outside the area it lies off the screen.
    Point pointAt(double x, double y) const;
    // A rect of the screen (points) in window pixels.
    Rect pixelsOf(Rect points) const;
};

} // namespace platform
