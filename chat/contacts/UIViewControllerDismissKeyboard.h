#pragma once

namespace platform {
class ViewController;
}

// A tap anywhere on a screen ends editing while the keyboard is up; with the keyboard down the
// screen's controls have their taps to themselves.
class UIViewControllerDismissKeyboard {
public:
    // Once, from the screen's view set-up.
    static void setupForDismissKeyboard(platform::ViewController& controller);
};
