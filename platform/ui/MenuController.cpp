/*
 * Builds the menu's views anew at each show and drops them at hide. Items and target have to be
 * set beforehand; show turns the target rectangle into window coordinates, lines up one button per
 * item in the bar, and puts the bar on a backdrop as large as the window. backdrop_ and bar_ are
 * set and cleared together, and taking the backdrop out of the window takes the bar along.
 */
#include "platform/ui/MenuController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kBarHeight = 36;
constexpr double kArrowGap = 6;
constexpr double kItemPadding = 12;

} // namespace

MenuController& MenuController::sharedMenuController()
{
    static MenuController menu;
    return menu;
}

void MenuController::resetForTesting()
{
    auto& menu = sharedMenuController();
    menu.hide();
    menu.items_.clear();
    menu.targetView_.reset();
    menu.targetRect_ = {};
}

void MenuController::setTargetRectInView(Rect rect, View& view)
{
    targetRect_ = rect;
    // Held weakly, so the menu does not keep the view alive; if it is gone by then, show puts
    // nothing up.
    targetView_ = view.weak_from_this();
}

void MenuController::setMenuVisibleAnimated(bool visible, bool)
{
    if (visible)
        show();
    else
        hide();
}

void MenuController::show()
{
    // Clearing first keeps a second show from stacking backdrops, and leaves no old menu up when
    // the checks below fail.
    hide();
    auto target = targetView_.lock();
    Window* window = target ? target->window() : nullptr;
    if (!window || items_.empty())
        return;
    const Rect bounds = window->bounds();
    const Rect aim = target->convertRectToView(targetRect_, window);

    backdrop_ = std::make_shared<View>(bounds);
    backdrop_->setBackgroundColor(Color::clear());
    auto dismiss = std::make_shared<TapGestureRecognizer>();
    dismiss->addTarget(this, [](GestureRecognizer&) { sharedMenuController().hide(); });
    backdrop_->addGestureRecognizer(dismiss);

    bar_ = std::make_shared<View>();
    bar_->setBackgroundColor(Color::rgb255(34, 34, 34));
    bar_->layer().cornerRadius = 6;
    bar_->setClipsToBounds(true);
    double x = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(items_[i].title);
        button->setTitleColor(Color::whiteColor());
        button->titleLabel()->setFont(Font::systemFont(14));
        // A title 30 points wide gives a button of 54, with 12 on each side.
        const double width = button->titleLabel()->sizeThatFits({bounds.width(), kBarHeight}).width + 2 * kItemPadding;
        button->setFrame(Rect(x, 0, width, kBarHeight));
        button->addTarget(this, [i](Control&) {
            auto& menu = sharedMenuController();
            // The action is looked up at the tap, by index, so the list may have been replaced or
            // shortened since the menu was built.
            auto action = i < menu.items_.size() ? menu.items_[i].action : nullptr;
            // Hiding comes before the action, so a menu that the action itself shows stays up.
            menu.hide();
            if (action)
                action();
        }, TouchUpInside);
        bar_->addSubview(button);
        x += width;
    }
    // Above the target where it fits under the status bar, else under it; within the window.
    double y = aim.y() - kArrowGap - kBarHeight;
    // A target at y 70 puts the bar at 28; one at y 50 would put it at 8, so with a height of 40
    // the bar goes under it, at 96.
    if (y < 20)
        y = std::min(aim.y() + aim.height() + kArrowGap, bounds.height() - kBarHeight);
    // In a 320-point window a bar of 108 centred on 300 would start at 246 and is held at 212. The
    // inner max keeps the upper limit from falling below 0, which std::clamp requires; a bar wider
    // than the window starts at 0.
    const double left = std::clamp(aim.x() + aim.width() / 2 - x / 2, 0.0, std::max(0.0, bounds.width() - x));
    bar_->setFrame(Rect(left, y, x, kBarHeight));
    backdrop_->addSubview(bar_);
    window->addSubview(backdrop_);
}

void MenuController::hide()
{
    if (backdrop_)
        backdrop_->removeFromSuperview();
    backdrop_.reset();
    bar_.reset();
}

} // namespace platform
