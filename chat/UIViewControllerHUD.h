#pragma once

#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class View;
class ViewController;
} // namespace platform

// Feedback any screen of the chat can give: a progress overlay with a hint over a view while
// something runs (kept with the screen, so that hideHud finds it), and a text hint floating over
// the window for two seconds that lets touches through. Main thread.
class UIViewControllerHUD {
public:
    // A new overlay hides the one the screen kept before, then takes its place.
    static void showHudInViewHint(platform::ViewController& controller, platform::View& view, const std::string& hint);
    static void hideHud(platform::ViewController& controller);
    static void showHint(const std::string& hint);
    static void showHintYOffset(const std::string& hint, double yOffset);
    // The overlay the screen keeps; null when it has shown none.
    static std::shared_ptr<platform::ProgressHUD> HUD(const platform::ViewController& controller);
    static void setHUD(const platform::ViewController& controller, std::shared_ptr<platform::ProgressHUD> hud);
};

// An alert with no title, the message and one "OK" button, shown at once.
void ShowOkAlert(const std::string& message);
