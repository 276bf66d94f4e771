/*
 * Clamps and rounds components to whole steps from 0 to 255, then compares and prints colours by
 * those steps.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
// Clamping comes first, so 1.2 gives 255; 0.5 is 127.5 steps and rounds up to 128.
int to8(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}

bool Color::operator==(const Color& o) const
{
    return to8(red) == to8(o.red) && to8(green) == to8(o.green) && to8(blue) == to8(o.blue) && to8(alpha) == to8(o.alpha);
}

std::string Color::hexDescription() const
{
    char buffer[32];
    if (to8(alpha) == 255)
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", to8(red), to8(green), to8(blue));
    else
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X@%.2g", to8(red), to8(green), to8(blue), alpha);
    return buffer;
}

} // namespace platform
