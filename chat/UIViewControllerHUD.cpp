/*
 * Shows progress overlays that belong to a screen, and brief hints and alerts that belong to none.
 * The overlays are found through one static map from screen to overlay: showHudInViewHint stores
 * an entry and hideHud looks it up again. Hints go to the app's window and end by a timer, so they
 * need no entry.
 */
#include "chat/UIViewControllerHUD.h"

#include "app/AppDelegate.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace {

constexpr double kHintSeconds = 2;

// The overlay each screen keeps, dropped with the screen.
std::map<const platform::ViewController*, std::pair<std::weak_ptr<const platform::ViewController>, std::shared_ptr<platform::ProgressHUD>>>&
keptHUDs()
{
    // The key is a bare address, which a later screen may get again; the weak pointer beside it
    // tells whether the screen that made the entry still lives.
    static std::map<const platform::ViewController*,
                    std::pair<std::weak_ptr<const platform::ViewController>, std::shared_ptr<platform::ProgressHUD>>>
        huds;
    // Swept on each access, before any lookup, so a new screen at an old address does not inherit
    // an overlay. A controller not owned by a shared_ptr has an empty weak pointer, and its entry
    // is dropped at the next access.
    std::erase_if(huds, [](const auto& entry) { return entry.second.first.expired(); });
    return huds;
}

} // namespace

std::shared_ptr<platform::ProgressHUD> UIViewControllerHUD::HUD(const platform::ViewController& controller)
{
    auto& huds = keptHUDs();
    auto found = huds.find(&controller);
    return found == huds.end() ? nullptr : found->second.second;
}

void UIViewControllerHUD::setHUD(const platform::ViewController& controller, std::shared_ptr<platform::ProgressHUD> hud)
{
    keptHUDs()[&controller] = {controller.weak_from_this(), std::move(hud)};
}

void UIViewControllerHUD::showHudInViewHint(platform::ViewController& controller, platform::View& view, const std::string& hint)
{
    // An overlay left showing under a new one would stay for good: nothing could hide it.
    if (auto previous = HUD(controller))
        previous->hide(true);
    auto hud = platform::ProgressHUD::initWithView(view);
    hud->setLabelText(hint);
    view.addSubview(hud);
    hud->show(true);
    setHUD(controller, hud);
}

void UIViewControllerHUD::hideHud(platform::ViewController& controller)
{
    // The entry stays in the map after hiding, so HUD goes on returning this overlay until another
    // replaces it or the screen is gone.
    if (auto hud = HUD(controller))
        hud->hide(true);
}

void UIViewControllerHUD::showHint(const std::string& hint) { showHintYOffset(hint, 0); }

void UIViewControllerHUD::showHintYOffset(const std::string& hint, double yOffset)
{
    auto delegate = AppDelegate::sharedAppDelegate();
    auto window = delegate ? delegate->window() : nullptr;
    // Without an app delegate or a window the hint is dropped silently.
    if (!window)
        return;
    auto hud = platform::ProgressHUD::showHUDAddedTo(window.get(), true);
    hud->setUserInteractionEnabled(false);
    hud->setMode(platform::ProgressHUDMode::Text);
    hud->setLabelText(hint);
    hud->setMargin(10);
    // The caller's offset is added to a base that depends on the screen height: an offset of -20
    // gives 180 on a screen 568 high and 130 on others.
    hud->setYOffset((platform::Screen::main().bounds().height() == 568 ? 200 : 150) + yOffset);
    // Nothing here keeps this overlay for later, so it has to leave the window by itself once
    // hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hideAfterDelay(true, kHintSeconds);
}

void ShowOkAlert(const std::string& message)
{
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("", message, {}, "OK", {});
    alert->show();
}
