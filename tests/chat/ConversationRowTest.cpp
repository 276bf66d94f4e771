/*
 * Checks two views of the chat screens outside any screen: the conversation row, laid out in a
 * bare window, and the alert that reports its tapped button to a callback. The row tests fill a
 * cell through its setters, force a layout and compare texts, fonts and frames. The names and
 * avatars come from the shared profile store, which the fixture empties around each test.
 */
#include "tests/support/AppTest.h"

#include "chat/ChatListCell.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/IMAlertView.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/BackendObject.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

using platform::Rect;

// The conversation list's row, which no screen of the app shows, laid out in a window.
class ConversationRowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The profile manager is a singleton that outlives a test. A nickname left over for 10002
        // would rename the rows of the next test, so the store is cleared here and again in
        // TearDown.
        UserProfileManager::sharedInstance().clearProfileStore();
        window = std::make_shared<platform::Window>(Rect(0, 0, kScreenWidth, kScreenHeight));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        UserProfileManager::sharedInstance().clearProfileStore();
        // The window and the cells in it are let go before the base class takes down what it set
        // up.
        window.reset();
        AppTest::TearDown();
    }
    static void cacheProfile(const std::string& username, const std::string& nickname, const std::string& avatar)
    {
        // Builds the record in the shape the profile store takes from the backend, and saves it in
        // memory only, so no request is needed to fill the store.
        auto record = platform::BackendObject::objectWithClassName("chatuser");
        record->setObject("username", username);
        record->setObject("nickname", nickname);
        // An empty avatar leaves the key out altogether, so the profile has no file at all instead
        // of one with an empty address.
        if (!avatar.empty())
            record->setObject("avatar", platform::Json{{"__type", "File"}, {"name", "image.png"}, {"url", avatar}});
        UserProfileManager::sharedInstance().saveProfileInMemory(*record);
    }
    // A row as the list fills it, placed at the row index.
    std::shared_ptr<ChatListCell> row(int index, const std::string& name, long long unread)
    {
        auto cell = std::make_shared<ChatListCell>(platform::TableViewCellStyle::Default, "chatListCell");
        // Rows are 60 high and start 64 below the top: index 2 lies at 64 + 120 = 184.
        cell->setFrame(Rect(0, 64 + 60 * index, kScreenWidth, 60));
        cell->setName(name);
        cell->setPlaceholderImage(platform::Image::named("chatListCellHead.png"));
        cell->setDetailMsg("明天早上练拳");
        cell->setTime("09:30");
        cell->setUnreadCount(unread);
        window->addSubview(cell);
        // Forces the layout now, because the tests read frames and the badge straight after this
        // call.
        cell->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<platform::Window> window;
};

// The type size goes by steps: 13 for 1 to 9, 12 for 10 to 98, and 10 from 99 on. The cases sit on
// both sides of each step; zero and negative counts hide the badge.
TEST_F(ConversationRowTest, TheBadgeShowsTheCountInTypeThatShrinksAsItGrows)
{
    const struct {
        long long count;
        bool shown;
        double fontSize;
    } cases[] = {{0, false, 0}, {-2, false, 0}, {1, true, 13}, {8, true, 13}, {9, true, 13},
                 {10, true, 12}, {98, true, 12}, {99, true, 10}, {100, true, 10}, {1234, true, 10}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // There are ten cases but nine places, so the last one, with index 9, is laid over the
        // first at place 0.
        auto cell = row(index++ % 9, "10002", c.count);
        const auto& badge = *cell->unreadLabel();
        EXPECT_EQ(badge.isHidden(), !c.shown);
        // Checked before hidden badges are skipped, so the frame must hold for them too.
        EXPECT_EQ(badge.frame(), Rect(45, 0, 20, 20)) << "one circle for every count";
        if (!c.shown)
            continue;
        EXPECT_EQ(badge.text(), std::to_string(c.count)) << "no cap";
        EXPECT_EQ(badge.font().pointSize, c.fontSize);
        EXPECT_EQ(badge.backgroundColor(), platform::Color::redColor());
        // The last subview is drawn on top, so the badge has to be the last one in the content
        // view to cover the avatar's corner.
        EXPECT_EQ(cell->contentView()->subviews().back().get(), &badge) << "in front of the avatar";
    }

    // A reused row with no unread messages any more hides its badge; selection keeps it red.
    auto reused = row(0, "10002", 5);
    // Selecting a table cell commonly changes the background colour of its subviews, so the
    // badge's red is checked again in the selected state.
    reused->setSelected(true, false);
    EXPECT_EQ(reused->unreadLabel()->backgroundColor(), platform::Color::redColor());
    reused->setUnreadCount(0);
    reused->layoutIfNeeded();
    EXPECT_TRUE(reused->unreadLabel()->isHidden());
}

// The three rows cover a full profile, a profile with an empty nickname and no profile at all; the
// last two show the name they were given.
TEST_F(ConversationRowTest, TheRowNamesThePartnerByProfileElseByNameAndLaysOutAtItsPlaces)
{
    cacheProfile("10002", "李师傅", server().baseUrl() + "/images/head2.png");
    cacheProfile("10004", "", "");
    const struct {
        const char* name;
        const char* shown;
        bool avatar;
    } cases[] = {{"10002", "李师傅", true}, {"10004", "10004", false}, {"g-咏春", "g-咏春", false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = row(index++, c.name, 9);
        EXPECT_EQ(cell->textLabel()->text(), c.shown);
        // The image cache knows an address for the view only if an avatar was asked for, which
        // tells the rows apart even while they all show the placeholder.
        EXPECT_EQ(platform::ImageCache::urlForView(*cell->imageView()).empty(), !c.avatar);
        ASSERT_TRUE(cell->imageView()->image());
        EXPECT_EQ(cell->imageView()->image()->name(), "chatListCellHead.png") << "the placeholder until an avatar comes";

        EXPECT_EQ(cell->imageView()->frame(), Rect(10, 7, 45, 45));
        // The columns meet without a gap: the name runs from 65 for 175 points up to 240, where
        // the time begins and takes 80 more.
        EXPECT_EQ(cell->textLabel()->frame(), Rect(65, 7, 175, 20));
        EXPECT_EQ(cell->detailLabel()->frame(), Rect(65, 30, 175, 20));
        EXPECT_EQ(cell->detailLabel()->text(), "明天早上练拳");
        EXPECT_EQ(cell->timeLabel()->frame(), Rect(240, 7, 80, 16));
        EXPECT_EQ(cell->timeLabel()->text(), "09:30");
        // At y = 59 and 1 high, the line fills the last point of the 60 point row.
        EXPECT_EQ(cell->lineView()->frame(), Rect(0, 59, cell->contentView()->frame().width(), 1)) << "across the row's foot";
        EXPECT_EQ(cell->contentView()->frame().width(), kScreenWidth);
    }
    // These two rows have no checks of their own; they add a three-digit badge and a row without a
    // badge to the picture.
    row(3, "10003", 100);
    row(4, "10005", 0);
    AppTest::shot("chat-conversation-rows");
}

// The sample screens' alert tells its callback which button a finger tapped.
TEST_F(ConversationRowTest, TheCallbackAlertReportsTheTappedButtonsIndex)
{
    // The index counts the cancel button first if there is one, so the others start at 1. With an
    // empty cancel title there is no such button and the others start at 0.
    struct Case {
        const char* what;
        std::string cancel;
        std::vector<std::string> others;
        const char* tapped;
        int index;
    };
    const Case cases[] = {
        {"cancel with one other: cancel", "取消", {"确定"}, "取消", 0},
        {"cancel with one other: the other", "取消", {"确定"}, "确定", 1},
        {"cancel with two others: the second", "取消", {"拍照", "相册"}, "相册", 2},
        {"no cancel: the first other", "", {"拍照", "相册"}, "拍照", 0},
        {"no cancel: the second other", "", {"拍照", "相册"}, "相册", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A list and not a single number, so that a callback that runs twice fails the comparison
        // with one expected index.
        std::vector<int> heard;
        const IMAlertView* from = nullptr;
        auto alert = IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
            "提示", "要继续吗？",
            [&](int index, IMAlertView& shown) {
                heard.push_back(index);
                from = &shown;
            },
            c.cancel, c.others);
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        ASSERT_TRUE(platform::finger::tapAlertButton(c.tapped));
        EXPECT_EQ(heard, std::vector<int>{c.index});
        // The alert handed to the callback must be the very one that was returned, not another
        // instance.
        EXPECT_EQ(from, alert.get());
        EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    }

    // With neither a cancel title nor others there would be no way to close the alert, so the call
    // returns null, shows nothing and leaves the callback alone.
    bool called = false;
    EXPECT_EQ(IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
                  "提示", "没有按钮", [&](int, IMAlertView&) { called = true; }, "", {}),
              nullptr);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "no button: no alert";
    EXPECT_FALSE(called);
}

} // namespace
