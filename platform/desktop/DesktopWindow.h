#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;
class Timer;
class Touch;
class WindowFrames;

// The phone's screen in a desktop window (SDL2, whose library loads only once a window is asked
// for): the key window as the renderer draws it, the pointer as the user's finger (press, drag
// and release are one Touch), the wheel as ScrollWheel, and the keyboard, with the desktop's
// input method, as HardwareKeyboard for the input being edited (Ctrl+V pastes the desktop's
// clipboard through the platform's pasteboard).
// SDL runs on a thread of its own: what it hears reaches the main loop as posted tasks, so it
// waits its turn behind whatever runs there (a driver's command). The main loop draws after
// each turn that ran something (again only where the picture changed), at most at the display's rate, and on every frame while a
// movie plays; the picture goes to that thread to be shown. A window the desktop resizes shows
// the screen as large as fits, keeping its shape, and maps clicks through the same scale.
// SDL leaves SIGINT and SIGTERM to the program. A display that goes away (its X server ends)
// no longer lets Xlib end the process from the SDL thread: the main loop hears of it, and the
// SDL thread asks nothing more of that display.
// Main thread only, but for the SDL thread's own side.
class DesktopWindow : public std::enable_shared_from_this<DesktopWindow> {
public:
    struct Options {
        // Window pixels per point at first; 0 chooses the largest that fits the display's usable
        // area (Viewport::scaleToFit), or 2 on a display that does not tell its area.
        double scale = 0;
        std::string title = "qxapp";
    };
    // Where the window opened.
    struct Placement {
        double scale = 0;
        // The window, and the display's usable area (0 x 0 when unknown), in pixels.
        int width = 0;
        int height = 0;
        int roomWidth = 0;
        int roomHeight = 0;
    };

    // Null, with SDL's reason in error, when no display can be opened.
    static std::shared_ptr<DesktopWindow> open(const Options& options, std::string& error);
    ~DesktopWindow();

    // The user closed the window (on the main loop). Without one the app ends.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // The display went away (on the main loop), named as the program knew it; the window is
    // closed already. Without one it goes as a close by the user.
    void setOnDisplayLost(std::function<void(const std::string& display)> onLost) { onLost_ = std::move(onLost); }
    const Placement& placement() const { return placement_; }
    // Takes the window down; nothing more is drawn or heard.
    void close();
    // Frames drawn so far.
    int framesDrawn() const { return framesDrawn_; }

private:
    struct Host;

    DesktopWindow();
    // Main loop side.
    void turnEnded();
    void drawFrame();
    void wakeForFrame(double delay);
    void updateTextInput();
    void pointerDown(Point point);
    void pointerMoved(Point point);
    void pointerUp(Point point);
    void pointerCancelled();
    void closedByUser();
    void displayLost(const std::string& display);

    std::unique_ptr<Host> host_;
    std::function<void()> onClose_;
    std::function<void(const std::string&)> onLost_;
    Placement placement_;
    std::shared_ptr<Touch> touch_;
    std::shared_ptr<Timer> wake_;
    std::unique_ptr<WindowFrames> frames_;
    double lastFrame_ = -1;
    int framesDrawn_ = 0;
    bool textInput_ = false;
    Rect textRect_;
    bool closed_ = false;
};

} // namespace platform
