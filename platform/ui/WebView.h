#pragma once

#include "platform/foundation/URLRequest.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace platform {

// A web page on screen. Pages are not fetched or drawn: the view records what it was asked to
// load and what it shows. Only well-formed http and https URLs load; any other text (another
// scheme, no host, a bad port, unescaped spaces or non-ASCII text, empty) leaves an empty page,
// with nothing loaded and no delegate call.
// A load asks should-start, tells did-start at once and did-finish on the next turn of the main
// loop (or did-fail, when the test side fails it first).
class WebView : public View {
public:
    explicit WebView(Rect frame = {});

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const std::string& url);
    void loadRequest(const URLRequest& request) { loadRequest(request.url); }
    // Markup shown as it is; the base URL is kept.
    void loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();

    // The last URL asked for, loadable or not.
    const std::string& requestedURL() const { return requestedURL_; }
    // The page on show; empty for an empty page or markup.
    const std::string& loadedURL() const { return loadedURL_; }
    const std::string& loadedHTML() const { return html_; }
    bool isLoading() const { return loading_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    // The page's scroller, for the bounce and indicator settings screens make.
    std::shared_ptr<ScrollView> scrollView();

    // Whether a text is a URL this view loads.
    static bool isLoadableURL(const std::string& url);

    // The network's side, for tests: the load in progress fails with the error text.
    void failLoadWithError(const std::string& error);

    std::string typeName() const override { return "WebView"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    void finishLoad(unsigned long generation);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::string requestedURL_;
    std::string loadedURL_;
    std::string html_;
    std::string baseURL_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned long generation_ = 0;
    std::shared_ptr<ScrollView> scrollView_;
};

} // namespace platform
