#pragma once

#include "tests/support/ChildProcess.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

// A display of the test's own for the app's desktop window: Xvfb, and xdotool to find and drive
// the window on it.

// Generous bounds: the app may be built with sanitizers on a busy machine.
inline constexpr double kStartSeconds = 60;
inline constexpr double kStepSeconds = 30;

// An X display: Xvfb on a number it finds free itself, its screen of the size given. Its name is
// empty when the server did not start.
class Display {
public:
    explicit Display(const std::string& screen = "800x1400x24")
    {
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"},
            ChildProcess::Environment{});
        if (server_->waitForOutput([](const std::string& out) { return out.find('\n') != std::string::npos; }, kStartSeconds))
            name_ = ":" + server_->output().substr(0, server_->output().find('\n'));
    }
    const std::string& name() const { return name_; }
    // The X server ends at once, as a crashed or killed one does.
    void kill() { server_->kill(SIGKILL); }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

// Runs an X client on the display to its end; what it printed.
inline std::string onDisplay(const Display& display, const std::vector<std::string>& argv)
{
    return ChildProcess::capture(argv, ChildProcess::Environment{{"DISPLAY", display.name()}}, kStepSeconds);
}

// The X id of qxapp's window once it is mapped, found by its program's name (its title is the
// app's); empty when none shows.
inline std::string appWindowOn(const Display& display)
{
    std::string windowId;
    for (int tries = 0; tries < 200 && windowId.empty(); ++tries) {
        windowId = onDisplay(display, {"xdotool", "search", "--sync", "--onlyvisible", "--classname", "^qxapp$"});
        windowId = windowId.substr(0, windowId.find('\n'));
    }
    return windowId;
}

// The build tree's qxapp in a window on the display, its input open for the test; the window's X
// id once mapped.
inline std::unique_ptr<ChildProcess> startInWindow(const Display& display, const std::string& home,
                                                   const std::vector<std::string>& flags, std::string& windowId)
{
    std::vector<std::string> argv{QX_APP_BINARY, "--window"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    auto app = std::make_unique<ChildProcess>(argv, ChildProcess::Environment{{"DISPLAY", display.name()},
                                                                              {"WAYLAND_DISPLAY", std::nullopt},
                                                                              {"QX_HOME", home},
                                                                              {"SDL_AUDIODRIVER", "dummy"}});
    if (!app->waitForOutput([](const std::string& out) { return out.find("== dump") != std::string::npos; }, kStartSeconds))
        return app;
    windowId = appWindowOn(display);
    return app;
}
