/*
 * Follows a web view's loads through a delegate that writes down each callback in order. A request
 * is checked, put to the delegate and started within the call, while its finish waits for the main
 * run loop. Tests therefore look at the state before and after draining the loop. The fixture
 * resets that shared loop around each test, so no load carries over into the next.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class JournalingWebDelegate : public WebViewDelegate {
public:
    bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& url, WebViewNavigationType) override
    {
        journal.push_back("shouldStart " + url);
        // The question is written down before it is answered, so a refused request still leaves
        // its shouldStart entry.
        return allows;
    }
    void webViewDidStartLoad(WebView&) override { journal.push_back("didStart"); }
    void webViewDidFinishLoad(WebView& w) override { journal.push_back("didFinish " + w.loadedURL()); }
    void webViewDidFailLoadWithError(WebView&, const std::string& error) override { journal.push_back("didFail " + error); }
    std::vector<std::string> journal;
    bool allows = true;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        web->setDelegate(delegate);
    }
    void TearDown() override { RunLoop::main().reset(); }

    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 64, 375, 603));
    std::shared_ptr<JournalingWebDelegate> delegate = std::make_shared<JournalingWebDelegate>();
};

TEST_F(WebViewTest, OnlyWellFormedHttpAndHttpsURLsLoad)
{
    struct Case {
        const char* url;
        bool loads;
    };
    // Schemes match in either case, and an IPv6 host may stand in brackets. A user or a port does
    // not make up for a missing host, a port must be a number, and spaces or non-ASCII characters
    // are refused unescaped. Other schemes fail even where the URL is well formed.
    const Case cases[] = {
        {"https://mall.example.com/index.html", true},
        {"http://127.0.0.1:8080/wapi/agreement?type=1", true},
        {"HTTPS://Example.com", true},
        {"http://[::1]:80/", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"tel:10086", false},
        {"ftp://example.com/a", false},
        {"http://", false},
        {"http:///path", false},
        {"https://user@:443/", false},
        {"http://example.com:port/", false},
        {"http://example.com/a b", false},
        {"http://example.com/课程", false},
        {"www.example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A page is loaded first so that a refused URL has to clear it; on a fresh view loadedURL
        // would be empty anyway. Draining lets that load finish before the journal is cleared, so
        // what is written afterwards belongs to the case.
        web->loadRequest("https://previous.example.com/");
        RunLoop::main().drain();
        delegate->journal.clear();
        web->loadRequest(c.url);
        // What was asked for is kept even when it is refused.
        EXPECT_EQ(web->requestedURL(), c.url);
        EXPECT_EQ(web->loadedURL(), c.loads ? c.url : "");
        // The loop has not turned since the request, so an accepted load is still under way.
        EXPECT_EQ(web->isLoading(), c.loads);
        // A URL that fails the check never reaches the delegate, not even as a shouldStart.
        EXPECT_EQ(delegate->journal.empty(), !c.loads);
    }
}

TEST_F(WebViewTest, ALoadStartsAtOnceAndFinishesOnTheNextTurnOfTheLoop)
{
    URLRequest request;
    request.url = "https://mall.example.com/";
    web->loadRequest(request);
    // The exact journal before the drain proves that the finish is not reported from inside
    // loadRequest.
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"shouldStart https://mall.example.com/", "didStart"}));
    RunLoop::main().drain();
    EXPECT_EQ(delegate->journal.back(), "didFinish https://mall.example.com/");
    EXPECT_FALSE(web->isLoading());

    // A newer request replaces one in flight: only the newer finishes.
    delegate->journal.clear();
    web->loadRequest("https://a.example.com/");
    web->loadRequest("https://b.example.com/");
    RunLoop::main().drain();
    EXPECT_EQ(std::count(delegate->journal.begin(), delegate->journal.end(), "didFinish https://b.example.com/"), 1);
    EXPECT_EQ(std::count(delegate->journal.begin(), delegate->journal.end(), "didFinish https://a.example.com/"), 0);

    // A failure ends the load instead.
    delegate->journal.clear();
    web->loadRequest("https://down.example.com/");
    web->failLoadWithError("could not connect");
    // Draining after the failure gives the pending finish its chance to run; had it survived,
    // didFinish would be the last entry.
    RunLoop::main().drain();
    EXPECT_EQ(delegate->journal.back(), "didFail could not connect");
}

TEST_F(WebViewTest, ARefusedRequestLoadsNothing)
{
    delegate->allows = false;
    web->loadRequest("https://mall.example.com/");
    EXPECT_EQ(web->requestedURL(), "https://mall.example.com/");
    EXPECT_EQ(web->loadedURL(), "");
    // Shows that the refusal left nothing queued: the journal still holds only the question, with
    // no start, finish or failure.
    RunLoop::main().drain();
    EXPECT_EQ(delegate->journal, (std::vector<std::string>{"shouldStart https://mall.example.com/"}));
}

TEST_F(WebViewTest, TheDumpShowsThePageOnShow)
{
    EXPECT_EQ(dumpViewTree(*web), "WebView (0,64,375,603) bg=FFFFFF empty\n");
    web->loadRequest("https://mall.example.com/");
    RunLoop::main().drain();
    EXPECT_EQ(dumpViewTree(*web), "WebView (0,64,375,603) bg=FFFFFF url=\"https://mall.example.com/\"\n");
    // Has no scheme, so it is refused, and the dump must fall back to empty at once instead of
    // still naming the page shown before.
    web->loadRequest("mall");
    EXPECT_EQ(dumpViewTree(*web), "WebView (0,64,375,603) bg=FFFFFF empty\n");
}

} // namespace
