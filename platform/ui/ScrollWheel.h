#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

class View;

// The desktop's scroll wheel (or touchpad) over the screen. A turn moves the innermost scroll
// view under the pointer that scrolls its way (else one that scrolls only the other way, as a
// sideways ruler takes the wheel sideways), as a drag the delegate hears: will-begin-dragging
// at the first turn, did-scroll at each, did-end-dragging once the wheel has rested a moment (a
// paging view then goes on to the next page in that direction). It stays within the content.
// A picker under the pointer turns its wheel a row per notch instead.
class ScrollWheel {
public:
    // How long the wheel rests before the drag ends.
    static constexpr double kRestSeconds = 0.15;

    // delta in points, at a point of the root; positive y shows what lies below, positive x what
    // lies to the right. False when nothing under the pointer scrolls that way.
    static bool turn(View& root, Point point, Point delta);
    // Ends a drag the wheel has under way at once.
    static void rest();
};

} // namespace platform
