/*
 * Drives the long-press menu of the chat screen with simulated touches and checks what it offers,
 * what copying and deleting do, and when its items go away. A test feeds messages in, opens the
 * chat, holds a row and then reads or taps the menu. The menu controller is reached through a
 * shared accessor, so its state is reset on both sides of a test. Row numbers count the time rows
 * too, so the row of a message depends on the minutes given to the messages before it.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "app/QXDriver.h"

#include "platform/ui/Button.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"

namespace {

// The long-press menu of the chat's rows, as a finger holds a row and taps the menu.
class ChatMenuTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        platform::MenuController::resetForTesting();
        // An hour back, so that the minutes added by receiveAt stay in the past: the latest used
        // here, 40, lands 20 minutes before now.
        base = nowMs() - 3600000;
    }
    void TearDown() override
    {
        platform::MenuController::resetForTesting();
        ChatScreenTest::TearDown();
    }

    static platform::MenuController& menu() { return platform::MenuController::sharedMenuController(); }
    // The titles the menu shows, none when it is hidden.
    static std::vector<std::string> shownItems()
    {
        std::vector<std::string> titles;
        if (!menu().isMenuVisible())
            return titles;
        // Relies on each subview of the menu being a Button, as the result of the cast is used
        // directly.
        for (const auto& item : menu().menuView()->subviews())
            titles.push_back(std::dynamic_pointer_cast<platform::Button>(item)->currentTitle());
        return titles;
    }
    // Holds the row for a second, at its bubble or, for a time row, its middle.
    void hold(int row)
    {
        // A failed ASSERT in this helper returns from hold alone, and the calling test goes on to
        // its next line.
        auto shown = cell<platform::TableViewCell>(row);
        ASSERT_TRUE(shown) << row;
        auto message = std::dynamic_pointer_cast<IMChatViewCell>(shown);
        // The cast gives both arms of the choice one type, since a bubble and a cell have only
        // their base in common here.
        platform::View& target = message ? static_cast<platform::View&>(*message->bubbleView()) : *shown;
        ASSERT_TRUE(platform::finger::longPress(target, 1.0));
        settle();
    }
    void tapMenu(const std::string& title)
    {
        auto item = platform::finger::findViewWithText(*delegate->window(), title, platform::finger::Search::Reachable);
        ASSERT_TRUE(item) << title;
        platform::finger::tap(*item);
        settle();
    }
    // Messages a minute apart or more get a time row each.
    void receiveAt(const std::string& text, int minute) { receive(text, base + minute * 60000LL); }

    long long base = 0;
};

TEST_F(ChatMenuTest, AHeldRowOffersCopyForTextsAndDeleteForAll)
{
    // The messages lie ten minutes apart, so the five of them make ten rows: times at 0, 2, 4, 6
    // and 8, messages at 1, 3, 5, 7 and 9.
    receiveAt("你好", 0);
    platform::ChatMessageBody picture;
    picture.type = platform::ChatBodyType::Image;
    picture.thumbnailDownloadStatus = platform::ChatDownloadState::Successed;
    receiveBody(picture, base + 10 * 60000LL);
    receiveBody(platform::ChatMessageBody::locationBody(39.9, 116.4, "天安门广场"), base + 20 * 60000LL);
    platform::ChatMessageBody voice;
    voice.type = platform::ChatBodyType::Voice;
    voice.duration = 2;
    receiveBody(voice, base + 30 * 60000LL);
    platform::ChatMessageBody video = picture;
    video.type = platform::ChatBodyType::Video;
    receiveBody(video, base + 40 * 60000LL);
    open();
    ASSERT_EQ(rows().size(), 10u);
    struct Case {
        const char* what;
        int row;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a time row", 0, {}},
        {"a text", 1, {"复制", "删除"}},
        {"a picture", 3, {"删除"}},
        {"a location", 5, {"删除"}},
        {"a voice", 7, {"删除"}},
        {"a video", 9, {"删除"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.row);
        EXPECT_EQ(shownItems(), c.items);
        // Hidden between cases so that the next reading is of what its own hold brought up.
        menu().setMenuVisibleAnimated(false, false);
    }
}

TEST_F(ChatMenuTest, CopyPutsTheTextOnThePasteboardAndTheMenuGoes)
{
    receiveAt("明天见", 0);
    open();
    // A known text goes in first, so the check after the copy cannot pass on what was there
    // before.
    platform::Pasteboard::general().setString("before");
    hold(1);
    tapMenu("复制");
    EXPECT_EQ(platform::Pasteboard::general().string(), "明天见");
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_EQ(rows(), (std::vector<std::string>{"time", "him:明天见"}));
}

TEST_F(ChatMenuTest, DeleteTakesTheMessageAndATimeRowLeftWithNothingUnderIt)
{
    struct Case {
        const char* what;
        int row;
        std::vector<std::string> left;
    };
    // The rows start as time, 一, 二, time, 三. Taking row 4 empties the second time, so two rows go
    // and three stay; taking row 1 or 2 leaves a neighbour under the first time, so four stay.
    const Case cases[] = {
        {"the only one under its time", 4, {"time", "him:一", "him:二"}},
        {"one of two under a time", 1, {"time", "him:二", "time", "him:三"}},
        {"the last of two under a time", 2, {"time", "him:一", "time", "him:三"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its chat open with two messages. Going back to the root and
        // clearing the history lets each case start from the same three.
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        if (chat && chat->conversation())
            chat->conversation()->removeAllMessages();
        receiveAt("一", 0);
        receiveAt("二", 0);
        receiveAt("三", 5);
        open();
        ASSERT_EQ(rows(), (std::vector<std::string>{"time", "him:一", "him:二", "time", "him:三"}));
        hold(c.row);
        tapMenu("删除");
        EXPECT_EQ(rows(), c.left);
        EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), int(c.left.size()));
        // Two in each case, whatever the number of rows, because the time rows are not counted
        // among the messages.
        EXPECT_EQ(chat->messages().size(), 2u);
        // Gone from the history too.
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        open();
        EXPECT_EQ(rows(), c.left);
    }
}

TEST_F(ChatMenuTest, TheDriversLongPressHoldsWhatShowsTheTextOrAPoint)
{
    receiveAt("再见", 0);
    open();
    auto driver = std::make_shared<QXDriver>();
    driver->run("longpress 再见");
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"复制", "删除"}));
    driver->run("tap 复制");
    EXPECT_EQ(platform::Pasteboard::general().string(), "再见");
    EXPECT_NE(driver->run("longpress 没有这个").find("nothing shows \"没有这个\""), std::string::npos);

    const auto bubble = cell(1)->bubbleView();
    // The driver takes a point in the window's coordinates, so the bubble's bounds are converted
    // before their middle is written as "x,y" in whole numbers.
    const platform::Rect frame = bubble->convertRectToView(bubble->bounds(), delegate->window().get());
    driver->run("longpress " + std::to_string(int(frame.midX())) + "," + std::to_string(int(frame.midY())));
    driver->run("tap 删除");
    // The only message is gone, and its time row with it.
    EXPECT_EQ(rows(), std::vector<std::string>{});
}

TEST_F(ChatMenuTest, StartingToTypeEmptiesTheMenu)
{
    receiveAt("你好", 0);
    open();
    hold(1);
    ASSERT_FALSE(menu().menuItems().empty());
    // The menu is hidden before the tap, so the check below is on the controller's items and not
    // on whether they are visible.
    menu().setMenuVisibleAnimated(false, false);
    ASSERT_TRUE(platform::finger::tap(*chat->chatToolBar()->inputTextView()));
    EXPECT_TRUE(menu().menuItems().empty());
}

} // namespace
