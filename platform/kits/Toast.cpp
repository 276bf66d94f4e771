/*
 * Shows one short text at a time over a view or the key window and takes it away after a delay.
 * show records the text, picks a host, removes the previous toast with its timer, then adds the
 * new one and schedules its removal. The state is shared by the whole process, and the queries
 * read it without changing it.
 */
#include "platform/kits/Toast.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform {

namespace {

struct ToastState {
    std::vector<std::string> history;
    // Weak because the host's view tree owns the toast; once removed there, it can go.
    std::weak_ptr<Toast> current;
    std::shared_ptr<Timer> hideTimer;
};

ToastState& state()
{
    static ToastState s;
    return s;
}

constexpr double horizontalPadding = 10;
constexpr double verticalPadding = 8;
// The toast's bottom edge sits this far above the bottom of its host.
constexpr double bottomOffset = 100;

} // namespace

Toast::Toast(const std::string& text)
{
    setText(text);
    setFont(Font::systemFont(15));
    setTextColor(Color::whiteColor());
    setBackgroundColor(Color::blackColor().withAlpha(0.7));
    setTextAlignment(TextAlignment::Center);
    setNumberOfLines(0);
    layer().cornerRadius = 5;
    setClipsToBounds(true);
}

void Toast::placeIn(const View& host)
{
    const Rect area = host.bounds();
    // Leaves 20 points free on each side of the box and 10 inside it: a host 320 wide gives the
    // text 260 before it wraps, and the box up to 280.
    const double maxTextWidth = std::max(0.0, area.width() - 40 - 2 * horizontalPadding);
    const Size text = TextMeasure::current().boundingSize(this->text(), font(), maxTextWidth);
    const double width = std::ceil(text.width) + 2 * horizontalPadding;
    const double height = std::ceil(text.height) + 2 * verticalPadding;
    setFrame(Rect(area.x() + (area.width() - width) / 2, area.y() + area.height() - bottomOffset - height, width, height));
}

void Toast::show(const std::string& text, View* on)
{
    auto& s = state();
    // Recorded before a host is looked for, so a text with nowhere to show is still in the
    // history.
    s.history.push_back(text);

    View* host = on && on->window() ? on : nullptr;
    // Held until the end of the call, since host may point to this window. A view that is off
    // screen serves as host only when there is no key window.
    std::shared_ptr<Window> keyWindow = Application::shared().keyWindow();
    if (!host)
        host = keyWindow ? keyWindow.get() : on;
    if (auto old = s.current.lock())
        old->removeFromSuperview();
    if (s.hideTimer)
        s.hideTimer->invalidate();
    if (!host)
        return;

    auto toast = std::make_shared<Toast>(text);
    toast->placeIn(*host);
    host->addSubview(toast);
    s.current = toast;
    // The waiting timer does not keep the toast alive, and does nothing if it is already gone.
    std::weak_ptr<Toast> weakToast = toast;
    s.hideTimer = RunLoop::main().performAfterDelay(duration, [weakToast] {
        if (auto shown = weakToast.lock())
            shown->removeFromSuperview();
    });
}

const std::vector<std::string>& Toast::history()
{
    return state().history;
}

std::shared_ptr<Toast> Toast::visibleToast()
{
    // Showing means on screen: a toast on a view that has left the window went with it.
    auto toast = state().current.lock();
    return toast && toast->window() ? toast : nullptr;
}

std::string Toast::visibleText()
{
    auto toast = visibleToast();
    return toast ? toast->text() : std::string();
}

void Toast::resetForTesting()
{
    auto& s = state();
    if (auto old = s.current.lock())
        old->removeFromSuperview();
    if (s.hideTimer)
        s.hideTimer->invalidate();
    s = ToastState{};
}

} // namespace platform
