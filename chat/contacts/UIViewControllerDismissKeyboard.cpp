/*
 * Adds a tap recogniser to a screen's view while the keyboard is visible and takes it off
 * otherwise, driven by the keyboard's frame notifications. The observer holds the recogniser
 * strongly and the screen weakly, so it does not keep the screen alive.
 */
#include "chat/contacts/UIViewControllerDismissKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

void UIViewControllerDismissKeyboard::setupForDismissKeyboard(platform::ViewController& controller)
{
    std::weak_ptr<platform::ViewController> weakController = controller.weak_from_this();
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(tap.get(), [weakController](platform::GestureRecognizer&) {
        if (auto screen = weakController.lock())
            screen->view()->endEditing(true);
    });
    // The observer is keyed by the recogniser, which it holds; it goes with the screen.
    const void* key = tap.get();
    platform::NotificationCenter::defaultCenter().addObserver(
        key, platform::Keyboard::kWillChangeFrameNotification, [weakController, tap, key](const platform::Notification& notification) {
            auto screen = weakController.lock();
            if (!screen) {
                // With the screen gone, the next keyboard notification ends the observation, and
                // the recogniser it held is let go.
                platform::NotificationCenter::defaultCenter().removeObserver(key);
                return;
            }
            const auto change = platform::Keyboard::Change::from(notification);
            const bool shows = change.heightOnScreen(platform::Screen::main().bounds().height()) > 0;
            auto view = screen->view();
            // The frame can change several times while the keyboard stays up, so the recogniser is
            // taken off first and never added twice.
            view->removeGestureRecognizer(*tap);
            if (shows)
                view->addGestureRecognizer(tap);
        });
}
