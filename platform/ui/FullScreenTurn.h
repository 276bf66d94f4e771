#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <memory>

namespace platform {

class View;

// How players go full screen while the screen stays portrait: the view moves onto its window,
// turned a quarter, as wide as the window is tall; going back puts it where it was, with the
// frame it had.
class FullScreenTurn {
public:
    void enter(View& view);
    void leave(View& view);

private:
    std::weak_ptr<View> superview_;
    size_t index_ = 0;
    Rect frame_;
};

} // namespace platform
