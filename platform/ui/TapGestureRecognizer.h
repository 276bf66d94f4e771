#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises taps: a number of taps (1 by default; 2 for a double tap) made with a number of
// fingers (1 by default). The finger offers single taps through offerTap() and double taps
// through finger::doubleTap.
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }

    // Whether a gesture of that many taps with that many fingers is this recogniser's.
    bool takesTaps(int taps, int touches) const { return taps == tapsRequired_ && touches == touchesRequired_; }
    bool recognizesTap() const override { return takesTaps(1, 1); }

    std::string typeName() const override { return "TapGestureRecognizer"; }

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
};

} // namespace platform
