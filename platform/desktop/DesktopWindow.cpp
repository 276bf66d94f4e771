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

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// What the main loop asks of the SDL thread, as the code of its own event type.
enum HostRequest : Sint32 { ShowFrame = 1, ChangeTextInput = 2, Stop = 3 };

// A notch of the wheel moves the content this far.
constexpr double kWheelPoints = 40;
// How long a window may take to open before it counts as failed.
constexpr double kOpenSeconds = 10;

} // namespace

// The SDL side: the window, its renderer and the picture shown, on a thread of their own.
struct DesktopWindow::Host {
    std::thread thread;
    std::weak_ptr<DesktopWindow> owner;
    Uint32 requestEvent = 0;
    double refreshRate = 60;
    Size screen;

    // Shared with the main loop.
    std::mutex mutex;
    std::shared_ptr<Image> frame;
    int windowWidth = 0;
    int windowHeight = 0;
    bool textInput = false;
    SDL_Rect textRect{};

    // The SDL thread's own.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool pressed = false;

    void run(const Options& options, const std::shared_ptr<std::promise<std::string>>& opened);
    bool openWindow(const Options& options);
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    void present();
    void request(HostRequest what);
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
    std::weak_ptr<DesktopWindow> weak = window;
    RunLoop::main().setTurnObserver([weak] {
        if (auto self = weak.lock())
            self->turnEnded();
    });
    window->drawFrame();
    return window;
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
    if (host_ && host_->thread.joinable()) {
        host_->request(Stop);
        host_->thread.join();
    }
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

void DesktopWindow::pointerUp(Point point)
{
    auto touch = std::move(touch_);
    if (touch)
        touch->end(point);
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
    if (!openWindow(options)) {
        std::string reason = SDL_GetError();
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
    for (;;) {
        if (!SDL_WaitEvent(&event))
            continue;
        if (event.type == requestEvent && event.user.code == Stop)
            break;
        handle(event);
    }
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
    requestEvent = SDL_RegisterEvents(1);
    if (requestEvent == Uint32(-1))
        return false;
    const int width = int(std::lround(screen.width * options.scale));
    const int height = int(std::lround(screen.height * options.scale));
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE);
    if (!window)
        return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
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

void DesktopWindow::Host::request(HostRequest what)
{
    SDL_Event event{};
    event.type = requestEvent;
    event.user.code = what;
    SDL_PushEvent(&event);
}

void DesktopWindow::Host::handle(const SDL_Event& event)
{
    auto pointAt = [this](int x, int y) {
        std::lock_guard lock(mutex);
        return viewport().pointAt(x, y);
    };
    if (event.type == requestEvent) {
        if (event.user.code == ShowFrame) {
            present();
        } else if (event.user.code == ChangeTextInput) {
            std::lock_guard lock(mutex);
            if (textInput) {
                SDL_StartTextInput();
                SDL_SetTextInputRect(&textRect);
            } else {
                SDL_StopTextInput();
            }
        }
        return;
    }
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
