/*
 * Swaps a window's root controller and ties showing the window to that controller's appearance
 * calls. A root set while the window is hidden has its view put in place at once, but its
 * appearance begins in makeKeyAndVisible. Which window is key is kept by the shared Application,
 * not here.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

Window::Window(Rect frame) : View(frame)
{
    setHidden(true);
}

Window::Window() : Window(Screen::main().bounds()) {}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == rootViewController_)
        return;
    auto old = rootViewController_;
    rootViewController_ = controller;
    if (old)
        old->beginAppearanceTransition(false, false);
    // isViewLoaded comes first because asking for view() could load one just to remove it.
    if (old && old->isViewLoaded() && old->view()->superview().get() == this)
        old->view()->removeFromSuperview();
    if (controller) {
        auto rootView = controller->view();
        rootView->setFrame(bounds());
        rootView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        insertSubviewAtIndex(rootView, 0);
        if (!isHidden())
            controller->beginAppearanceTransition(true, false);
    }
    if (old)
        old->endAppearanceTransition();
    if (controller)
        controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
    if (rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow()
{
    // shared_from_this needs the window to be owned by a shared_ptr already, so this cannot run
    // from a constructor.
    Application::shared().windowBecameKey(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

} // namespace platform
