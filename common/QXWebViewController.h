#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

// A titled web page below the header: the user agreement, home-page ads, personal news.
class QXWebViewController : public QXLogViewController, public platform::WebViewDelegate {
public:
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string title) { titStr_ = std::move(title); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    // The web view both web screens show: below the header, white at 0.9, loading the address.
    static std::shared_ptr<platform::WebView> makeWebView(const std::shared_ptr<platform::WebViewDelegate>& delegate,
                                                          const std::string& url);

private:
    std::string titStr_;
    std::string url_;
    std::shared_ptr<platform::WebView> webView_;
};
