#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <vector>

namespace platform {

class Window;

// A window's frames one after another, as a display shows them. Each frame walks the tree to
// write down what every view draws from and which pixels it may touch, and draws again only where
// that differs from the frame before (the culled tree, clipped there); the rest of the picture is
// kept. The pixels are those renderWindowToImage draws. Views of the app's own that paint in
// drawRect without saying what from (drawingKey), and layers that paint, are drawn every frame.
class WindowFrames {
public:
    WindowFrames();
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // The whole screen as the window shows it now; the same image as before when nothing changed.
    std::shared_ptr<Image> draw(const Window& window, double scale = 2);
    // The device-pixel rects the last frame drew (the whole screen for the first).
    const std::vector<Rect>& lastDrawn() const;
    // The next frame is drawn whole.
    void reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
