#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace platform {

class View;
class Window;

// Draws a view tree as the platform would. Each view, in its frame (and transform): its
// background (rounded by the layer's corner radius, on the masked corners), its content (what
// the platform's view types show, then drawRect), its layer's sublayers (drawInContext), its
// subviews at the bounds origin (so scrolled content shows at its offset; clipped to the
// bounds, or to the rounded shape, when the layer masks), what shows over its subviews (a table
// cell's separator line), and its border on top. Alpha and layer opacity apply to the view with
// its subtree; hidden views and their subtrees draw nothing.
// Nothing is laid out here: lay the tree out first.
class Renderer {
public:
    // The main screen (Screen::main()) with the window on it, black where the window leaves it,
    // and the on-screen keyboard over it while it is up; at the screen's scale unless one above 0
    // is given.
    static std::shared_ptr<Image> renderWindowToImage(const Window& window, double scale = 0);
    static bool renderWindowToPNG(const Window& window, const std::string& path, double scale = 0);
    // The view alone, at its own size and origin, on a clear background. Null (or false) for an
    // empty view or an unwritable path.
    static std::shared_ptr<Image> renderViewToImage(const View& view, double scale = 2);
    static bool renderViewToPNG(const View& view, const std::string& path, double scale = 2);
};

} // namespace platform
