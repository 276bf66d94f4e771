#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

class View;

// A view that handles plain taps itself, as a table selects the tapped row. The finger hands it
// a tap that landed on it or inside it when no control was hit and no recogniser that cancels
// touches took the tap (see finger::tap).
class TapTarget {
public:
    virtual ~TapTarget() = default;
    // Returns whether the tap was used.
    virtual bool takeTap(Point locationInWindow, View& touchedView) = 0;
};

} // namespace platform
