#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/WebView.h"

#include <memory>

// The product's shop page on an online marketplace; its address is the "mall_url" setting.
class QXVLMallViewController : public QXLogViewController, public platform::WebViewDelegate {
public:
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

private:
    std::shared_ptr<platform::WebView> webView_;
};
