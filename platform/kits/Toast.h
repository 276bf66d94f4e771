#pragma once

#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Timer;

// A short message over the screen that hides by itself after two seconds on the main loop's
// clock. It goes on the view given while that view is on screen, else on the key window, so a
// toast from a screen that has just been left still shows over whatever is on top. Only the
// newest toast shows; tests read every text shown, in order, from history().
class Toast : public Label {
public:
    static constexpr double duration = 2.0;

    static void show(const std::string& text, View* on = nullptr);

    static const std::vector<std::string>& history();
    // The toast showing now (in a window), or empty text.
    static std::string visibleText();
    static std::shared_ptr<Toast> visibleToast();
    static void resetForTesting();

    explicit Toast(const std::string& text);

    std::string typeName() const override { return "Toast"; }

private:
    void placeIn(const View& host);
};

} // namespace platform
