/*
 * Checks URLs and plays out a page load as state changes and delegate calls, with the finish
 * posted to the main run loop. A load passes the URL check, then the delegate's should-start, and
 * only then sets loading_. Starting a load or showing markup raises generation_, and a posted
 * finish carries the number current when it was queued, so one left over from an earlier load does
 * nothing. Stopping or failing clears loading_, which silences the pending finish too.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Describe.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

WebView::WebView(Rect frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

bool WebView::isLoadableURL(const std::string& url)
{
    const auto separator = url.find("://");
    if (separator == std::string::npos)
        return false;
    const std::string scheme = lowercase(url.substr(0, separator));
    if (scheme != "http" && scheme != "https")
        return false;
    // What a URL cannot hold unescaped (spaces, controls, non-ASCII text) makes it no URL at all,
    // as the platform's URL parser answers.
    for (unsigned char c : url) {
        // Bytes are read as unsigned, so every byte of a multi-byte UTF-8 character is 0x80 or
        // more and fails here.
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    // The authority runs to the first "/", "?" or "#"; past any user info it needs a host.
    const std::string rest = url.substr(separator + 3);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    std::string port;
    // A bracketed IPv6 host holds colons of its own, so it is cut at the bracket: "[::1]:8080"
    // gives "[::1]" and ":8080".
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos)
            return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty() && port.front() != ':')
            return false;
    } else if (auto colon = host.find(':'); colon != std::string::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (!port.empty())
        port.erase(0, 1);
    const bool numericPort = std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    return !host.empty() && host != "[]" && numericPort;
}

void WebView::loadRequest(const std::string& url)
{
    // Keeps the view alive through the delegate calls below, which may drop the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    requestedURL_ = url;
    ++generation_;
    loading_ = false;
    if (!isLoadableURL(url)) {
        loadedURL_.clear();
        html_.clear();
        return;
    }
    // A refusal leaves the earlier page's loadedURL_ and html_ in place, though a load still
    // pending for it no longer finishes.
    if (auto d = delegate(); d && !d->webViewShouldStartLoadWithRequestNavigationType(*this, url, WebViewNavigationType::Other))
        return;
    loadedURL_ = url;
    html_.clear();
    loading_ = true;
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    // The queued finish holds the view weakly, so waiting in the run loop does not prolong its
    // life.
    std::weak_ptr<View> weakSelf = weak_from_this();
    const unsigned long generation = generation_;
    RunLoop::main().post([weakSelf, generation] {
        if (auto self = std::static_pointer_cast<WebView>(weakSelf.lock()))
            self->finishLoad(generation);
    });
}

void WebView::finishLoad(unsigned long generation)
{
    // A newer load, a stop or a failure has taken over.
    if (generation != generation_ || !loading_)
        return;
    loading_ = false;
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL)
{
    ++generation_;
    loading_ = false;
    requestedURL_ = baseURL;
    loadedURL_.clear();
    html_ = html;
    baseURL_ = baseURL;
}

void WebView::reload()
{
    // Empty for markup and for an empty page, so reload does nothing there.
    if (!loadedURL_.empty())
        loadRequest(loadedURL_);
}

void WebView::stopLoading()
{
    loading_ = false;
}

void WebView::failLoadWithError(const std::string& error)
{
    if (!loading_)
        return;
    auto keep = weak_from_this().lock();
    // Cleared before the delegate hears, so it sees isLoading() false; loadedURL_ stays, so a
    // reload can try again.
    loading_ = false;
    if (auto d = delegate())
        d->webViewDidFailLoadWithError(*this, error);
}

std::shared_ptr<ScrollView> WebView::scrollView()
{
    if (!scrollView_) {
        scrollView_ = std::make_shared<ScrollView>(bounds());
        scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(scrollView_);
    }
    return scrollView_;
}

void WebView::describe(std::vector<std::string>& properties) const
{
    if (!loadedURL_.empty())
        properties.push_back("url=" + describe::quoted(loadedURL_));
    else if (!html_.empty())
        properties.push_back("html");
    else
        properties.push_back("empty");
    if (loading_)
        properties.push_back("loading");
}

} // namespace platform
