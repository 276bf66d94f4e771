#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

// What the tests of the sample chat screens do as the driver's open and a finger would.
namespace sampleScreenTesting {

// The screen in its own navigation stack, presented over whatever is in front.
inline std::shared_ptr<platform::NavigationController> present(platform::Window& window, std::shared_ptr<platform::ViewController> screen)
{
    auto stack = platform::NavigationController::initWithRootViewController(screen);
    auto front = window.rootViewController();
    while (front->presentedViewController())
        front = front->presentedViewController();
    front->presentViewController(stack, false);
    platform::RunLoop::main().drain();
    window.layoutIfNeeded();
    return stack;
}

// A tap on what shows the text where a finger reaches it; false when nothing does.
inline bool tapText(platform::Window& window, const std::string& text)
{
    window.layoutIfNeeded();
    auto view = platform::finger::findViewWithText(window, text, platform::finger::Search::Reachable);
    if (!view)
        return false;
    platform::finger::tap(*view);
    platform::RunLoop::main().drain();
    return true;
}

// The texts of the hints shown so far (the floating ones, not the progress overlays).
inline std::vector<std::string> hints()
{
    std::vector<std::string> texts;
    for (const auto& hud : platform::ProgressHUD::history()) {
        if (hud->mode() == platform::ProgressHUDMode::Text)
            texts.push_back(hud->labelText());
    }
    return texts;
}

} // namespace sampleScreenTesting
