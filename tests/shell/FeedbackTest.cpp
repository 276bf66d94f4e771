/*
 * Fills in and submits the feedback form against the test server, and checks what is sent, what is
 * refused on the phone and what becomes of the form. SetUp pushes the form over a plain screen, so
 * top(0) == below means it has closed and top(0) == screen that it is still open. Submitting goes
 * through the button found by its tag, and the outcome is read from toasts, HUDs, the stack and
 * the recorded requests. Answers arrive after the tap returns, so tests wait with runUntil before
 * they check them.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXFeedbackViewController.h"
#include "app/QXLogViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleCodes.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

class FeedbackTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        // Installed before launch(), so the replies are ready for whatever the app requests as it
        // starts.
        sampleserver::SampleCodes::install(server().server());
        launch();
        // The server has no session for this token. Tests that need their text accepted log in
        // with logInAs or set a reply of their own.
        logIn("tok");
        below = std::make_shared<QXLogViewController>();
        stack(0)->pushViewController(below, false);
        screen = std::make_shared<QXFeedbackViewController>();
        stack(0)->pushViewController(screen, false);
    }
    // Copies the matching requests in the order they were recorded, so back() is the latest one.
    // The list does not grow afterwards; call again to see newer requests.
    std::vector<SampleRequest> feedbackRequests()
    {
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests()) {
            if (request.path == "/wapi/ad/Feedback")
                found.push_back(request);
        }
        return found;
    }
    // Looks in the current screen, so it finds the new buttons after openFreshForm. The cast is
    // unchecked: pass only the tags of buttons in the navigation view.
    platform::Button& button(int tag)
    {
        return static_cast<platform::Button&>(*platform::finger::findViewWithTag(*screen->navView(), tag));
    }
    // The form closed and opened again, empty, over the same screen.
    void openFreshForm()
    {
        stack(0)->popToViewControllerAnimated(below, false);
        // The member has to be replaced along with the pushed form, because button() and the
        // checks reach the form through it.
        screen = std::make_shared<QXFeedbackViewController>();
        stack(0)->pushViewController(screen, false);
    }
    void submitAndWait()
    {
        platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
        // For submissions that leave the form open, where the stack cannot tell when the answer is
        // in. The wait ends as soon as no HUD is visible, so it relies on the tap having raised
        // one before it returns.
        ASSERT_TRUE(runUntil([] { return platform::ProgressHUD::visibleHUDs().empty(); }));
    }

    std::shared_ptr<QXLogViewController> below;
    std::shared_ptr<QXFeedbackViewController> screen;
};

TEST_F(FeedbackTest, CancelAndSubmitReplaceTheBackButton)
{
    EXPECT_EQ(platform::finger::textOf(*screen->textLabel()), "意见反馈");
    EXPECT_TRUE(screen->fhBut()->isHidden());
    EXPECT_EQ(button(QXFeedbackViewController::kCancelTag).currentTitle(), "取消");
    EXPECT_EQ(button(QXFeedbackViewController::kCancelTag).frame(), platform::Rect(0, 20, 60, 44));
    EXPECT_EQ(button(QXFeedbackViewController::kSubmitTag).currentTitle(), "提交");
    EXPECT_EQ(button(QXFeedbackViewController::kSubmitTag).frame(), platform::Rect(375 - 60, 20, 60, 44));
    // The buttons end at 20 + 44 = 64 and the box starts 10 below them. Its width is 375 - 30 =
    // 345, with 15 left free on each side.
    EXPECT_EQ(screen->textView()->superview()->frame(), platform::Rect(15, 74, 375 - 30, 200));
    EXPECT_EQ(screen->playLabel()->text(), "添加反馈...");
    EXPECT_FALSE(screen->playLabel()->isHidden());

    platform::finger::type(*screen->textView(), "draft");
    platform::finger::tap(button(QXFeedbackViewController::kCancelTag));
    EXPECT_EQ(top(0), below);
    // Lets time pass first, so that a request sent with a delay would be caught too.
    advance(1);
    EXPECT_TRUE(feedbackRequests().empty());
}

TEST_F(FeedbackTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    auto& text = *screen->textView();
    auto hidden = [&] { return screen->playLabel()->isHidden(); };
    platform::finger::type(text, "a");
    EXPECT_TRUE(hidden());
    platform::finger::deleteBackward(text);
    EXPECT_FALSE(hidden()) << "deleting the last character";

    // Two characters, so the first deletion leaves one and the placeholder must stay hidden: what
    // counts is the text that remains, not that something was deleted.
    platform::finger::type(text, "好的");
    platform::finger::deleteBackward(text);
    EXPECT_TRUE(hidden()) << "one character left";
    platform::finger::deleteBackward(text);
    EXPECT_FALSE(hidden());

    platform::finger::paste(text, "一段粘贴的意见");
    EXPECT_TRUE(hidden()) << "a paste into the empty field";
}

TEST_F(FeedbackTest, ALongPasteScrollsTheBoxToWhereTheTypingGoes)
{
    auto& text = *screen->textView();
    std::string pasted;
    // The sentence has 18 characters of three bytes, 54 in all, so the loop stops after 4,552
    // rounds at 245,808 bytes, the first multiple of 54 past 245,760.
    while (pasted.size() < 240 * 1024)
        pasted += "课程很好，希望多开几节太极拳入门课。";
    ASSERT_TRUE(platform::finger::paste(text, pasted));
    // No view is named here, so the box must still have the focus after the paste for the text to
    // end up in it.
    ASSERT_TRUE(platform::finger::typeOnKeyboard("谢谢"));
    EXPECT_EQ(text.text(), pasted + "谢谢");
    // The box shows its last lines, where the caret stands after what was typed.
    const platform::Rect caret = text.caretRect();
    const double top = text.contentOffset().y;
    // Content height less visible height is the furthest the box can scroll, so this means it
    // stands at its very end. The caret is measured in the same content coordinates, hence the
    // comparison with top and top plus the height.
    EXPECT_EQ(top, text.contentSize().height - text.bounds().height());
    EXPECT_GE(caret.minY(), top);
    EXPECT_LE(caret.maxY(), top + text.bounds().height());
    shot("feedback_long_paste");
}

TEST_F(FeedbackTest, AnEmptyTextIsRefusedWithoutARequest)
{
    platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
    // Compares the whole history, so a toast left over from launching or logging in would fail
    // this as well.
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"请填写意见内容！"});
    EXPECT_TRUE(platform::ProgressHUD::history().empty());
    advance(1);
    EXPECT_TRUE(feedbackRequests().empty());
    EXPECT_EQ(top(0), screen);
}

TEST_F(FeedbackTest, SendsTheTextWithTheTokenAndClosesWhenAccepted)
{
    // What goes out, whatever token the device holds: the server here takes any.
    server().server().setReply("GET", "/wapi/ad/Feedback", SampleReply::json(Json{{"errcode", 0}, {"message", "感谢您的反馈！"}}));
    // The equals sign in the token has to be escaped in the query, which gives the check on the
    // log below a distinct form to look for.
    logIn("t=k");
    // Left unescaped, the & would begin a new query pair and the # would end the query, so the
    // text would arrive cut short.
    const std::string content = "按钮太小 & 颜色#1\n第二行";
    platform::finger::type(*screen->textView(), content);
    ASSERT_TRUE(screen->textView()->isFirstResponder());
    platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));

    const auto sent = feedbackRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // Compares the full list of pairs, so an extra parameter or another order fails too.
    EXPECT_EQ(sent[0].queryPairs, (platform::QueryPairs{{"accessToken", "t=k"}, {"content", content}}));
    EXPECT_EQ(platform::Toast::visibleText(), "感谢您的反馈！");
    // The token goes out in the address, and this checks that its escaped form does not reach the
    // log with it.
    EXPECT_FALSE(platform::Log::capturedContains("t%3Dk"));
}

TEST_F(FeedbackTest, TheServerTakesItFromALoggedInUserOnly)
{
    const std::string content = "按钮太小";
    platform::finger::type(*screen->textView(), content);
    submitAndWait();
    EXPECT_EQ(platform::Toast::visibleText(), "请先登录！") << "tok is no session of the server";
    EXPECT_EQ(top(0), screen);

    // Changes the login while the form stays open. The second submit must send the new token with
    // the text already typed, so the form cannot keep the token it was opened with.
    const std::string token = logInAs(SampleUser::Person);
    platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    // The refused request is in the list as well, so the accepted one is the last.
    EXPECT_EQ(feedbackRequests().back().queryValue("accessToken"), token);
    EXPECT_EQ(platform::Toast::visibleText(), "感谢您的反馈！");
}

TEST_F(FeedbackTest, ARefusalOrAFailedConnectionKeepsTheFormAndItsText)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    } cases[] = {
        {SampleReply::json(Json{{"errcode", 5}, {"message", "提交太频繁"}}), "提交太频繁"},
        {SampleReply::text("", 200), "访问出错，或者没有网络!"},
    };
    // Typed once for both cases: the second submit depends on the first refusal having kept the
    // text.
    platform::finger::type(*screen->textView(), "意见");
    for (const auto& c : cases) {
        server().server().setReply("GET", "/wapi/ad/Feedback", c.reply);
        submitAndWait();
        EXPECT_EQ(platform::Toast::visibleText(), c.toast);
        EXPECT_EQ(top(0), screen);
        EXPECT_EQ(screen->textView()->text(), "意见");
    }
}

// The text goes in the GET's query, where a character escapes to as many as nine bytes: a text
// past the limit is refused on the phone, the limit named and the text kept, and never makes an
// address the server refuses (which read as no network) nor a line of that size in the log.
TEST_F(FeedbackTest, ATextTooLongForTheAddressIsRefusedBeforeSendingAndKept)
{
    logInAs(SampleUser::Person);
    std::string pasted;
    while (pasted.size() < 240 * 1024)
        pasted += "课程很好，希望多开几节太极拳入门课。";
    // Every character of it is three bytes: so many bytes are a third as many characters.
    const auto chinese = [&](size_t characters) { return pasted.substr(0, characters * 3); };
    std::string emoji;
    // The loop includes its upper bound. With the limit of 500 named in the toast it adds 251
    // emoji, counted as 502; one fewer would be exactly 500 and pass.
    for (int i = 0; i <= QXFeedbackViewController::kMostCharacters / 2; ++i)
        emoji += "🥋";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one past the limit", std::string(QXFeedbackViewController::kMostCharacters, 'a') + "的"},
        {"1,200 Chinese characters", chinese(1200)},
        {"emoji, each two of the limit's characters", emoji},
        {"a 240 KB paste", pasted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openFreshForm();
        // The history runs on through all the cases, so each one compares with the count before
        // its own tap.
        const size_t toasts = platform::Toast::history().size();
        ASSERT_TRUE(platform::finger::paste(*screen->textView(), c.text));
        platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
        // Gives anything still pending the chance to show before the checks that nothing was sent.
        settle();
        EXPECT_EQ(platform::Toast::history().size(), toasts + 1);
        EXPECT_EQ(platform::Toast::visibleText(), "意见内容最多500字！");
        EXPECT_TRUE(platform::ProgressHUD::history().empty()) << "nothing was sent";
        EXPECT_TRUE(feedbackRequests().empty());
        EXPECT_EQ(top(0), screen);
        EXPECT_EQ(screen->textView()->text(), c.text);
        EXPECT_FALSE(platform::Log::capturedContains("/wapi/ad/Feedback"));
    }
    shot("feedback_too_long");

    // At the limit it goes, and the server takes it.
    openFreshForm();
    // 500 of these characters are 1,500 bytes, and 4,500 once escaped, yet they pass: the limit
    // counts characters, not bytes.
    ASSERT_TRUE(platform::finger::paste(*screen->textView(), chinese(QXFeedbackViewController::kMostCharacters)));
    platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    // One request in the whole test, so none of the refused texts went out late either.
    ASSERT_EQ(feedbackRequests().size(), 1u);
    EXPECT_EQ(feedbackRequests()[0].queryValue("content"), chinese(QXFeedbackViewController::kMostCharacters));
    EXPECT_EQ(platform::Toast::visibleText(), "感谢您的反馈！");
}

TEST_F(FeedbackTest, ASecondSubmitWhileTheFirstIsOutSendsNothing)
{
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "ok"}});
    // The server keeps the answer back until releaseHeld(), so the first request is certain to be
    // still open at the second submit.
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/ad/Feedback", held);
    platform::finger::type(*screen->textView(), "意见");
    platform::finger::tap(button(QXFeedbackViewController::kSubmitTag));
    ASSERT_TRUE(runUntil([&] { return feedbackRequests().size() == 1; }));
    // Calls the handler directly, so the second submit reaches the form even if something covers
    // the button, and the form itself has to turn it down.
    screen->onClick(button(QXFeedbackViewController::kSubmitTag));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) == below; }));
    EXPECT_EQ(feedbackRequests().size(), 1u);
}

} // namespace
