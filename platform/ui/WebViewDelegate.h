#pragma once

#include <string>

namespace platform {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a screen hears from a web view. Every method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // NO keeps the page from loading.
    virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView& webView, const std::string& url,
                                                               WebViewNavigationType navigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void webViewDidFailLoadWithError(WebView& webView, const std::string& error) {}
};

} // namespace platform
