#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

// The device's main screen. Layouts are literal geometry read from here, so tests can set another
// size (320 x 568 for the small phones some screens branch on).
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return Rect(0, 0, size_.width, size_.height); }
    // The screen less the 20-point status bar at the top.
    Rect applicationFrame() const { return Rect(0, 20, size_.width, size_.height - 20); }
    double scale() const { return scale_; }

    void setSize(Size size) { size_ = size; }
    void setScale(double scale) { scale_ = scale; }
    // Back to 375 x 667 at scale 2.
    void resetForTesting();

private:
    Size size_{375, 667};
    double scale_ = 2;
};

} // namespace platform
