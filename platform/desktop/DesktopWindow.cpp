#include "platform/desktop/DesktopWindow.h"

#include "platform/av/PlaybackEngine.h"
#include "platform/desktop/Viewport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/HardwareKeyboard.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/WindowFrames.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollWheel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// What the main loop asks of the SDL thread, gathered until it wakes.
enum HostRequest : unsigned { ShowFrame = 1, ChangeTextInput = 2, Stop = 4 };

// A notch of the wheel moves the content this far.
constexpr double kWheelPoints = 40;
// How long a window may take to open before it counts as failed.
constexpr double kOpenSeconds = 10;
// Room a window manager's frame and title bar take around a window, in pixels.
constexpr double kFrameWidth = 16;
constexpr double kFrameHeight = 48;
// The window's scale on a display whose room is unknown.
constexpr double kUnknownRoomScale = 2;

} // namespace

// The SDL side: the window, its renderer and the picture shown, on a thread of their own. It
// sleeps on the X connection and a wake-up the main loop writes, never in SDL's own wait: that
// one is woken from other threads through a second connection to the display, where Xlib would
// meet a lost display on the main loop's thread. Displays other than X's wait in SDL, woken by
// an event of ours.
struct DesktopWindow::Host {
    std::thread thread;
    std::weak_ptr<DesktopWindow> owner;
    Uint32 wakeEvent = 0;
    int displayFd = -1;
    std::string displayName;
    // The window on X, for the buttons the X server says are down.
    ::Display* xDisplay = nullptr;
    ::Window xWindow = 0;
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    double refreshRate = 60;
    Size screen;
    Placement placement;

    // Shared with the main loop.
    std::mutex mutex;
    std::shared_ptr<Image> frame;
    int windowWidth = 0;
    int windowHeight = 0;
    bool textInput = false;
    SDL_Rect textRect{};
    unsigned requests = 0;
    std::atomic<bool> displayGone{false};

    // The SDL thread's own.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool pressed = false;

    ~Host()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    void run(const Options& options, const std::shared_ptr<std::promise<std::string>>& opened);
    bool openWindow(const Options& options);
    void waitForWork();
    unsigned takeRequests();
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    void changeTextInput();
    void present();
    // From the main loop.
    void request(HostRequest what);
    void catchDisplayLoss();
    void settleButtons();
    // The display went away, as the wait saw it or as Xlib met it: the main loop hears of it once.
    void lose(const std::string& display);
    // The window whose display Xlib reports as gone: Xlib's handler is the whole process's.
    static std::atomic<Host*> displayHost;
    static int displayIOError(Display* display);
    static void displayIOErrorExit(Display*, void*) {}
    Viewport viewport();
    // Runs on the main loop while the window is still there.
    template <class Action>
    void toMain(Action action)
    {
        RunLoop::main().post([weak = owner, action = std::move(action)] {
            if (auto window = weak.lock(); window && !window->closed_)
                action(*window);
        });
    }
};

std::shared_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string& error)
{
    auto window = std::shared_ptr<DesktopWindow>(new DesktopWindow());
    Host& host = *window->host_;
    host.owner = window;
    host.screen = Screen::main().bounds().size;
    auto opened = std::make_shared<std::promise<std::string>>();
    auto result = opened->get_future();
    host.thread = std::thread([&host, options, opened] { host.run(options, opened); });
    if (result.wait_for(std::chrono::duration<double>(kOpenSeconds)) != std::future_status::ready) {
        // SDL hangs on a display that does not answer: leave it to itself.
        host.thread.detach();
        window->host_.release();
        error = "the display did not answer";
        return nullptr;
    }
    error = result.get();
    if (!error.empty()) {
        host.thread.join();
        return nullptr;
    }
    window->placement_ = host.placement;
    std::weak_ptr<DesktopWindow> weak = window;
    RunLoop::main().setTurnObserver([weak] {
        if (auto self = weak.lock())
            self->turnEnded();
    });
    window->drawFrame();
    return window;
}

std::atomic<DesktopWindow::Host*> DesktopWindow::Host::displayHost{nullptr};

int DesktopWindow::Host::displayIOError(Display* display)
{
    if (auto* host = displayHost.load())
        host->lose(DisplayString(display));
    // Xlib marks the display dead and returns to SDL (the exit handler set beside this one keeps
    // it from ending the process): the display answers nothing more.
    return 0;
}

DesktopWindow::DesktopWindow() : host_(std::make_unique<Host>()) {}

DesktopWindow::~DesktopWindow() { close(); }

void DesktopWindow::close()
{
    if (closed_)
        return;
    closed_ = true;
    RunLoop::main().setTurnObserver(nullptr);
    if (wake_)
        wake_->invalidate();
    if (touch_)
        touch_->cancel();
    touch_.reset();
    if (!host_ || !host_->thread.joinable())
        return;
    host_->request(Stop);
    host_->thread.join();
    Host* hearing = host_.get();
    Host::displayHost.compare_exchange_strong(hearing, nullptr);
}

void DesktopWindow::turnEnded()
{
    if (closed_)
        return;
    // Keys typed right after a tap on a field must find the input method on.
    updateTextInput();
    const double now = RunLoop::main().uptime();
    const double interval = 1 / host_->refreshRate;
    if (lastFrame_ < 0 || now - lastFrame_ >= interval - 1e-4)
        drawFrame();
    else
        wakeForFrame(lastFrame_ + interval - now);
}

void DesktopWindow::wakeForFrame(double delay)
{
    if (wake_ && wake_->isValid())
        return;
    // The wake-up is a turn of its own, which draws.
    wake_ = RunLoop::main().performAfterDelay(std::max(0.0, delay), [] {});
}

void DesktopWindow::drawFrame()
{
    lastFrame_ = RunLoop::main().uptime();
    auto window = Application::shared().keyWindow();
    if (!window)
        return;
    window->layoutIfNeeded();
    double scale = 1;
    {
        std::lock_guard lock(host_->mutex);
        scale = std::clamp(host_->viewport().scale, 0.25, 4.0);
    }
    if (!frames_)
        frames_ = std::make_unique<WindowFrames>();
    auto image = frames_->draw(*window, scale);
    if (!image)
        return;
    {
        std::lock_guard lock(host_->mutex);
        host_->frame = std::move(image);
    }
    host_->request(ShowFrame);
    ++framesDrawn_;
    updateTextInput();
    // A playing movie changes its picture without the loop having anything else to do.
    if (PlaybackEngine::runningCount() > 0)
        wakeForFrame(1 / host_->refreshRate);
}

void DesktopWindow::updateTextInput()
{
    View* input = dynamic_cast<TextField*>(Responder::firstResponder());
    if (!input)
        input = dynamic_cast<TextView*>(Responder::firstResponder());
    const bool wanted = input != nullptr;
    const Rect rect = input ? input->convertRectToView(input->bounds(), nullptr) : Rect();
    if (wanted == textInput_ && rect == textRect_)
        return;
    textInput_ = wanted;
    textRect_ = rect;
    {
        std::lock_guard lock(host_->mutex);
        const Rect pixels = host_->viewport().pixelsOf(rect);
        host_->textInput = wanted;
        // The input method puts its candidates by the input.
        host_->textRect = {int(pixels.x()), int(pixels.y()), int(pixels.width()), int(pixels.height())};
    }
    host_->request(ChangeTextInput);
}

void DesktopWindow::pointerDown(Point point)
{
    if (touch_)
        touch_->cancel();
    auto window = Application::shared().keyWindow();
    touch_ = window ? Touch::begin(*window, point) : nullptr;
}

void DesktopWindow::pointerMoved(Point point)
{
    if (touch_)
        touch_->move(point);
}

void DesktopWindow::pointerCancelled()
{
    if (auto touch = std::move(touch_))
        touch->cancel();
}

void DesktopWindow::pointerUp(Point point)
{
    auto touch = std::move(touch_);
    if (touch)
        touch->end(point);
}

void DesktopWindow::displayLost(const std::string& display)
{
    auto onLost = onLost_;
    if (!onLost) {
        closedByUser();
        return;
    }
    close();
    onLost(display);
}

void DesktopWindow::closedByUser()
{
    auto onClose = onClose_;
    close();
    if (onClose) {
        onClose();
        return;
    }
    Application::shared().terminate();
    RunLoop::main().stop();
}

// The SDL thread.

void DesktopWindow::Host::run(const Options& options, const std::shared_ptr<std::promise<std::string>>& opened)
{
    // Writing to a display that went away must fail as an I/O error, not end the process.
    sigset_t broken;
    sigemptyset(&broken);
    sigaddset(&broken, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken, nullptr);
    if (!openWindow(options)) {
        std::string reason = SDL_GetError();
        // This host goes with the failed window: Xlib's handler must no longer reach it.
        Host* hearing = this;
        displayHost.compare_exchange_strong(hearing, nullptr);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        opened->set_value(reason.empty() ? "SDL could not open a window" : reason);
        return;
    }
    opened->set_value({});
    SDL_Event event;
    while (!displayGone) {
        while (!displayGone && SDL_PollEvent(&event))
            handle(event);
        if (displayGone)
            break;
        const unsigned asked = takeRequests();
        if (asked & Stop)
            break;
        if (asked & ChangeTextInput)
            changeTextInput();
        if (asked & ShowFrame)
            present();
        // What these sent out is flushed, and what came in meanwhile taken, before sleeping.
        if (asked == 0)
            waitForWork();
    }
    // SDL would only meet the dead display's errors again: what it holds stays as it is until the
    // process ends.
    if (displayGone)
        return;
    if (texture)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // The video subsystem stays up until the process ends: quitting it unloads the display's
    // libraries, and the leak check could no longer tell their memory from the app's.
}

bool DesktopWindow::Host::openWindow(const Options& options)
{
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // SDL would turn them into a quit event that waits for some other event to be seen.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a Wayland display its probe only complains.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = SDL_GetError();
        SDL_SetError("no display: %s", reason.c_str());
        return false;
    }
    // SDL falls back on drivers that show nothing: a window no one sees is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        SDL_SetError("no display (DISPLAY and WAYLAND_DISPLAY are not set, or no display answers)");
        return false;
    }
    wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent == Uint32(-1) || wakeFd < 0)
        return false;
    // The first display's room less the panels and docks, and a frame around the window; a
    // display that does not tell its room gets the phone's own scale.
    SDL_Rect room{};
    if ((SDL_GetDisplayUsableBounds(0, &room) != 0 && SDL_GetDisplayBounds(0, &room) != 0) || room.w <= 0 || room.h <= 0)
        room = {0, 0, 0, 0};
    const double scale =
        options.scale > 0 ? options.scale
        : room.w > 0 ? Viewport::scaleToFit(screen, {std::max(0.0, room.w - kFrameWidth), std::max(0.0, room.h - kFrameHeight)})
                     : kUnknownRoomScale;
    const int width = int(std::lround(screen.width * scale));
    const int height = int(std::lround(screen.height * scale));
    placement = {scale, width, height, room.w, room.h};
    // Centred in the room; a window larger than it (as --scale may ask) keeps its top on the display.
    const int x = room.w > 0 ? room.x + std::max(0, (room.w - width) / 2) : int(SDL_WINDOWPOS_CENTERED);
    const int y = room.h > 0 ? room.y + std::max(0, (room.h - height) / 2) : int(SDL_WINDOWPOS_CENTERED);
    window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE);
    if (!window)
        return false;
    catchDisplayLoss();
    if (displayFd >= 0) {
        // On X the picture goes out as a shared-memory image: no GL library is loaded, whose clean-up
        // as the process ends would wait for the display's lock once the display went away.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer)
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate = mode.refresh_rate;
    SDL_StopTextInput();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::lock_guard lock(mutex);
    windowWidth = w;
    windowHeight = h;
    return true;
}

Viewport DesktopWindow::Host::viewport()
{
    return Viewport::fit(screen, windowWidth, windowHeight);
}

void DesktopWindow::Host::catchDisplayLoss()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    displayFd = ConnectionNumber(info.info.x11.display);
    displayName = DisplayString(info.info.x11.display);
    xDisplay = info.info.x11.display;
    xWindow = info.info.x11.window;
    displayHost = this;
    XSetIOErrorHandler(&Host::displayIOError);
    XSetIOErrorExitHandler(info.info.x11.display, &Host::displayIOErrorExit, nullptr);
}

void DesktopWindow::Host::lose(const std::string& display)
{
    if (!displayGone.exchange(true))
        toMain([display](DesktopWindow& w) { w.displayLost(display); });
}

// A button let go while the window was hidden never reached it, and SDL, still holding it down,
// would take the next press for one it has seen and drop it. The X server knows which buttons are
// down: SDL hears the release it missed.
void DesktopWindow::Host::settleButtons()
{
    if (!xDisplay || !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
        return;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(xDisplay, xWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) || (buttons & Button1Mask))
        return;
    XEvent release{};
    release.xbutton.type = ButtonRelease;
    release.xbutton.display = xDisplay;
    release.xbutton.window = xWindow;
    release.xbutton.root = root;
    release.xbutton.time = CurrentTime;
    release.xbutton.x = x;
    release.xbutton.y = y;
    release.xbutton.x_root = rootX;
    release.xbutton.y_root = rootY;
    release.xbutton.state = Button1Mask;
    release.xbutton.button = Button1;
    release.xbutton.same_screen = True;
    // To the window's own client, this one.
    XSendEvent(xDisplay, xWindow, False, 0, &release);
    XFlush(xDisplay);
}

void DesktopWindow::Host::request(HostRequest what)
{
    {
        std::lock_guard lock(mutex);
        requests |= what;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    if (displayFd < 0) {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    }
}

unsigned DesktopWindow::Host::takeRequests()
{
    uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
    std::lock_guard lock(mutex);
    return std::exchange(requests, 0u);
}

void DesktopWindow::Host::waitForWork()
{
    if (displayFd < 0) {
        SDL_WaitEvent(nullptr);
        return;
    }
    pollfd ready[2] = {{displayFd, POLLIN | POLLRDHUP, 0}, {wakeFd, POLLIN, 0}};
    // A display whose server ended is seen here first, before Xlib meets it on a read.
    if (::poll(ready, 2, -1) > 0 && (ready[0].revents & (POLLHUP | POLLRDHUP | POLLERR)))
        lose(displayName);
}

void DesktopWindow::Host::handle(const SDL_Event& event)
{
    auto pointAt = [this](int x, int y) {
        std::lock_guard lock(mutex);
        return viewport().pointAt(x, y);
    };
    if (event.type == wakeEvent)
        return;
    switch (event.type) {
    case SDL_QUIT:
        toMain([](DesktopWindow& w) { w.closedByUser(); });
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            toMain([](DesktopWindow& w) { w.closedByUser(); });
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            {
                std::lock_guard lock(mutex);
                windowWidth = w;
                windowHeight = h;
            }
            present();
            // A turn that draws again at the new size.
            toMain([](DesktopWindow&) {});
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present();
        } else if (event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            // The finger leaves a hidden screen: what it was doing is called off.
            if (pressed)
                toMain([](DesktopWindow& w) { w.pointerCancelled(); });
            pressed = false;
        } else if (event.window.event == SDL_WINDOWEVENT_SHOWN) {
            settleButtons();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            pressed = true;
            toMain([p = pointAt(event.button.x, event.button.y)](DesktopWindow& w) { w.pointerDown(p); });
        }
        break;
    case SDL_MOUSEMOTION:
        if (pressed)
            toMain([p = pointAt(event.motion.x, event.motion.y)](DesktopWindow& w) { w.pointerMoved(p); });
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && pressed) {
            pressed = false;
            toMain([p = pointAt(event.button.x, event.button.y)](DesktopWindow& w) { w.pointerUp(p); });
        }
        break;
    case SDL_MOUSEWHEEL: {
        const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Turned away from the user, the wheel shows what lies above.
        const Point delta{event.wheel.preciseX * flip * kWheelPoints, -event.wheel.preciseY * flip * kWheelPoints};
        toMain([p = pointAt(event.wheel.mouseX, event.wheel.mouseY), delta](DesktopWindow&) {
            if (auto window = Application::shared().keyWindow())
                ScrollWheel::turn(*window, p, delta);
        });
        break;
    }
    case SDL_TEXTINPUT:
        toMain([text = std::string(event.text.text)](DesktopWindow&) { HardwareKeyboard::type(text); });
        break;
    case SDL_KEYDOWN:
        key(event.key);
        break;
    default:
        break;
    }
}

void DesktopWindow::Host::key(const SDL_KeyboardEvent& event)
{
    switch (event.keysym.sym) {
    case SDLK_BACKSPACE:
        toMain([](DesktopWindow&) { HardwareKeyboard::deleteBackward(); });
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        toMain([](DesktopWindow&) { HardwareKeyboard::pressReturn(); });
        break;
    case SDLK_LEFT:
        toMain([](DesktopWindow&) { HardwareKeyboard::moveCaret(-1); });
        break;
    case SDLK_RIGHT:
        toMain([](DesktopWindow&) { HardwareKeyboard::moveCaret(+1); });
        break;
    case SDLK_v:
        if (event.keysym.mod & KMOD_CTRL) {
            // The desktop's clipboard comes in through the platform's pasteboard.
            char* clipboard = SDL_GetClipboardText();
            std::string text = clipboard ? clipboard : "";
            SDL_free(clipboard);
            toMain([text](DesktopWindow&) {
                if (!text.empty())
                    Pasteboard::general().setString(text);
                HardwareKeyboard::paste();
            });
        }
        break;
    default:
        break;
    }
}

void DesktopWindow::Host::changeTextInput()
{
    bool wanted = false;
    SDL_Rect rect{};
    {
        std::lock_guard lock(mutex);
        wanted = textInput;
        rect = textRect;
    }
    // Outside the lock, which the main loop takes to draw: these talk to the display.
    if (wanted) {
        SDL_StartTextInput();
        SDL_SetTextInputRect(&rect);
    } else {
        SDL_StopTextInput();
    }
}

void DesktopWindow::Host::present()
{
    std::shared_ptr<Image> picture;
    Viewport area;
    {
        std::lock_guard lock(mutex);
        picture = frame;
        area = viewport();
    }
    if (picture) {
        if (!texture || textureWidth != picture->pixelWidth() || textureHeight != picture->pixelHeight()) {
            if (texture)
                SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                        picture->pixelWidth(), picture->pixelHeight());
            textureWidth = picture->pixelWidth();
            textureHeight = picture->pixelHeight();
        }
        if (texture)
            SDL_UpdateTexture(texture, nullptr, picture->pixels().data(), picture->pixelWidth() * 4);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture) {
        const SDL_Rect target{int(area.area.x()), int(area.area.y()), int(area.area.width()), int(area.area.height())};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
}

} // namespace platform
