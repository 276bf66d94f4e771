/*
 * Checks the building blocks of the sample chat lists: the search bar, the controller that shows
 * search results, and the list row. Views are built directly and given frames, and a simulated
 * finger types, taps and presses on them, so layout and callbacks are tested without the whole
 * app. The search results first run with their defaults and then with callbacks set. Profiles come
 * from a shared in-memory store, which the fixture clears around each test.
 */
#include "tests/support/AppTest.h"

#include "chat/UserProfileManager.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/UILabelPrase.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/BackendObject.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/SearchBarBackground.h"
#include "platform/ui/SearchBarTextField.h"
#include "platform/ui/Window.h"

namespace {

class SampleListPartsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The profile store is a singleton, so a nickname cached by one test would otherwise show
        // up in the rows of the next.
        UserProfileManager::sharedInstance().clearProfileStore();
    }
    void TearDown() override
    {
        UserProfileManager::sharedInstance().clearProfileStore();
        AppTest::TearDown();
    }
    // Builds a chatuser record in the backend's own form, with the avatar as a File object, and
    // stores it in memory. An empty avatar leaves the key out altogether, while an empty nickname
    // is stored as it is.
    static void cacheProfile(const std::string& username, const std::string& nickname, const std::string& avatar)
    {
        auto record = platform::BackendObject::objectWithClassName("chatuser");
        record->setObject("username", username);
        record->setObject("nickname", nickname);
        if (!avatar.empty())
            record->setObject("avatar", platform::Json{{"__type", "File"}, {"name", "image.png"}, {"url", avatar}});
        UserProfileManager::sharedInstance().saveProfileInMemory(*record);
    }
};

// Keeps the row of each reported long press in order, so a test can check both how many reports
// came and which row each one named.
class LongPressHeard : public BaseTableCellDelegate {
public:
    void cellImageViewLongPressAtIndexPath(const platform::IndexPath& indexPath) override { rows.push_back(indexPath.row); }
    std::vector<int> rows;
};

} // namespace

TEST_F(SampleListPartsTest, TheSearchBarLosesItsPlateAndRoundsItsFieldInsetByEight)
{
    auto bar = IMSearchBar::initWithFrame(platform::Rect(0, 0, 320, 44));
    EXPECT_TRUE(platform::finger::findViewsOfType<platform::SearchBarBackground>(*bar).empty());
    auto fields = platform::finger::findViewsOfType<platform::SearchBarTextField>(*bar);
    ASSERT_EQ(fields.size(), 1u);
    // Eight points are taken off each side of the 320 by 44 bar: 320 - 16 = 304 wide and 44 - 16 =
    // 28 high.
    EXPECT_EQ(fields[0]->frame(), platform::Rect(8, 8, 304, 28));
    EXPECT_EQ(fields[0]->layer().cornerRadius, 6);
    EXPECT_TRUE(fields[0]->layer().masksToBounds);
    EXPECT_EQ(fields[0]->borderStyle(), platform::TextBorderStyle::None);
    EXPECT_EQ(fields[0]->backgroundColor(), platform::Color::whiteColor());

    bar->setCancelButtonTitle("完成");
    bar->setShowsCancelButtonAnimated(true, false);
    bar->layoutIfNeeded();
    EXPECT_TRUE(platform::finger::findViewWithText(*bar, "完成"));
    // The field's left edge stays at 8. Its width gives up the cancel button's share and the left
    // inset, so it ends where the button's room begins.
    EXPECT_EQ(fields[0]->frame(), platform::Rect(8, 8, 320 - platform::SearchBar::kCancelWidth - 8, 28))
        << "the cancel button takes room at the right";
}

TEST_F(SampleListPartsTest, ResultsWithoutCallbacksAreEmptyRowsFiftyHighThatCannotBeEdited)
{
    auto screen = std::make_shared<platform::ViewController>();
    auto bar = IMSearchBar::initWithFrame(platform::Rect(0, 0, 375, 44));
    screen->view()->addSubview(bar);
    auto window = std::make_shared<platform::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto results = IMSearchDisplayController::initWithSearchBarContentsController<IMSearchDisplayController>(bar, screen);
    EXPECT_EQ(results->searchResultsTitle(), "搜索结果");
    EXPECT_EQ(results->editingStyle(), platform::TableViewCellEditingStyle::Delete);
    // The two results are a string and a number: the default rows are counted from the source
    // whatever its items are.
    results->setResultsSource({std::string("a"), 2});

    auto field = platform::finger::findViewsOfType<platform::SearchBarTextField>(*bar).front();
    ASSERT_TRUE(platform::finger::type(*field, "a"));
    ASSERT_TRUE(results->isShowingResults());
    auto table = results->searchResultsTableView();
    // The window is 667 high, so the table gets the 623 points left under the 44 point bar.
    EXPECT_EQ(table->frame(), platform::Rect(0, 44, 375, 667 - 44)) << "below the bar";
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseTableViewCell>(cell));
    EXPECT_EQ(cell->reuseIdentifier(), "ContactListCell");
    // The first result is "a", yet the default cell stays blank, since filling it is left to a
    // callback.
    EXPECT_EQ(cell->textLabel()->text(), "");
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 50);
    // The editing style is Delete, but without a callback no row may be edited, so the swipe is
    // refused.
    EXPECT_FALSE(results->tableViewCanEditRowAtIndexPath(*table, {0, 0}));
    EXPECT_FALSE(platform::finger::swipeToDelete(*table, {0, 0}));
    platform::finger::tap(*cell);  // nobody listens: nothing happens

    // The screen's callbacks take over.
    std::vector<int> selected;
    // The callbacks are plain members that can be set while results are showing. The reload after
    // them makes the table ask for its row heights again, which turns 50 into 70.
    results->heightForRowAtIndexPathCompletion = [](platform::TableView&, const platform::IndexPath&) { return 70.0; };
    results->didSelectRowAtIndexPathCompletion = [&](platform::TableView&, const platform::IndexPath& at) { selected.push_back(at.row); };
    results->canEditRowAtIndexPath = [](platform::TableView&, const platform::IndexPath& at) { return at.row == 1; };
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 70);
    platform::finger::tap(*table->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_TRUE(results->tableViewCanEditRowAtIndexPath(*table, {0, 1}));

    // An emptied field takes the results away; the cancel button ends the search.
    ASSERT_TRUE(platform::finger::deleteBackward(*field));
    // Deleting the only character hides the results but leaves the search active, so the person
    // can type again. Only the cancel button ends it.
    EXPECT_FALSE(results->isShowingResults());
    EXPECT_TRUE(results->isActive());
    bar->setShowsCancelButtonAnimated(true, false);
    bar->layoutIfNeeded();
    platform::finger::tap(*platform::finger::findViewWithText(*bar, "取消"));
    EXPECT_FALSE(results->isActive());
}

TEST_F(SampleListPartsTest, AListRowLaysOutItsHeadNameAndHairlineAndReportsALongPressOnce)
{
    auto cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, "row");
    cell->setFrame(platform::Rect(0, 0, 320, 50));
    cell->textLabel()->setText("10002");
    cell->layoutIfNeeded();
    // In a row 50 high, the 34 point head leaves 8 above and below. The name starts at 10 + 34 +
    // 10 = 54, and the hairline takes the last point, from 49 to 50.
    EXPECT_EQ(cell->imageView()->frame(), platform::Rect(10, 8, 34, 34));
    EXPECT_EQ(cell->textLabel()->frame().x(), 54);
    EXPECT_EQ(cell->bottomLineView()->frame(), platform::Rect(0, 49, 320, 1));

    auto heard = std::make_shared<LongPressHeard>();
    // The press counts as delivered even when the cell reports nothing, so what the delegate heard
    // has to be read from its rows.
    ASSERT_TRUE(platform::finger::longPress(*cell, 1)) << "no delegate: ignored";
    cell->setDelegate(heard);
    ASSERT_TRUE(platform::finger::longPress(*cell, 1));
    EXPECT_TRUE(heard->rows.empty()) << "no index path: ignored";
    cell->setIndexPath(platform::IndexPath{0, 3});
    ASSERT_TRUE(platform::finger::longPress(*cell, 1));
    // Giving the same cell a new index path stands for its reuse in another row. A press held for
    // 1.5 still adds just one entry.
    cell->setIndexPath(platform::IndexPath{0, 5});
    ASSERT_TRUE(platform::finger::longPress(*cell, 1.5));
    EXPECT_EQ(heard->rows, (std::vector<int>{3, 5})) << "once per press, with the row of the latest use";
}

TEST_F(SampleListPartsTest, AUserNameShowsTheCachedProfileElseItselfAndTheDefaultHead)
{
    cacheProfile("10002", "李师傅", server().baseUrl() + "/images/head2.png");
    // This record exists but has an empty nickname, so the row must fall back to the user name
    // just as it does for somebody with no record.
    cacheProfile("10004", "", "");
    const struct {
        const char* username;
        const char* shown;
        bool avatar;
    } cases[] = {{"10002", "李师傅", true}, {"10004", "10004", false}, {"nobody", "nobody", false}};
    for (const auto& c : cases) {
        auto cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, "row");
        cell->setUsername(c.username);
        EXPECT_EQ(cell->username(), c.username);
        EXPECT_EQ(cell->textLabel()->text(), c.shown) << c.username;
        ASSERT_TRUE(cell->imageView()->image());
        EXPECT_EQ(cell->imageView()->image()->name(), "chatListCellHead") << "the default head until the avatar comes";
        // The image cache notes the URL a view is waiting for. It is set for 10002 alone, the one
        // profile with an avatar, although all three rows show the default head at this moment.
        EXPECT_EQ(platform::ImageCache::urlForView(*cell->imageView()).empty(), !c.avatar) << c.username;
    }

    // A reused row keeps the previous row's picture until the new avatar comes.
    auto reused = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, "row");
    auto previous = platform::Image::named("groupPublicHeader");
    reused->imageView()->setImage(previous);
    reused->setUsername("10004");
    // The default head goes only into an image view that has no picture yet. 10004 has no avatar,
    // so the earlier picture simply stays.
    EXPECT_EQ(reused->imageView()->image(), previous);
}
