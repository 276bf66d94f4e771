#pragma once

#include "platform/services/MapGeometry.h"

#include <string>

namespace platform {

// Something pinned on a map. The app's own pin models derive from it; a default pin's callout
// shows the title and the subtitle.
class Annotation {
public:
    virtual ~Annotation() = default;

    virtual LocationCoordinate2D coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

} // namespace platform
