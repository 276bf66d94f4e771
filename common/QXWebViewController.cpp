/*
 * Shows one web address under a title and leaves the navigation stack when the button with tag 1
 * is pressed. Title and address have to be set before the view loads, because viewDidLoad reads
 * them once.
 */
#include "common/QXWebViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<platform::WebView> QXWebViewController::makeWebView(const std::shared_ptr<platform::WebViewDelegate>& delegate,
                                                                    const std::string& url)
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // The height shrinks by the same 64 points the top moves down, so the page ends at the
    // screen's bottom: 568 points leave 504.
    auto webView = std::make_shared<platform::WebView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    webView->setDelegate(delegate);
    webView->setBackgroundColor(platform::Color::white(1, 0.9));
    // Addresses come from server data: the web view opens only http and https pages.
    webView->loadRequest(url);
    return webView;
}

void QXWebViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    webView_ = makeWebView(std::dynamic_pointer_cast<platform::WebViewDelegate>(shared_from_this()), url_);
    view()->addSubview(webView_);
}

void QXWebViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
