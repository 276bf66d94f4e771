/*
 * Shows the shop page in a web view made for the "mall_url" setting, with this screen as its
 * delegate, and pops the screen when the button tagged 1 is tapped.
 */
#include "app/QXVLMallViewController.h"

#include "common/QXWebViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"

void QXVLMallViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("Vellin者商城");
    webView_ = QXWebViewController::makeWebView(std::dynamic_pointer_cast<platform::WebViewDelegate>(shared_from_this()),
                                                platform::Settings::get("mall_url"));
    view()->addSubview(webView_);
}

void QXVLMallViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
