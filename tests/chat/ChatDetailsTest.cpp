/*
 * Drives a chat's details screen by finger, covering the report of a user and the clearing of the
 * history. Each test opens the details over the chat and taps what it finds by its visible text.
 * It then looks at the toast, at which screen is on top, and at what the server was asked or the
 * message store still holds.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "chat/QXMsgDetViewController.h"
#include "common/QXChoose.h"
#include "net/QXReply.h"

#include "tests/support/SampleServerHarness.h"
#include "tools/sampleserver/SampleMessages.h"

namespace {

using sampleserver::SampleReply;

constexpr const char* kReportPath = "/wapi/message/reportUser";

// The chat with 李师傅 and, over it, its details as the header's icon opens them.
class ChatDetailsTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        sampleserver::installSampleMessages(server().server());
    }
    // Gives null when some other screen is on top after the tap, so the cast doubles as the check
    // that the details opened.
    std::shared_ptr<QXMsgDetViewController> openDetails()
    {
        open();
        platform::finger::tap(*chat->navView()->viewWithTag(ChatViewController::kDetailsTag));
        settle();
        return std::dynamic_pointer_cast<QXMsgDetViewController>(top(0));
    }
    // Only text a finger could reach counts, so a label that is covered or off the screen fails
    // the test here instead of being tapped.
    void tapText(const std::string& text)
    {
        auto view = platform::finger::findViewWithText(*delegate->window(), text, platform::finger::Search::Reachable);
        ASSERT_TRUE(view) << text;
        platform::finger::tap(*view);
    }
};

TEST_F(ChatDetailsTest, TheReportSaysWhatTheServerAnsweredAndGoesBackOnlyWhenTaken)
{
    struct Case {
        const char* what;
        std::optional<SampleReply> reply; // none: the sample server's own answer
        std::string toast;
        bool back;
    };
    // The order matters. The first two rows use the sample server's own answers, and the second is
    // refused only because the first was taken. Set replies come last, since they stand in for
    // those answers.
    const std::vector<Case> cases = {
        {"taken", std::nullopt, "举报成功，我们会尽快处理", true},
        {"a second report of the same user", std::nullopt, "您已举报过该用户", false},
        {"refused", SampleReply::answer(3, "举报太频繁"), "举报太频繁", false},
        {"garbled", SampleReply::text("<html>502</html>", 200, "text/html"), QXReply::kFailureMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A report that is not taken leaves the details open, so each case starts again from the
        // root.
        stack(0)->popToRootViewControllerAnimated(false);
        if (c.reply)
            server().server().setReply("GET", kReportPath, *c.reply);
        // Emptied for each case, so that the count of one below covers this case's report alone.
        server().server().clearLog();
        auto details = openDetails();
        ASSERT_TRUE(details);
        EXPECT_TRUE(platform::finger::findViewWithText(*delegate->window(), "聊天详情", platform::finger::Search::Reachable));
        tapText("举报");
        ASSERT_TRUE(runUntil([&] { return lastToast() == c.toast; })) << lastToast();
        settle();
        EXPECT_EQ(top(0) == chat, c.back);
        EXPECT_EQ(top(0) == details, !c.back);
        const auto sent = server().server().requestsTo(kReportPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].queryValue("userId"), kPartner);
        EXPECT_EQ(sent[0].queryValue("accessToken"), defaults().stringForKey("accessToken"));
        // Without this, two empty tokens would pass as equal in the check above.
        EXPECT_FALSE(sent[0].queryValue("accessToken").empty());
    }
}

TEST_F(ChatDetailsTest, ASecondReportWhileTheFirstIsOutSendsNothing)
{
    // The server holds this answer until it is released, which keeps the first report out while
    // the second tap lands.
    server().server().setReply("GET", kReportPath, heldReply(platform::Json{{"errcode", 0}, {"message", "举报成功"}}));
    auto details = openDetails();
    tapText("举报");
    tapText("举报");
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) == chat; }));
    // Counted after the answer has come and the screen has gone back, so a second report sent late
    // would be seen as well.
    EXPECT_EQ(server().server().requestsTo(kReportPath).size(), 1u);
    EXPECT_EQ(lastToast(), "举报成功");
}

TEST_F(ChatDetailsTest, ClearingAsksFirstAndOnlyConfirmedEmptiesTheHistory)
{
    struct Case {
        const char* answer;
        bool cleared;
    };
    // Cancelling comes first because it must leave the message that the confirmed case then
    // clears.
    const Case cases[] = {{"取消", false}, {"确定", true}};
    receive("旧消息");
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        stack(0)->popToRootViewControllerAnimated(false);
        auto details = openDetails();
        ASSERT_TRUE(details);
        tapText("清空聊天记录");
        ASSERT_TRUE(QXChoose::current());
        tapText(c.answer);
        settle();
        EXPECT_EQ(top(0) == chat, c.cleared) << "confirmed, the screen goes back to the chat";
        // A null latest message means the conversation in the store is empty, not just the list on
        // the screen.
        EXPECT_EQ(client().conversationForChatter(kPartner, platform::ChatType::Chat)->latestMessage() == nullptr, c.cleared);
        if (!c.cleared) {
            EXPECT_EQ(top(0), details);
            // Cancelling leaves the details on top, so they are popped by hand to let the chat
            // show its rows again.
            stack(0)->popViewControllerAnimated(false);
            settle();
        }
        EXPECT_EQ(rows().empty(), c.cleared) << "the chat shows what the store holds";
    }
}

} // namespace
