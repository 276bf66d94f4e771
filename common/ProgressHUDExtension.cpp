/*
 * Puts progress displays over a view, or over the key window when the view is null. Error and
 * success messages share showIconView and close by themselves after 0.7 seconds, while
 * showMessagToView returns its display still open, for the caller to hide.
 */
#include "common/ProgressHUDExtension.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

platform::View* hostOr(platform::View* view)
{
    if (view)
        return view;
    // With no key window this gives null, and both callers check the display they get back before
    // using it.
    auto window = platform::Application::shared().keyWindow();
    return window.get();
}

} // namespace

void ProgressHUDExtension::showIconView(const std::string& text, const std::string& icon, platform::View* view)
{
    auto hud = platform::ProgressHUD::showHUDAddedTo(hostOr(view), true);
    if (!hud)
        return;
    hud->setLabelText(text);
    hud->setCustomView(std::make_shared<platform::ImageView>(platform::Rect()));
    // The cast holds because the line above has just installed an ImageView as the custom view.
    std::static_pointer_cast<platform::ImageView>(hud->customView())->setImage(platform::Image::named(icon));
    hud->setMode(platform::ProgressHUDMode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hideAfterDelay(true, 0.7);
}

void ProgressHUDExtension::showErrorToView(const std::string& error, platform::View* view) { showIconView(error, "error.png", view); }

void ProgressHUDExtension::showSuccessToView(const std::string& success, platform::View* view)
{
    showIconView(success, "success.png", view);
}

std::shared_ptr<platform::ProgressHUD> ProgressHUDExtension::showMessagToView(const std::string& message, platform::View* view)
{
    auto hud = platform::ProgressHUD::showHUDAddedTo(hostOr(view), true);
    if (!hud)
        return nullptr;
    hud->setLabelText(message);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}
