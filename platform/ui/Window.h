#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ViewController;

// The top of a view tree on screen. A window starts hidden; makeKeyAndVisible shows it, makes it
// the application's key window and lets its root controller appear. The root's view sits at the
// bottom of the window, full size, so overlays added to the window lie above it.
class Window : public View {
public:
    explicit Window(Rect frame);
    Window();

    bool isWindow() const override { return true; }

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    // Puts the root's view in the window; when the window is visible the old root disappears
    // and the new one appears.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }

    std::string typeName() const override { return "Window"; }

private:
    std::shared_ptr<ViewController> rootViewController_;
    double windowLevel_ = 0;
};

} // namespace platform
