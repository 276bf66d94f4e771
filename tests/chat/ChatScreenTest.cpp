/*
 * Runs the one-to-one chat screen inside the launched app and checks what its user sees and what
 * the service is told. Messages come in through the service's control object and go out by
 * simulated typing or direct calls on the screen. After such a step settle() has to run before
 * rows, delivery states or acknowledgements are read. Conversations live in the client and outlast
 * a screen, so tests with several cases go back to the root between screens, and clear the history
 * or look at the last row where older messages would disturb.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "chat/IMChatAudioBubbleView.h"
#include "chat/IMChatImageBubbleView.h"
#include "chat/IMChatTimeCell.h"
#include "chat/NSDateCategory.h"
#include "chat/QXMsgDetViewController.h"
#include "chat/RobotChatViewController.h"
#include "chat/UserProfileManager.h"
#include "common/QXChoose.h"
#include "course/offline/QXAppointmentToViewController.h"

#include "platform/kits/ImageCache.h"
#include "platform/services/BackendObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <functional>

using platform::ChatDeliveryState;

namespace {

// Both ends are included: "m", 6 and 25 give the twenty texts m6 to m25.
std::vector<std::string> repeated(const std::string& prefix, int from, int to)
{
    std::vector<std::string> texts;
    for (int i = from; i <= to; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

// Looks the id up in the service's record of acknowledgements, so it tells what went out to the
// sender and not what the message object says of itself.
bool acked(const std::string& messageId)
{
    const auto& acks = platform::ChatClient::shared().control().readAcks();
    return std::find(acks.begin(), acks.end(), messageId) != acks.end();
}

// ---- opening

TEST_F(ChatScreenTest, TheHeaderOffersTheDetailsOrTheBookingAsTheOpenerAsked)
{
    struct Case {
        std::string appointment;
        bool booking;
    };
    // Only the exact word "appointment" brings the booking button. A capital letter or a trailing
    // space gives the details button, just as an empty text does.
    const Case cases[] = {{"appointment", true}, {"", false}, {"Appointment", false}, {"appointment ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.appointment + "\"");
        open(c.appointment);
        auto booking = chat->navView()->viewWithTag(ChatViewController::kAppointmentTag);
        auto details = chat->navView()->viewWithTag(ChatViewController::kDetailsTag);
        // One of the two buttons exists and the other is not created at all, so looking up its tag
        // must find nothing.
        ASSERT_EQ(bool(booking), c.booking);
        ASSERT_EQ(bool(details), !c.booking);
        if (c.booking) {
            // The button ends at the right edge of the screen, and at 20 + 44 = 64 from the top,
            // which is where the message list begins.
            EXPECT_EQ(booking->frame(), platform::Rect(kScreenWidth - 70, 20, 70, 44));
            EXPECT_EQ(platform::finger::textOf(*booking), "立即预约");
            platform::finger::tap(*booking);
            auto screen = std::dynamic_pointer_cast<QXAppointmentToViewController>(top(0));
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->userId(), kPartner);
        } else {
            EXPECT_EQ(details->frame(), platform::Rect(kScreenWidth - 44, 20, 44, 44));
            platform::finger::tap(*details);
            auto screen = std::dynamic_pointer_cast<QXMsgDetViewController>(top(0));
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->userId(), kPartner);
            EXPECT_EQ(screen->Conversation()->chatter(), kPartner);
        }
        // Goes back to the root, so that the next case opens a new chat instead of stacking it on
        // the screen the tap has pushed.
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ChatScreenTest, OpeningReadsTheConversationAndShowsTheNewestPageAtItsEnd)
{
    // The 25 messages lie one second apart, 24 seconds from first to last, so a single time row
    // covers them.
    const long long start = nowMs() - 3600 * 1000;
    for (int i = 1; i <= 25; ++i)
        receive("m" + std::to_string(i), start + i * 1000);
    settle();
    // Built by hand instead of with open(), because the unread count has to be looked at after the
    // screen is made and before it is pushed. Making the controller is already enough to read the
    // conversation.
    auto opened = ChatViewController::withPartner(kPartner, "李师傅", kPartnerHead, 1);
    EXPECT_EQ(opened->conversation()->unreadMessagesCount(), 0) << "read before it shows";
    chat = opened;
    stack(0)->pushViewController(chat, false);
    settle();
    delegate->window()->layoutIfNeeded();
    std::vector<std::string> expected{"time"};
    // A page holds 20 messages, so m1 to m5 stay out and m6 is the first text.
    for (const auto& text : repeated("m", 6, 25))
        expected.push_back("him:" + text);
    EXPECT_EQ(rows(), expected) << "the 20 newest, one time row for the minute";
    auto table = chat->tableView();
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "the end shows";
    EXPECT_GT(table->maximumContentOffset().y, 0);
    // The whole conversation counts as read, yet only the 20 loaded messages are acknowledged. The
    // five older ones are not on the page.
    EXPECT_EQ(control().readAcks().size(), 20u) << "each text of the page acknowledged once";
    // The list fills the space between the header's 64 points and the bar's 46, and the bar takes
    // up exactly the rest.
    EXPECT_EQ(table->frame(), platform::Rect(0, 64, kScreenWidth, kScreenHeight - 46 - 64));
    EXPECT_EQ(chat->chatToolBar()->frame(), platform::Rect(0, kScreenHeight - 46, kScreenWidth, 46));
    shot("chat-opened");
}

TEST_F(ChatScreenTest, AMessageMoreThanAMinuteFromTheLastTimeRowGetsItsOwn)
{
    struct Case {
        std::vector<long long> offsets; // seconds after the first message
        std::vector<std::string> rows;
    };
    // The limit is strict: 60 seconds after the time row a message still shares it, and 61 seconds
    // after it gets a new one. In the third case b at 30 stays under the first row, and c at 61 is
    // over the limit.
    const std::vector<Case> cases = {
        {{0, 60}, {"time", "him:a", "him:b"}},
        {{0, 61}, {"time", "him:a", "time", "him:b"}},
        {{0, 30, 61}, {"time", "him:a", "him:b", "time", "him:c"}},
        {{0, 50, 100}, {"time", "him:a", "him:b", "time", "him:c"}}, // from the time row, not the last message
    };
    for (const Case& c : cases) {
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        // The messages belong to the conversation, so popping the screen does not remove them.
        // Without this the next case would show the rows of the one before.
        client().conversationForChatter(kPartner, platform::ChatType::Chat)->removeAllMessages();
        const long long base = nowMs() - 3600 * 1000;
        const char* texts[] = {"a", "b", "c"};
        // These messages arrive while no chat is open, so their time rows are worked out from the
        // loaded history. The older one after the loop arrives on the open screen and tests the
        // same rule there.
        for (size_t i = 0; i < c.offsets.size(); ++i)
            receive(texts[i], base + c.offsets[i] * 1000);
        settle();
        open();
        EXPECT_EQ(rows(), c.rows);
    }
    // A message dated before the time row by more than a minute gets one too.
    receive("older", nowMs() - 7200 * 1000);
    settle();
    EXPECT_EQ(rows().back(), "him:older");
    // The new message is about an hour older than the last time row, so the distance counts in
    // both directions. The row still goes to the end, in order of arrival.
    EXPECT_EQ(rows()[rows().size() - 2], "time");
}

TEST_F(ChatScreenTest, ANewConversationsFirstMessageGetsATimeRow)
{
    open();
    EXPECT_TRUE(rows().empty());
    // Nothing was there before, so there is no earlier time row to measure from, and the first
    // message has to bring one.
    send("你好");
    EXPECT_EQ(rows(), (std::vector<std::string>{"time", "me:你好"}));
    auto time = cell<IMChatTimeCell>(0);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->textLabel()->text(), NSDateCategory::formattedTime(platform::RunLoop::main().now()));
    EXPECT_EQ(chat->tableView()->rectForRowAtIndexPath({0, 0}).height(), 40);
}

TEST_F(ChatScreenTest, APullDownPutsTheOlderPageAboveKeepingOneTimeRowForTheSameMinute)
{
    const long long start = nowMs() - 7200 * 1000;
    for (int i = 1; i <= 25; ++i)
        receive("m" + std::to_string(i), start + i * 1000);
    settle();
    open();
    // One time row and the 20 newest messages.
    ASSERT_EQ(rows().size(), 21u);
    // The list stands at its end, so the drag has to cover the whole offset to reach the top, and
    // then 100 points more to pull the refresh header.
    ASSERT_TRUE(platform::finger::drag(*chat->tableView(), {0, -(chat->tableView()->contentOffset().y + 100)}));
    settle();
    std::vector<std::string> expected{"time"};
    for (const auto& text : repeated("m", 1, 25))
        expected.push_back("him:" + text);
    // The older page starts in the same minute, so its time row replaces the one above m6. There
    // are 26 rows now and not 27.
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(chat->messages().size(), 25u);
    // Row 0 is the time and rows 1 to 5 are m1 to m5, so row 5 is the last of the five that were
    // added.
    EXPECT_EQ(chat->tableView()->contentOffset().y, chat->tableView()->rectForRowAtIndexPath({0, 5}).y())
        << "the older page's last row at the top, right above what showed before";
    EXPECT_FALSE(chat->slimeView()->isLoading()) << "the refresh ended at once";
    // Nothing older: a pull asks nothing more.
    ASSERT_TRUE(platform::finger::drag(*chat->tableView(), {0, -(chat->tableView()->contentOffset().y + 100)}));
    settle();
    EXPECT_EQ(rows(), expected);
}

TEST_F(ChatScreenTest, AnOlderPageOfAnotherMinuteKeepsBothTimeRows)
{
    const long long start = nowMs() - 7200 * 1000;
    // m1 stands alone, and m2 follows 602 seconds later. The first page takes m2 to m21 and leaves
    // m1 as the whole older page.
    for (int i = 1; i <= 21; ++i)
        receive("m" + std::to_string(i), start + (i == 1 ? 0 : 600 * 1000 + i * 1000));
    settle();
    open();
    ASSERT_TRUE(platform::finger::drag(*chat->tableView(), {0, -(chat->tableView()->contentOffset().y + 100)}));
    settle();
    // More than a minute lies between the pages, so the time row above m2 must survive when m1 and
    // its own time row are put in front.
    std::vector<std::string> expected{"time", "him:m1", "time"};
    for (const auto& text : repeated("m", 2, 21))
        expected.push_back("him:" + text);
    EXPECT_EQ(rows(), expected);
}

// ---- sending

TEST_F(ChatScreenTest, ASentTextShowsAtOnceAndThenItsDelivery)
{
    struct Case {
        const char* what;
        // The error code the service answers the next send with. Both codes fail the message, but
        // only 1014 brings the hint about forbidden words.
        int failure; // 0: delivered
        ChatDeliveryState state;
        bool retryShown;
        bool forbiddenHint;
    };
    const Case cases[] = {
        {"delivered", 0, ChatDeliveryState::Delivered, false, false},
        {"refused", 1007, ChatDeliveryState::Failed, true, false},
        {"forbidden words", 1014, ChatDeliveryState::Failed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        // hints() reads the whole history of the progress display, which outlives a screen.
        // Without the reset the count further down would include the hints of earlier cases.
        platform::ProgressHUD::resetForTesting();
        open();
        // Has to be set before the text is typed, because the return key sends at once.
        if (c.failure)
            control().failNextSend(c.failure, "no");
        send("你好[):]😊");
        ASSERT_EQ(chat->messages().size() >= 1, true);
        // The conversation keeps the messages of the earlier cases, so the last message and the
        // last row are the ones to look at.
        const auto sent = chat->messages().back();
        EXPECT_EQ(sent->deliveryState, c.state);
        // The typed text holds one code and one emoji. Both are sent as the code, and both are
        // shown as the emoji in the row.
        EXPECT_EQ(sent->firstBody()->text, "你好[):][):]") << "emoji go out as codes";
        auto row = cell(static_cast<int>(chat->dataSource().size()) - 1);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->messageModel()->content, "你好😊😊");
        // The activity view holds the indicators beside the bubble. It disappears for a delivered
        // message and shows the retry button for a failed one.
        EXPECT_EQ(row->activityView()->isHidden(), !c.retryShown);
        EXPECT_EQ(row->retryButton()->isHidden(), !c.retryShown);
        const auto shownHints = hints();
        EXPECT_EQ(std::count(shownHints.begin(), shownHints.end(), platform::Bundle::localizedStringForKey("message.forbiddenWords")),
                  c.forbiddenHint ? 1 : 0);
        EXPECT_EQ(chat->chatToolBar()->inputTextView()->text(), "") << "the field empties";
    }
}

TEST_F(ChatScreenTest, TheResendButtonSendsAPendingOrFailedMessageAgainInItsOwnRow)
{
    struct Case {
        ChatDeliveryState before;
        bool resent;
    };
    const Case cases[] = {
        {ChatDeliveryState::Failed, true},
        {ChatDeliveryState::Pending, true},
        {ChatDeliveryState::Delivering, false},
        {ChatDeliveryState::Delivered, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        // Fails one send only, so a resend later in the same case goes through and ends as
        // delivered.
        control().failNextSend(1007);
        send("再试");
        // Counted after the failed send, so that the comparison below covers the resend alone.
        const size_t rowCount = chat->dataSource().size();
        const auto message = chat->messages().back();
        ASSERT_EQ(message->deliveryState, ChatDeliveryState::Failed);
        auto row = cell(static_cast<int>(rowCount) - 1);
        ASSERT_TRUE(row);
        // The state is overwritten on the message that the screen itself holds. This puts the row
        // into each state without having to catch a send halfway.
        message->deliveryState = c.before;
        // The retry button shows only for the first two; the event may come all the same.
        chat->routerEventWithNameUserInfo("kResendButtonTapEventName", {{"kShouldResendCell", row}});
        settle();
        // A message that is on its way or has arrived must keep its state, since sending it again
        // would give the partner a second copy.
        EXPECT_EQ(message->deliveryState, c.resent ? ChatDeliveryState::Delivered : c.before);
        EXPECT_EQ(chat->dataSource().size(), rowCount) << "no new row";
    }
    // As a finger does it.
    control().failNextSend(1007);
    send("手指");
    auto row = cell(static_cast<int>(chat->dataSource().size()) - 1);
    ASSERT_FALSE(row->retryButton()->isHidden());
    platform::finger::tap(*row->retryButton());
    settle();
    EXPECT_EQ(chat->messages().back()->deliveryState, ChatDeliveryState::Delivered);
    // The cell is fetched again, because the list may have rebuilt the row after the resend.
    EXPECT_TRUE(cell(static_cast<int>(chat->dataSource().size()) - 1)->activityView()->isHidden());
}

TEST_F(ChatScreenTest, AnEmptyFieldSendsNothing)
{
    open();
    platform::finger::tap(*chat->chatToolBar()->inputTextView());
    EXPECT_FALSE(platform::finger::pressReturnKey()) << "the send key is off while empty";
    // Calls the screen directly, past the disabled key, so its own check for an empty text is
    // tested as well.
    chat->didSendText("");
    settle();
    EXPECT_TRUE(chat->messages().empty());
    EXPECT_TRUE(chat->dataSource().empty());
}

TEST_F(ChatScreenTest, AReadReceiptTurnsTheDeliveredRowToRead)
{
    open();
    send("看到了吗");
    const auto sent = chat->messages().back();
    // Row 0 is the time row, so the message sits in row 1.
    auto row = cell(1);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->activityView()->isHidden()) << "delivered, not read: no indicator";
    // The receipt names the message by its id and comes from the partner, as if he had opened the
    // chat.
    ASSERT_TRUE(control().receiveReadReceipt(sent->messageId, kPartner));
    settle();
    // Fetched again after the receipt, so that the checks look at the cell the list shows now.
    row = cell(1);
    EXPECT_FALSE(row->activityView()->isHidden());
    EXPECT_FALSE(row->hasRead()->isHidden());
    EXPECT_EQ(row->hasRead()->text(), "已读");
    const auto bubble = row->bubbleView()->frame();
    // The right edge of the indicator lies 5 points before the bubble's left edge, and the view is
    // just as wide as the label for read messages.
    EXPECT_EQ(row->activityView()->frame().maxX(), bubble.x() - 5) << "5 points left of the bubble";
    EXPECT_EQ(row->activityView()->frame().width(), row->hasRead()->frame().width());
    shot("chat-read");
}

TEST_F(ChatScreenTest, ChatOpenedLoggedOutShowsTheSendFailedToResend)
{
    client().asyncLogoffWithUnbindDeviceToken(false, nullptr);
    ASSERT_TRUE(runUntil([] { return !client().isLoggedIn(); }));
    open();
    // Without a login there is no conversation to hold on to, so whatever uses it on this screen
    // has to cope with null.
    EXPECT_FALSE(chat->conversation());
    send("在吗");
    EXPECT_EQ(rows(), (std::vector<std::string>{"time", "me:在吗"}));
    // No failure was set up here: the send fails because nobody is logged in. The message must
    // still get its row, or the user could not send it again.
    EXPECT_EQ(chat->messages().back()->deliveryState, ChatDeliveryState::Failed);
    EXPECT_FALSE(cell(1)->retryButton()->isHidden());
}

// ---- receiving

TEST_F(ChatScreenTest, WhatIsReceivedIsAcknowledgedAndMarkedReadOnlyWhileTheUserSeesIt)
{
    struct Case {
        const char* what;
        std::function<void()> before;
        platform::ChatBodyType kind;
        bool acked;
        bool markedRead;
    };
    // Two ways for the chat to be open but unseen: another screen on top of it, or the whole app
    // in the background.
    const auto covered = [this] { stack(0)->pushViewController(std::make_shared<QXMsgDetViewController>(), false); };
    const auto background = [] { platform::Application::shared().enterBackground(); };
    // Acknowledging and marking as read are separate. Texts and locations get both as soon as they
    // are seen, pictures and voices are only marked as read, and an unseen message gets neither.
    const std::vector<Case> cases = {
        {"a text, seen", nullptr, platform::ChatBodyType::Text, true, true},
        {"a location, seen", nullptr, platform::ChatBodyType::Location, true, true},
        {"a picture, seen: read, not acknowledged until opened", nullptr, platform::ChatBodyType::Image, false, true},
        {"a voice, seen", nullptr, platform::ChatBodyType::Voice, false, true},
        {"a text under another screen", covered, platform::ChatBodyType::Text, false, false},
        {"a text in the background", background, platform::ChatBodyType::Text, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        // Undoes the background state a case may have left, so that each case starts with the app
        // in front.
        platform::Application::shared().becomeActive();
        settle();
        open();
        // An empty function counts as false, so the cases where the chat is seen skip this.
        if (c.before)
            c.before();
        // Starts as a text. For pictures and voices only the type is exchanged, which is enough
        // for the rule under test.
        platform::ChatMessageBody body = platform::ChatMessageBody::textBody("x");
        if (c.kind == platform::ChatBodyType::Location)
            body = platform::ChatMessageBody::locationBody(39.9, 116.4, "北京");
        else if (c.kind != platform::ChatBodyType::Text)
            body.type = c.kind;
        receiveBody(body);
        settle();
        const auto message = chat->messages().back();
        // Asks whether the row begins with "him:". The rest depends on the kind of message and is
        // left open.
        EXPECT_EQ(rows().back().rfind("him:", 0), 0u) << "the row is there";
        EXPECT_EQ(acked(message->messageId), c.acked);
        EXPECT_EQ(unread() == 0, c.markedRead);
    }
}

TEST_F(ChatScreenTest, ComingBackIntoViewAcknowledgesTheTextsAndReadsTheConversation)
{
    open();
    // Covers the chat without closing it, so it goes on receiving while it must not acknowledge or
    // read anything.
    stack(0)->pushViewController(std::make_shared<QXMsgDetViewController>(), false);
    settle();
    ASSERT_TRUE(chat->isInvisible());
    receive("你在吗");
    platform::ChatMessageBody picture;
    picture.type = platform::ChatBodyType::Image;
    receiveBody(picture);
    settle();
    ASSERT_EQ(unread(), 2);
    // messages() holds no time rows, so the text is 0 and the picture is 1, while on the screen
    // they come one row later.
    const auto text = chat->messages()[0];
    const auto image = chat->messages()[1];
    EXPECT_FALSE(acked(text->messageId));
    stack(0)->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(chat->isInvisible());
    EXPECT_TRUE(acked(text->messageId));
    EXPECT_FALSE(acked(image->messageId)) << "a picture waits until it is opened";
    EXPECT_EQ(unread(), 0);

    // The app comes back to the front: everything is rebuilt and read again.
    platform::Application::shared().enterBackground();
    receive("回来了吗");
    settle();
    EXPECT_EQ(unread(), 1);
    platform::Application::shared().becomeActive();
    settle();
    EXPECT_EQ(unread(), 0);
    // The message is taken from the list again, because coming to the front has rebuilt it.
    EXPECT_TRUE(acked(chat->messages().back()->messageId));
    EXPECT_EQ(rows().back(), "him:回来了吗");
}

TEST_F(ChatScreenTest, OwnGroupAndAlreadyAcknowledgedMessagesAreNeverAcknowledged)
{
    open();
    struct Case {
        const char* what;
        std::function<void(platform::ChatMessage&)> change;
        bool read;
        bool ack;
    };
    // The first case is the plain one, and the others change the message before the question is
    // asked. A video depends on the last argument: unopened it gets no acknowledgement, opened it
    // does. Without a body there is nothing to acknowledge, even when opened.
    const std::vector<Case> cases = {
        {"the partner's text", nullptr, false, true},
        {"one's own", [](platform::ChatMessage& m) { m.from = "10001"; }, false, false},
        {"a group's", [](platform::ChatMessage& m) { m.chatType = platform::ChatType::GroupChat; }, false, false},
        {"a chat room's", [](platform::ChatMessage& m) { m.chatType = platform::ChatType::ChatRoom; }, false, false},
        {"acknowledged already", [](platform::ChatMessage& m) { m.isAcked = true; }, false, false},
        {"a video not opened", [](platform::ChatMessage& m) { m.bodies[0].type = platform::ChatBodyType::Video; }, false, false},
        {"a video opened", [](platform::ChatMessage& m) { m.bodies[0].type = platform::ChatBodyType::Video; }, true, true},
        {"no body", [](platform::ChatMessage& m) { m.bodies.clear(); }, true, false},
    };
    for (const Case& c : cases) {
        platform::ChatMessage message;
        message.from = kPartner;
        message.bodies = {platform::ChatMessageBody::textBody("x")};
        if (c.change)
            c.change(message);
        // Asks the rule directly with messages made by hand, so nothing is received or sent for
        // these cases.
        EXPECT_EQ(chat->shouldAckMessageRead(message, c.read), c.ack) << c.what;
    }
}

TEST_F(ChatScreenTest, OtherConversationsCommandsAndOfflineBatches)
{
    open();
    // The message reaches the client all the same, but it belongs to the conversation with 10005,
    // so the open chat has to leave it out.
    receive("给别人", 0, "10005");
    settle();
    EXPECT_TRUE(rows().empty()) << "another conversation's message";
    // A command carries no body to show. It raises a hint and must not add a row.
    platform::ChatMessage command;
    command.from = kPartner;
    command.conversationChatter = kPartner;
    ASSERT_TRUE(control().receiveCmdMessage(command));
    settle();
    EXPECT_TRUE(rows().empty());
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back(), platform::Bundle::localizedStringForKey("receiveCmd"));

    std::vector<platform::ChatMessage> batch;
    for (const char* text : {"离线一", "离线二"}) {
        platform::ChatMessage message;
        message.from = kPartner;
        message.conversationChatter = kPartner;
        message.bodies = {platform::ChatMessageBody::textBody(text)};
        batch.push_back(message);
    }
    // Both messages come in one call and share one time row. The chat is in view, so they are read
    // at once.
    ASSERT_TRUE(control().receiveOfflineMessages(batch));
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"time", "him:离线一", "him:离线二"}));
    EXPECT_EQ(unread(), 0);
}

TEST_F(ChatScreenTest, EveryRowWearsThePartnersHeadPictureAndOwnRowsTheUsers)
{
    receive("你好");
    settle();
    open();
    send("你好呀");
    // Row 0 is the time. The answer follows within the same minute, so his message is row 1 and
    // the user's own is row 2.
    auto his = cell(1);
    auto mine = cell(2);
    ASSERT_TRUE(his && mine);
    // Compares the address that was asked for and not the picture, since the partner's address is
    // one that fails to load.
    EXPECT_EQ(platform::ImageCache::urlForView(*his->headImageView()), kPartnerHead);
    EXPECT_EQ(platform::ImageCache::urlForView(*mine->headImageView()), defaults().stringForKey("headUrl"));
    EXPECT_FALSE(defaults().stringForKey("headUrl").empty());
    EXPECT_EQ(his->headImageView()->frame().x(), 5);
    EXPECT_EQ(mine->headImageView()->frame().x(), kScreenWidth - 45);
    EXPECT_TRUE(his->nameLabel()->isHidden()) << "one-to-one rows show no names";
}

// ---- the details screen and the way back

TEST_F(ChatScreenTest, AfterTheDetailsClearedTheHistoryTheChatShowsItsEmptyFirstPage)
{
    receive("旧消息");
    settle();
    open();
    ASSERT_EQ(rows().size(), 2u);
    // Opens the details, chooses to clear the history and confirms. The last tap must lead back to
    // the same chat, which then has to drop the rows it was still holding.
    platform::finger::tap(*chat->navView()->viewWithTag(ChatViewController::kDetailsTag));
    platform::finger::tap(*platform::finger::findViewWithText(*delegate->window(), "清空聊天记录", platform::finger::Search::Reachable));
    platform::finger::tap(*platform::finger::findViewWithText(*delegate->window(), "确定", platform::finger::Search::Reachable));
    settle();
    EXPECT_EQ(top(0), chat);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(chat->messages().empty());
    send("新的开始");
    EXPECT_EQ(rows(), (std::vector<std::string>{"time", "me:新的开始"})) << "the first message after gets its time row again";
}

TEST_F(ChatScreenTest, OnlyTheHiddenBackItemTakesAnEmptyConversationAway)
{
    // The partners of all conversations the client still holds, which shows whether leaving the
    // chat deleted one.
    const auto chatters = [] {
        std::vector<std::string> all;
        for (const auto& conversation : client().conversations())
            all.push_back(conversation->chatter());
        return all;
    };
    open();
    platform::finger::tap(*chat->fhBut());
    settle();
    EXPECT_EQ(chatters(), std::vector<std::string>{kPartner}) << "the header's back button keeps it";
    open();
    // This item is out of a finger's reach, so its button gets the touch event directly. The cast
    // relies on the custom view being a button.
    auto item = chat->navigationItem().leftBarButtonItem;
    ASSERT_TRUE(item && item->customView());
    std::static_pointer_cast<platform::Button>(item->customView())->sendActionsForControlEvents(platform::TouchUpInside);
    settle();
    EXPECT_EQ(top(0), stack(0)->viewControllers().front());
    EXPECT_TRUE(chatters().empty()) << "empty: gone";
    // The conversation was just deleted, and the incoming message starts it anew. It now has
    // content, so the same way out must keep it.
    receive("有消息");
    settle();
    open();
    std::static_pointer_cast<platform::Button>(chat->navigationItem().leftBarButtonItem->customView())->sendActionsForControlEvents(platform::TouchUpInside);
    settle();
    EXPECT_EQ(chatters(), std::vector<std::string>{kPartner}) << "with messages: kept";
}

// ---- the input bar

TEST_F(ChatScreenTest, TheListEndsWhereTheInputBarBeginsAsTheKeyboardAndTheTextGrow)
{
    for (int i = 0; i < 12; ++i)
        receive("第" + std::to_string(i) + "条");
    settle();
    open();
    auto bar = chat->chatToolBar();
    auto table = chat->tableView();
    platform::finger::tap(*bar->inputTextView());
    // The bar moves along with the keyboard, so a second passes before the frames are compared.
    advance(1);
    const double keyboard = platform::Keyboard::shared().height();
    // The bar's frame includes the space of the keyboard. It begins 46 points above the keyboard
    // and reaches down to the bottom of the screen.
    EXPECT_EQ(bar->frame(), platform::Rect(0, kScreenHeight - keyboard - 46, kScreenWidth, keyboard + 46));
    EXPECT_EQ(table->frame().maxY(), bar->frame().y());
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "the last message stays in sight";

    // These 121 characters do not fit on one line, so the field has to grow.
    ASSERT_TRUE(platform::finger::typeOnKeyboard(std::string(60, 'a') + " " + std::string(60, 'b')));
    advance(1);
    const double field = bar->inputTextView()->frame().height();
    EXPECT_GT(field, DXMessageToolBar::kFieldMinHeight);
    // The bar grows by exactly what the field has gained over its smallest height, and the list
    // gives up the same amount.
    EXPECT_EQ(bar->frame().height(), keyboard + 46 + field - DXMessageToolBar::kFieldMinHeight);
    EXPECT_EQ(bar->frame().maxY(), kScreenHeight) << "it grows upward";
    EXPECT_EQ(table->frame().maxY(), bar->frame().y());
    shot("chat-typing");

    ASSERT_TRUE(platform::finger::pressReturnKey());
    advance(1);
    settle();
    // Sending empties the field, so it must shrink back to its smallest height.
    EXPECT_EQ(bar->inputTextView()->frame().height(), DXMessageToolBar::kFieldMinHeight);
    EXPECT_EQ(rows().back(), "me:" + std::string(60, 'a') + " " + std::string(60, 'b'));
    // A tap on the list ends the typing, and the keyboard goes.
    platform::finger::tapAt(*delegate->window(), {187, 200});
    advance(1);
    EXPECT_FALSE(bar->inputTextView()->isFirstResponder());
    // With the keyboard gone, the bar is back to its 46 points and the list ends where they begin.
    EXPECT_EQ(bar->frame(), platform::Rect(0, kScreenHeight - 46, kScreenWidth, 46));
    EXPECT_EQ(table->frame().maxY(), kScreenHeight - 46);
}

} // namespace

TEST_F(ChatScreenTest, EveryKindOfMessageCarriesTheScreensExtension)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ChatViewController>()> make;
        platform::Json ext;
    };
    // A person's chat adds no extension, which is a null value here. A robot's chat marks each
    // message it sends with its own key.
    const Case cases[] = {
        {"a person's chat", [] { return ChatViewController::initWithChatterConversationType(kPartner, 0); }, platform::Json()},
        {"a robot's chat", [] { return RobotChatViewController::initWithChatterConversationType(kPartner, 0); },
         platform::Json{{"em_robot_message", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        chat = c.make();
        stack(0)->pushViewController(chat, false);
        settle();
        send("你好");
        chat->sendImageMessage(*platform::Image::solidColor(platform::Color::rgb(0.2, 0.6, 0.9), {30, 20}));
        platform::ChatMessageBody voice;
        voice.type = platform::ChatBodyType::Voice;
        voice.duration = 3;
        chat->sendAudioMessage(voice);
        // Copies the voice with its 3 seconds, so only the type has to change.
        platform::ChatMessageBody video = voice;
        video.type = platform::ChatBodyType::Video;
        chat->sendVideoMessage(video);
        chat->sendLocationLatitudeLongitudeAndAddress(39.9, 116.4, "北京");
        settle();
        // The limit lies one millisecond after now, so that messages stamped at this very moment
        // are found too. Five were sent, one of each kind.
        const auto sent = chat->conversation()->loadNumbersOfMessages(5, nowMs() + 1);
        ASSERT_EQ(sent.size(), 5u);
        for (const auto& message : sent) {
            // A voice row marks a voice without an extension as not played yet.
            const bool voice = message->firstBody()->type == platform::ChatBodyType::Voice;
            // Only a voice that had no extension gets the played mark. In the robot's chat the
            // voice has one already and must keep it unchanged.
            const platform::Json expected = voice && c.ext.is_null() ? platform::Json{{"isPlayed", false}} : c.ext;
            EXPECT_EQ(message->ext, expected)
                << static_cast<int>(message->firstBody()->type);
        }
        // Both cases write to the same partner, so this one's messages are removed before the next
        // screen opens.
        chat->conversation()->removeAllMessages();
    }
}

TEST_F(ChatScreenTest, TheOpenersAnswerAndThenTheCachedProfileNameTheRowsAndTheGivenHeadPictureWins)
{
    class Opener : public ChatViewControllerDelegate {
    public:
        std::optional<std::string> nickNameWithChatter(const std::string& chatter) override
        {
            // The partner's id is added to the name, so "师傅" becomes "师傅(10002)". This proves that
            // the screen asked about the right person.
            return name ? std::optional<std::string>(*name + "(" + chatter + ")") : std::nullopt;
        }
        std::optional<std::string> avatarWithChatter(const std::string&) override { return avatar; }
        std::optional<std::string> name;
        std::optional<std::string> avatar;
    };
    struct Case {
        const char* what;
        bool withOpener;
        std::optional<std::string> name, avatar;
        std::string profileName, profileAvatar; // both empty: no profile cached
        std::string shownName;
    };
    // The order of precedence is the nickname of the cached profile, then the opener's answer,
    // then the bare id. An empty nickname counts as none, so the last case falls back to the
    // opener.
    const Case cases[] = {
        {"no opener", false, {}, {}, "", "", kPartner},
        {"an opener without answers", true, {}, {}, "", "", kPartner},
        {"an opener's answers", true, "师傅", "http://o/a.png", "", "", "师傅(10002)"},
        {"a profile over the answers", true, "师傅", "http://o/a.png", "李", "http://p/a.png", "李"},
        {"a profile without a name", true, "师傅", "http://o/a.png", "", "http://p/a.png", "师傅(10002)"},
    };
    receive("你好");
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile store is shared by the whole process, so a profile from the case before
        // would otherwise name this row too.
        UserProfileManager::sharedInstance().clearProfileStore();
        // One filled field is enough for a record. This is how a profile with a picture but an
        // empty nickname gets into the store.
        if (!c.profileName.empty() || !c.profileAvatar.empty()) {
            auto record = platform::BackendObject::objectWithClassName("chatuser");
            record->setObject("username", std::string(kPartner));
            record->setObject("nickname", c.profileName);
            if (!c.profileAvatar.empty())
                record->setObject("avatar", platform::Json{{"__type", "File"}, {"name", "image.png"}, {"url", c.profileAvatar}});
            UserProfileManager::sharedInstance().saveProfileInMemory(*record);
        }
        auto opener = std::make_shared<Opener>();
        opener->name = c.name;
        opener->avatar = c.avatar;
        stack(0)->popToRootViewControllerAnimated(false);
        chat = ChatViewController::initWithChatterConversationType(kPartner, 0);
        chat->setHeadUrl(kPartnerHead);
        // The opener is set before the screen is pushed, so it can be asked when the rows are
        // built.
        if (c.withOpener)
            chat->setDelelgate(opener);
        stack(0)->pushViewController(chat, false);
        settle();
        // The one message received before the loop and its time row. Each case shows the same
        // message again on a new screen.
        ASSERT_EQ(chat->dataSource().size(), 2u);
        const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[1]);
        EXPECT_EQ(model->nickName, c.shownName);
        // Whatever the opener or the profile said, the row wears the head picture the opener gave.
        EXPECT_EQ(platform::ImageCache::urlForView(*cell(1)->headImageView()), kPartnerHead);
    }
    // Leaves no profile behind that could rename the rows of a later test.
    UserProfileManager::sharedInstance().clearProfileStore();
}

TEST_F(ChatScreenTest, LengthsAndSizesAPeerStatesShowOnlyAsARecordingCouldHaveThem)
{
    auto voice = [](int seconds) {
        platform::ChatMessageBody body;
        body.type = platform::ChatBodyType::Voice;
        body.duration = seconds;
        return body;
    };
    auto picture = [](platform::ChatBodyType type, double width, double height) {
        platform::ChatMessageBody body;
        body.type = type;
        body.size = {width, height};
        return body;
    };
    // The six messages lie a millisecond apart, which fixes their order and keeps them under one
    // time row.
    const long long start = nowMs() - 60 * 1000;
    const platform::ChatMessageBody bodies[] = {
        voice(7), voice(2147483647), voice(-5), picture(platform::ChatBodyType::Image, 400, 300),
        picture(platform::ChatBodyType::Image, 2147483647, 1), picture(platform::ChatBodyType::Video, 6000, 3000),
    };
    for (size_t i = 0; i < std::size(bodies); ++i)
        receiveBody(bodies[i], start + long(i));
    open();
    ASSERT_EQ(chat->dataSource().size(), 7u) << "a time row and the six";
    std::vector<std::string> lengths;
    for (int row = 1; row <= 3; ++row) {
        auto bubble = std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell(row)->bubbleView());
        ASSERT_TRUE(bubble) << row;
        lengths.push_back(bubble->timeLabel()->text());
    }
    // A stated length of 7 shows as 7'. The largest int and a negative number both leave the label
    // empty.
    EXPECT_EQ(lengths, (std::vector<std::string>{"7'", "", ""}));
    shot("chat-peer-voices");
    std::vector<platform::Size> shapes;
    for (int row = 4; row <= 6; ++row)
        shapes.push_back(cell(row)->bubbleView()->frame().size);
    // The 400 by 300 picture keeps its shape and is lower than the other two. Those get the same
    // bubble although they state very different sizes, even 6000 by 3000, which is twice as wide
    // as it is high.
    EXPECT_EQ(shapes, (std::vector<platform::Size>{{141, 106}, {141, 136}, {141, 136}})) << "past what a picture can be: a square";
    shot("chat-peer-values");
}
