/*
 * Runs the launched app against a sample server and follows the home screen through its discover
 * list, its paged feed of shows and the screens that open from both. SetUp prepares the replies
 * before launch, since the home asks for the discover lists as it comes into view; open() then
 * waits for them, and showFeed() switches to the shows and loads page one. Tests compare the
 * home's data, the table and the server's request log. A reply can be held back and released
 * later, which lets a test act while a request is still out.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/PixelBounds.h"

#include "account/QXLoginViewController.h"
#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXEventDetailsViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "common/QXChoose.h"
#include "common/QXSearchViewController.h"
#include "common/QXWebViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXLookVideoViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "media/SeeImagesView.h"
#include "social/QXCommentsViewController.h"
#include "social/QXFoundCell.h"
#include "social/QXFoundHotCell.h"
#include "social/QXHomePageViewController.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXShowCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kFeed = "/wapi/homepage/show";
// Comes to 554. The end offset and the paging limit are both worked out from it, so it has to
// match the real height of the table.
constexpr double kTableHeight = 667 - 64 - 49;

// Wraps data as a successful answer: errcode 0 is success, and the tests use other codes for
// refusals.
Json ok(const Json& data) { return Json{{"errcode", 0}, {"message", "成功"}, {"data", data}}; }

// A show whose id tells its page and row; ids come as numbers and as text in turn. No text and no
// place: every row is 360 points high.
Json show(int page, int row, const std::string& base)
{
    // Page 2, row 19 gives 219 and, the row being odd, is sent as the text "219"; page 7, row 0 is
    // sent as the number 700. Ids stay distinct as long as a page has fewer than 100 rows.
    const int id = page * 100 + row;
    Json show{{"nickname", platform::format("作者%d", id)}, {"imgUrl", base + "/media/show-1.jpg"}, {"forwarding", 1},
              {"comments", 2}, {"praiseNum", 3}};
    show["id"] = row % 2 == 0 ? Json(id) : Json(std::to_string(id));
    return show;
}

Json feedPage(int page, int pageCount, int rows, const std::string& base)
{
    Json list = Json::array();
    for (int i = 0; i < rows; ++i)
        list.push_back(show(page, i, base));
    return ok(Json{{"pageCount", pageCount}, {"pageList", list}});
}

// Works on its own copy, so the caller's reply is unchanged. The server keeps the answer back
// until releaseHeld() is called, while the request already counts in its log.
SampleReply held(SampleReply reply)
{
    reply.holdUntilReleased = true;
    return reply;
}

class HomePageTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // Set before launch() and stored under a key that ends in the running app's version
        // string.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        serveDiscover(Json::array({Json{{"img", server().url("/media/ad-1.jpg")}, {"title", "公开赛"},
                                        {"contentUrl", "http://example.com/ad?id=1&from=home"}},
                                   Json{{"img", server().url("/media/ad-2.jpg")}, {"title", "集训营"}, {"contentUrl", "http://example.com/2"}}}),
                      Json::array({category(1, {"1033", "1021"}), category(2, {"10002"}), category(3, {"10003"})}));
        serveFeed(3);
    }

    // Ids go out as text here, while other tests send numbers; the items have no names, only a
    // picture and an id.
    static Json category(int hostId, const std::vector<std::string>& ids)
    {
        Json items = Json::array();
        for (const std::string& id : ids)
            items.push_back(Json{{"img", "http://127.0.0.1:9/" + id + ".png"}, {"id", id}});
        return Json{{"hostId", hostId}, {"contents", items}};
    }
    void serveDiscover(const Json& ads, const Json& categories)
    {
        server().server().setReply("GET", "/wapi/homepage/ad", SampleReply::json(ok(ads)));
        server().server().setReply("GET", "/wapi/homepage/found", SampleReply::json(ok(categories)));
    }
    // Full pages of 20 shows, the last page 5; heldPage answers only when released.
    void serveFeed(int pageCount, int heldPage = 0, int firstPageRows = 20)
    {
        const std::string base = server().baseUrl();
        // The route copies its values, so it outlives this call, and calling serveFeed again in
        // mid-test replaces it. Page one is checked before the last page, so a feed of one page
        // still has firstPageRows rows and not 5. With heldPage left at 0 nothing is held, as
        // pages are numbered from 1.
        server().server().setRoute("GET", kFeed, [=](const SampleRequest& request) {
            const int page = std::stoi(request.queryValue("page"));
            const int rows = page == 1 ? firstPageRows : page == pageCount ? 5 : 20;
            SampleReply reply = SampleReply::json(feedPage(page, pageCount, rows, base));
            return page == heldPage ? held(reply) : reply;
        });
    }

    void open(bool loggedIn = true)
    {
        if (loggedIn)
            logIn();
        launch();
        home = QXHomePageViewController::share();
        ASSERT_TRUE(home);
        // Four entries are the banner and three categories; a test that serves other categories
        // has to launch and wait by itself. A failed ASSERT in a helper like this one ends only
        // the helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return home->dataArr().size() == 4 && home->dataAds().size() == 2; }));
        // The feed's first load, on 发现, ends a moment after the opening.
        advance(QXPagedList::kPausedLoadEnd);
    }
public:
    void tapSegment(int tag) { platform::finger::tap(*home->navView()->viewWithTag(tag)); }
    // 展示, and its first page in.
    void showFeed()
    {
        tapSegment(QXHomePageViewController::kShowsTag);
        // Relies on the tap having started the load already: were the page not yet marked as
        // loading, the wait could end before any request went out.
        ASSERT_TRUE(runUntil([&] { return !home->list()->page().isLoading(); }));
    }
    const QXPage& feed() const { return home->list()->page(); }
    platform::TableView& table() const { return *home->tableView(); }
    // The second value is the page that would be asked next: after page one has come in it is 2,
    // even if that page was empty.
    bool hasRows(size_t count, int nextPage) const { return home->dataBrr().size() == count && feed().page() == nextPage; }
    // Lists the page numbers in the order of the requests since the last clearLog(), so a repeated
    // or a surplus request shows up as well as a missing one.
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> pages;
        for (const SampleRequest& request : server().server().requestsTo(kFeed))
            pages.push_back(request.queryValue("page"));
        return pages;
    }
    void scrollTo(double y)
    {
        // Pending layout is done first, so that rows which have just arrived count in the table's
        // size before it is scrolled.
        delegate->window()->layoutIfNeeded();
        platform::finger::scroll(table(), {0, y});
    }
    // Twenty rows give 20 * 360 + 11 - 554 = 6657. A list shorter than the table would give a
    // negative offset, which is raised to 0.
    double endOffset() const { return std::max(0.0, table().contentSize().height - kTableHeight); }
    void scrollToEnd() { scrollTo(endOffset()); }
    // At the end already, the user flicks up and down to it again.
    void scrollBackToEnd()
    {
        // The next page is asked for within 200 points of the end. Going back 300 leaves that
        // zone, so the second scroll enters it anew.
        scrollTo(endOffset() - 300);
        scrollToEnd();
    }
    // The table goes to the top first, as the header is pulled out only from there; the drag then
    // takes it 100 points above its content.
    void pullDown()
    {
        scrollTo(0);
        platform::finger::drag(table(), {0, -100});
    }
    std::shared_ptr<platform::TableViewCell> cell(int row)
    {
        delegate->window()->layoutIfNeeded();
        // A row has a cell only while it is on screen, so it is scrolled into view first. This
        // moves the table, so a test that cares about the offset must check or set it afterwards.
        table().scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
        return table().cellForRowAtIndexPath({0, row});
    }
    std::shared_ptr<QXHomePageViewController> home;
};

// ---- the discover segment

TEST_F(HomePageTest, TheDiscoverListsAreAskedForEachTimeTheHomeComesIntoView)
{
    // Only the categories are held, so the ads arrive first and the table can be seen with its
    // banner row alone. open() would not do here, as it waits for four entries.
    server().server().setReply("GET", "/wapi/homepage/found", held(SampleReply::json(ok(Json::array({category(4, {"3007"})})))));
    logIn();
    launch();
    home = QXHomePageViewController::share();
    ASSERT_TRUE(runUntil([&] { return home->dataAds().size() == 2; }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 1) << "the banner alone until the categories come";
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return home->dataArr().size() == 2; }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 2);
    for (const char* path : {"/wapi/homepage/ad", "/wapi/homepage/found"}) {
        ASSERT_EQ(server().server().requestsTo(path).size(), 1u) << path;
        EXPECT_EQ(server().server().requestsTo(path)[0].query, "") << "no token, no query: " << path;
    }

    // Back from a pushed screen and from another tab, both lists are asked again; a failure
    // keeps what shows.
    server().server().setReply("GET", "/wapi/homepage/ad", SampleReply::text("<html>busy</html>", 502, "text/html"));
    // The two lists fail in different ways: the ads with a 502 and no JSON, the categories with a
    // well-formed answer whose errcode is not 0.
    server().server().setReply("GET", "/wapi/homepage/found", SampleReply::json(Json{{"errcode", 3}, {"message", "忙"}}));
    platform::finger::tap(*home->navView()->viewWithTag(QXHomePageViewController::kRightButtonTag));
    ASSERT_TRUE(std::dynamic_pointer_cast<QXSearchViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);
    tabs->tabBar()->setBeatingToIndex(1);
    tabs->tabBar()->setBeatingToIndex(0);
    // Three requests are the launch, the return from the search and the return from the other tab.
    // Only the categories are waited for; settle() gives the ads time to follow before they are
    // counted.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo("/wapi/homepage/found").size() == 3; }));
    settle();
    EXPECT_EQ(server().server().requestsTo("/wapi/homepage/ad").size(), 3u);
    EXPECT_EQ(home->dataAds().size(), 2u);
    EXPECT_EQ(home->dataArr().size(), 2u);
    EXPECT_TRUE(platform::Toast::history().empty()) << "the discover lists never say anything";
}

TEST_F(HomePageTest, TheDiscoverRowsAreTheBannerAndTheCategories)
{
    open();
    auto banner = std::dynamic_pointer_cast<QXFoundCell>(cell(0));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->zNum(), 2);
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height(), 200);
    const char* titles[] = {"热门课程", "热门教练", "热门场馆"};
    // Rows 1 to 3 are categories 1 to 3, so only the courses in row 1 go without rings. The ground
    // follows the row number instead: white on odd rows, grey on even ones.
    for (int row = 1; row <= 3; ++row) {
        auto hot = std::dynamic_pointer_cast<QXFoundHotCell>(cell(row));
        ASSERT_TRUE(hot) << row;
        EXPECT_EQ(hot->nameLab()->text(), titles[row - 1]);
        EXPECT_EQ(table().rectForRowAtIndexPath({0, row}).height(), (375 - 70) * 0.25 + 50);
        EXPECT_EQ(hot->ring(0)->isHidden(), row == 1) << "coaches and venues are ringed";
        EXPECT_EQ(hot->bView()->backgroundColor(), row % 2 == 1 ? platform::Color::whiteColor() : platform::Color::white(0.937, 1));
    }
    // Each category row is 126.25 points high, so the sum is 200 + 378.75 + 11 = 589.75.
    EXPECT_EQ(table().contentSize().height, 200 + 3 * ((375 - 70) * 0.25 + 50) + 11) << "an 11-point footer below";

    // No ads: the banner is not given any, and keeps its empty pages.
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    // The empty lists are put in place while another screen covers the home, so the reload on its
    // return picks them up. One entry is then left, the banner's own.
    serveDiscover(Json::array(), Json::array());
    stack(0)->popViewControllerAnimated(false);
    ASSERT_TRUE(runUntil([&] { return home->dataArr().size() == 1 && home->dataAds().empty(); }));
    EXPECT_EQ(std::dynamic_pointer_cast<QXFoundCell>(cell(0))->zNum(), 2);
}

TEST_F(HomePageTest, HotCategoriesOpenTheirListsAndTheirItems)
{
    using Check = std::function<bool(const std::shared_ptr<platform::ViewController>&)>;
    struct Case {
        int hostId;
        Check list;
        Check item; // of the item with id "77"
    };
    // Takes a typed null pointer only to learn the type T; the pointer is never followed. The
    // check it returns also accepts subclasses of T and rejects null.
    auto is = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [](const std::shared_ptr<platform::ViewController>& screen) { return bool(std::dynamic_pointer_cast<T>(screen)); };
    };
    // Coaches and venues open the same kind of screen, so the check must look at its type, 1 or 2,
    // as well as at the user's id.
    auto person = [](int type) {
        return [type](const std::shared_ptr<platform::ViewController>& screen) {
            auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(screen);
            return page && page->type() == type && page->userId() == "77";
        };
    };
    const std::vector<Case> cases = {
        {1, is((QXMostPopCoursesViewController*)nullptr),
         [](const auto& screen) {
             auto details = std::dynamic_pointer_cast<QXCourseDetailsViewController>(screen);
             return details && details->courseId() == "77";
         }},
        {2, is((QXPopularCoachViewController*)nullptr), person(1)},
        {3, is((QXPopularVenuesViewController*)nullptr), person(2)},
        {4, is((QXPopularActivitiesViewController*)nullptr),
         [](const auto& screen) {
             auto details = std::dynamic_pointer_cast<QXActivityDetailsViewController>(screen);
             return details && details->activityId() == "77";
         }},
        {5, is((QXPopularEventsViewController*)nullptr),
         [](const auto& screen) {
             auto details = std::dynamic_pointer_cast<QXEventDetailsViewController>(screen);
             return details && details->eventId() == "77";
         }},
    };
    // Each category has the ids 76 and 77, and the second place is tapped, so a screen opened for
    // the wrong item is noticed. The ids are sent as numbers and expected as text.
    Json categories = Json::array();
    for (const Case& c : cases)
        categories.push_back(Json{{"hostId", c.hostId}, {"contents", Json::array({Json{{"id", 76}}, Json{{"id", 77}}})}});
    categories.push_back(Json{{"hostId", 9}, {"contents", Json::array({Json{{"id", 76}}, Json{{"id", 77}}})}});
    serveDiscover(Json::array(), categories);
    logIn();
    launch();
    home = QXHomePageViewController::share();
    // Seven entries are the banner, the five known categories and the unknown one, number 9.
    ASSERT_TRUE(runUntil([&] { return home->dataArr().size() == 7; }));
    // Every pop below brings the home back into view and makes it ask again. Holding the answer
    // keeps the categories as they are while the loop goes through the rows.
    server().server().setReply("GET", "/wapi/homepage/found", held(SampleReply::json(ok(categories))));

    // Runs one step past the cases to reach the unknown category in row 6. That pass leaves by the
    // break, because nothing was pushed and there is nothing to pop.
    for (size_t i = 0; i <= cases.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        SCOPED_TRACE(row);
        auto hot = std::dynamic_pointer_cast<QXFoundHotCell>(cell(row));
        ASSERT_TRUE(hot);
        platform::finger::tap(*hot->button(1));
        if (i == cases.size()) {
            EXPECT_EQ(top(0), home) << "an unknown category opens nothing";
            platform::finger::tapAt(*hot, {375 - 40, 20});
            EXPECT_EQ(top(0), home);
            break;
        }
        EXPECT_TRUE(cases[i].item(top(0)));
        stack(0)->popViewControllerAnimated(false);
        platform::finger::tapAt(*hot, {375 - 40, 20});
        EXPECT_TRUE(cases[i].list(top(0)));
        stack(0)->popViewControllerAnimated(false);
    }
}

// An ad's picture carries its name; the banner's page dots lie over the picture's own ground, clear
// of the name's light letters.
TEST_F(HomePageTest, TheBannersPageDotsLieClearOfTheAdsNames)
{
    open();
    auto banner = std::dynamic_pointer_cast<QXFoundCell>(cell(0));
    ASSERT_TRUE(banner);
    const platform::Rect dots = banner->pageControl()->frame();
    for (int i = 0; i < banner->zNum(); ++i) {
        auto page = std::dynamic_pointer_cast<platform::ImageView>(banner->scrollView()->viewWithTag(1000 + i));
        ASSERT_TRUE(page);
        // Until the ad's own picture has loaded the page shows the one named "qx_bj", and
        // measuring that would prove nothing.
        ASSERT_TRUE(runUntil([&] { return page->image() && page->image()->name() != "qx_bj"; })) << "ad " << i;
        const auto& picture = *page->image();
        // The picture fills the page keeping its proportions, centred: the dots' rect on it.
        const platform::Size size = picture.size();
        // The larger ratio fills the page and lets the other direction overhang. On a page of 375
        // by 200 a picture of 750 by 300 is scaled by 2/3 to 500 by 200, so left is -62.5, and a
        // dots edge at 60 lies at 122.5 / (2/3) = 183.75 on the picture.
        const double fill = std::max(page->bounds().width() / size.width, page->bounds().height() / size.height);
        const double left = (page->bounds().width() - size.width * fill) / 2;
        const double top = (page->bounds().height() - size.height * fill) / 2;
        const platform::Rect under((dots.minX() - left) / fill, (dots.minY() - top) / fill, dots.width() / fill,
                                   dots.height() / fill);
        // The smallest channel decides, so all three must exceed 0.9: a strong yellow with little
        // blue does not count as light.
        const auto isLight = [](platform::Color c) { return std::min({c.red, c.green, c.blue}) > 0.9; };
        EXPECT_TRUE(pixelBoundsWhere(picture, isLight, under).isEmpty()) << "ad " << i << ": light pixels under the dots";
    }
}

TEST_F(HomePageTest, ABannerTapOpensTheAdsPage)
{
    open();
    auto banner = std::dynamic_pointer_cast<QXFoundCell>(cell(0));
    ASSERT_TRUE(banner);
    // One page of 375 points brings up the second ad, so an answer that always opened the first
    // would fail.
    platform::finger::scroll(*banner->scrollView(), {375, 0});
    platform::finger::tap(*banner);
    auto page = std::dynamic_pointer_cast<QXWebViewController>(top(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titStr(), "集训营");
    EXPECT_EQ(page->url(), "http://example.com/2");
}

// ---- the segments

TEST_F(HomePageTest, EachChoiceOfShowsAsksPageOneAndGoesBackToTheTop)
{
    open();
    // The home's opening runs a load of the paged list too, yet no request for shows may have left
    // by now.
    EXPECT_TRUE(pagesAsked().empty()) << "the feed waits for its segment";
    // One button serves both segments under the same tag: it opens the search on discover, and on
    // the shows its picture changes and it leads to publishing.
    auto right = std::dynamic_pointer_cast<platform::Button>(home->navView()->viewWithTag(QXHomePageViewController::kRightButtonTag));
    EXPECT_EQ(right->currentImage()->name(), "topnavi_search");

    showFeed();
    ASSERT_TRUE(hasRows(20, 2));
    EXPECT_EQ(server().server().requestsTo(kFeed)[0].query, "page=1&pageSize=20");
    EXPECT_EQ(home->typeNum(), 1);
    EXPECT_TRUE(right->isSelected());
    EXPECT_EQ(right->currentImage()->name(), "show_off");
    EXPECT_EQ(table().numberOfRowsInSection(0), 20);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXShowCell>(cell(0)));

    // 2000 is far short of the 6457 at which page two would be asked, so the log can hold only the
    // two requests for page one. The second of them comes from tapping a segment that is already
    // chosen.
    scrollTo(2000);
    showFeed();
    EXPECT_EQ(table().contentOffset(), platform::Point(0, 0));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
}

TEST_F(HomePageTest, DiscoverKeepsTheFeedAndShowsAsksItAgain)
{
    open();
    showFeed();
    scrollToEnd();
    ASSERT_TRUE(runUntil([&] { return hasRows(40, 3); }));

    tapSegment(QXHomePageViewController::kDiscoverTag);
    EXPECT_EQ(home->typeNum(), 0);
    EXPECT_EQ(table().numberOfRowsInSection(0), 4);
    // The shows stay in dataBrr while the table displays the four discover rows. Returning to the
    // feed replaces them with a fresh page one, so 40 rows become 20.
    EXPECT_EQ(home->dataBrr().size(), 40u);
    EXPECT_EQ(table().contentOffset(), platform::Point(0, 0));

    showFeed();
    ASSERT_TRUE(hasRows(20, 2));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));
}

TEST_F(HomePageTest, APullDownOnDiscoverOnlyShowsTheLoadingHeaderForAMoment)
{
    open();
    pullDown();
    auto header = home->list()->refreshView();
    EXPECT_EQ(header->state(), platform::PullToRefreshHeader::State::Loading);
    // The two steps close in on 0.2 seconds: at 0.19 the header is still loading, at 0.21 it is
    // back to normal.
    advance(0.19);
    EXPECT_EQ(header->state(), platform::PullToRefreshHeader::State::Loading);
    advance(0.02);
    EXPECT_EQ(header->state(), platform::PullToRefreshHeader::State::Normal);
    EXPECT_FALSE(feed().isLoading());
    EXPECT_TRUE(feed().isReadyForMore());
    settle();
    EXPECT_TRUE(pagesAsked().empty());
}

// ---- paging the feed

TEST_F(HomePageTest, TheFeedAsksTheNextPageNearItsEndWhileThePageCountAllows)
{
    struct Case {
        const char* what;
        int pageCount;
        int firstPageRows;
        std::function<void()> act;
        std::vector<std::string> pages;
    };
    auto toTheEndTwice = [this] {
        scrollToEnd();
        scrollBackToEnd();
    };
    // A next page is asked only while its number does not exceed the page count: with one page the
    // next is 2, and with two pages it is 3 after the second, so the end is reached without a
    // request. The empty list asks twice because a pull always starts again at page one.
    const std::vector<Case> cases = {
        {"an empty list", 0, 0, [this] { pullDown(); }, {"1", "1"}},
        {"one page", 1, 20, toTheEndTwice, {"1"}},
        {"two pages", 2, 20,
         [this] {
             scrollToEnd();
             ASSERT_TRUE(runUntil([&] { return hasRows(25, 3); }));
             scrollBackToEnd();
         },
         {"1", "2"}},
        // A list shorter than the table is always at its end: a small pull asks the next page.
        {"rows shorter than the table", 2, 1, [this] { platform::finger::drag(table(), {0, -30}); }, {"1", "2"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from discover, so that choosing the shows loads page one afresh. The
        // new route and the cleared log must be in place before that, or the request would be
        // answered by the last case's feed or go uncounted.
        tapSegment(QXHomePageViewController::kDiscoverTag);
        serveFeed(c.pageCount, 0, c.firstPageRows);
        server().server().clearLog();
        showFeed();
        ASSERT_TRUE(hasRows(c.firstPageRows, 2));
        EXPECT_EQ(feed().pageCount(), c.pageCount);
        c.act();
        settle();
        ASSERT_TRUE(runUntil([&] { return !feed().isLoading(); }));
        EXPECT_EQ(pagesAsked(), c.pages);
    }
}

TEST_F(HomePageTest, TheEndIsStrictAndOneReplyAllowsOneMorePage)
{
    // Page two is held so that the list stays at 20 rows, and its end in one place, while the
    // table is scrolled past the limit several times.
    serveFeed(3, 2);
    open();
    showFeed();
    // With 20 rows this is 7211 - 554 - 200 = 6457. Exactly there nothing is asked; one point
    // further page two is.
    const double limit = table().contentSize().height - kTableHeight - 200;
    EXPECT_EQ(limit, 20 * 360 + 11 - kTableHeight - 200);
    scrollTo(limit);
    settle();
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"});

    scrollTo(limit + 1);
    scrollToEnd();
    scrollTo(limit + 50);
    ASSERT_TRUE(runUntil([&] { return pagesAsked().size() == 2; }));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return hasRows(40, 3); }));
    // The table still stands at 6507, but with 40 rows the limit has moved to 13657, so page three
    // must not be asked.
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"})) << "one page asked however often the end was reached";
    // The last entry is row 19 of page two, an odd row, so its id is the text "219".
    EXPECT_EQ(home->dataBrr()[39]["id"], "219");
}

TEST_F(HomePageTest, AFailedPageIsAskedAgainAndChangesNothing)
{
    const std::string base = server().baseUrl();
    // Shared, because the route is kept as a copy and must count on from one request to the next.
    auto failures = std::make_shared<int>(0);
    server().server().setRoute("GET", kFeed, [=](const SampleRequest& request) {
        const int page = std::stoi(request.queryValue("page"));
        // Only requests for page three reach the counter, as the page is tested first. The first
        // raises it to 1 and gets the 502, the second to 2 and gets errcode 7, and the third finds
        // 2 and gets its five rows.
        if (page == 3 && (*failures)++ < 2)
            return *failures == 1 ? SampleReply::text("<html>502</html>", 502, "text/html")
                                  : SampleReply::json(Json{{"errcode", 7}, {"message", "忙"}});
        return SampleReply::json(feedPage(page, 3, page == 3 ? 5 : 20, base));
    });
    open();
    showFeed();
    scrollToEnd();
    ASSERT_TRUE(runUntil([&] { return hasRows(40, 3); }));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        scrollBackToEnd();
        // Waiting for the request alone is not enough: until the failure has been dealt with the
        // list is not ready for more, and the next flick to the end would ask for nothing.
        ASSERT_TRUE(runUntil([&] { return pagesAsked().size() == size_t(2 + attempt) && feed().isReadyForMore(); }));
        EXPECT_TRUE(hasRows(40, 3)) << attempt;
    }
    scrollBackToEnd();
    ASSERT_TRUE(runUntil([&] { return hasRows(45, 4); }));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3", "3"}));
    EXPECT_TRUE(platform::Toast::history().empty());
}

TEST_F(HomePageTest, APullDownInTheMiddleOfTheListStartsAgainFromPageOne)
{
    open();
    showFeed();
    scrollToEnd();
    ASSERT_TRUE(runUntil([&] { return hasRows(40, 3); }));
    // The new page count can only come from a fresh page one, so finding 5 later shows that the
    // pull replaced the old count along with the rows.
    serveFeed(5);
    pullDown();
    EXPECT_TRUE(feed().isLoading());
    EXPECT_EQ(home->list()->refreshView()->state(), platform::PullToRefreshHeader::State::Loading);
    ASSERT_TRUE(runUntil([&] { return hasRows(20, 2); }));
    EXPECT_EQ(feed().pageCount(), 5);
    EXPECT_EQ(home->list()->refreshView()->state(), platform::PullToRefreshHeader::State::Normal);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));
}

TEST_F(HomePageTest, PageOneAskedWhilePageThreeIsOutWinsOverIt)
{
    // Page three is held so that the pull happens while its request is out. Page one is answered
    // at once and overtakes it.
    serveFeed(4, 3);
    open();
    showFeed();
    scrollToEnd();
    ASSERT_TRUE(runUntil([&] { return hasRows(40, 3); }));
    scrollToEnd();
    ASSERT_TRUE(runUntil([&] { return pagesAsked().size() == 3; }));
    pullDown();
    ASSERT_TRUE(runUntil([&] { return hasRows(20, 2); }));
    // Now the late page three arrives. Had it been appended, there would be 40 rows and the next
    // page would be 4.
    server().server().releaseHeld();
    settle();
    EXPECT_TRUE(hasRows(20, 2)) << "page 3 came after the reload and counts for nothing";
    EXPECT_EQ(home->dataBrr()[19]["id"], "119");
}

TEST_F(HomePageTest, AReplyWhileTheHomeIsCoveredOnlyStopsTheHeader)
{
    serveFeed(3, 1);
    open();
    tapSegment(QXHomePageViewController::kShowsTag);
    ASSERT_TRUE(runUntil([&] { return pagesAsked().size() == 1; }));
    // The push must come after the request has been logged and before the release, so that the
    // answer finds the home covered.
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return !feed().isLoading(); }));
    EXPECT_TRUE(home->dataBrr().empty());
    EXPECT_EQ(home->list()->refreshView()->state(), platform::PullToRefreshHeader::State::Normal);

    // The feed is now answered without delay, yet coming back into view does not ask for it;
    // unlike the discover lists it is loaded only by the segment or a pull.
    serveFeed(3);
    stack(0)->popViewControllerAnimated(false);
    EXPECT_EQ(table().numberOfRowsInSection(0), 0) << "empty until the user pulls";
    pullDown();
    ASSERT_TRUE(runUntil([&] { return hasRows(20, 2); }));
}

// ---- the rows of the feed

TEST_F(HomePageTest, LoggedOutTheMoreButtonAndThePublishButtonAskForTheLogin)
{
    open(false);
    showFeed();
    auto row = std::dynamic_pointer_cast<QXShowCell>(cell(0));
    ASSERT_TRUE(row);
    // Both buttons must lead to the login, which is handed the home, and no chooser may be left
    // open. Each pass pops the login again, so the next tap starts from the home.
    for (const auto& tap : std::vector<std::function<void()>>{
             [&] { platform::finger::tap(*row->contentView()->viewWithTag(QXShowCell::kMoreButtonTag)); },
             [&] { platform::finger::tap(*home->navView()->viewWithTag(QXHomePageViewController::kRightButtonTag)); }}) {
        tap();
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
        ASSERT_TRUE(login);
        EXPECT_EQ(login->fhController(), home);
        EXPECT_FALSE(QXChoose::current());
        stack(0)->popViewControllerAnimated(false);
    }

    // The counts bar needs no login: the show's detail, handed the row and the home.
    platform::finger::tap(*row->dView());
    auto details = std::dynamic_pointer_cast<QXCommentsViewController>(top(0));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->dataDic(), home->dataBrr()[0]);
    EXPECT_EQ(details->delegate(), home);
}

TEST_F(HomePageTest, ThePublishChooserAsksForARecordingAPhotoOrAnAlbumPicture)
{
    open();
    showFeed();
    // Only what the home sends is looked at here; the tab bar's part has its own tests.
    platform::NotificationCenter::defaultCenter().removeObserver(tabs.get(), "fabiaozhanshi");
    // The handler keeps a reference to this local list, so the observer has to be removed before
    // the test returns.
    std::vector<Json> sent;
    platform::NotificationCenter::defaultCenter().addObserver(this, "fabiaozhanshi", [&](const platform::Notification& note) {
        sent.push_back(note.userInfo);
    });
    // The options are tagged from 1 but are sent as text counted from 0: option 1 goes out as "0"
    // and option 3 as "2".
    for (int option = 1; option <= 3; ++option) {
        platform::finger::tap(*home->navView()->viewWithTag(QXHomePageViewController::kRightButtonTag));
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->tag(), QXHomePageViewController::kPublishChooser);
        EXPECT_TRUE(platform::finger::findViewWithText(*chooser, "秒拍"));
        EXPECT_TRUE(platform::finger::findViewWithText(*chooser, "从手机相册选取"));
        platform::finger::tap(*chooser->sheet()->viewWithTag(option));
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(sent, (std::vector<Json>{Json{{"tag", "0"}}, Json{{"tag", "1"}}, Json{{"tag", "2"}}}));
}

TEST_F(HomePageTest, CollectAndReportSendTheShowAndShowWhatTheServerSays)
{
    struct Case {
        int option;
        const char* path;
        SampleReply reply;
        const char* toast;
    };
    // Success and refusal both show the server's own message. Only an answer that is not JSON,
    // such as the 502 page, brings up the fixed text.
    const std::vector<Case> cases = {
        {1, "/wapi/show/showCollection", SampleReply::json(Json{{"errcode", 0}, {"message", "收藏成功"}}), "收藏成功"},
        {1, "/wapi/show/showCollection", SampleReply::json(Json{{"errcode", 42}, {"message", "您已经收藏过了"}}), "您已经收藏过了"},
        {2, "/wapi/show/ToReport", SampleReply::json(Json{{"errcode", 0}, {"message", "举报成功"}}), "举报成功"},
        {2, "/wapi/show/ToReport", SampleReply::text("<html>502</html>", 502, "text/html"), "访问出错，或者没有网络!"},
    };
    // A token that would change the request if it were not escaped.
    logIn("t&showId=1");
    // The flag only leaves out the usual login; the session with the odd token from the line above
    // stays in force.
    open(false);
    showFeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        server().server().setReply("GET", c.path, c.reply);
        // Log and toasts are emptied on each pass, so that one request and one toast can be
        // expected every time.
        server().server().clearLog();
        platform::Toast::resetForTesting();
        auto row = std::dynamic_pointer_cast<QXShowCell>(cell(1));
        platform::finger::tap(*row->contentView()->viewWithTag(QXShowCell::kMoreAreaTag));
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->tag(), QXHomePageViewController::kShowChooser);
        platform::finger::tap(*chooser->sheet()->viewWithTag(c.option));
        ASSERT_TRUE(runUntil([&] { return !platform::Toast::history().empty(); }));
        EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{c.toast});
        const auto requests = server().server().requestsTo(c.path);
        ASSERT_EQ(requests.size(), 1u);
        // The token's & and = are escaped to %26 and %3D, so it stays a single value and cannot
        // add a second showId. Row 1 has the id "101", sent as text by the feed.
        EXPECT_EQ(requests[0].query, "accessToken=t%26showId%3D1&showId=101");
        EXPECT_EQ(home->dataBrr()[1]["comments"], 2) << "the row does not change";
    }
}

TEST_F(HomePageTest, ARowTapPlaysTheVideoOrOpensThePicture)
{
    const std::string base = server().baseUrl();
    // The rows cover the forms isVideo may take: true, false, the text "0", and missing. The third
    // has a null picture and the fourth none at all; the fifth lacks isVideo but has a picture and
    // counts as one. Rows are tapped by index from 0, so index 4 is the show with id 5.
    const Json rows = Json::array({Json{{"id", 1}, {"isVideo", true}, {"videoUrl", base + "/media/clip-360.mp4"},
                                        {"imgUrl", base + "/media/show-1.jpg"}},
                                   Json{{"id", 2}, {"isVideo", false}, {"imgUrl", base + "/media/show-2.jpg"}},
                                   Json{{"id", 3}, {"isVideo", "0"}, {"imgUrl", nullptr}}, Json{{"id", 4}},
                                   Json{{"id", 5}, {"imgUrl", base + "/media/show-3.jpg"}}});
    // The page count of 1 keeps the list as it is while the later rows are scrolled into view near
    // its end.
    server().server().setReply("GET", kFeed, SampleReply::json(ok(Json{{"pageCount", 1}, {"pageList", rows}})));
    open();
    showFeed();
    auto tapPicture = [&](int row) { platform::finger::tap(*std::static_pointer_cast<QXShowCell>(cell(row))->bjImg()); };

    tapPicture(0);
    auto player = std::dynamic_pointer_cast<QXLookVideoViewController>(home->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->type(), 2);
    EXPECT_EQ(player->oneUrl(), base + "/media/clip-360.mp4");
    home->dismissViewControllerAnimated(false);

    for (auto [row, picture] : {std::pair{1, "/media/show-2.jpg"}, std::pair{4, "/media/show-3.jpg"}}) {
        SCOPED_TRACE(row);
        tapPicture(row);
        auto viewer = std::dynamic_pointer_cast<SeeImagesView>(home->view()->viewWithTag(SeeImagesView::kTag));
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->frame(), platform::Rect(0, 10, 320, 400));
        ASSERT_EQ(viewer->arr_Imgs().size(), 1u);
        EXPECT_EQ(viewer->imgOb(), viewer->arr_Imgs()[0]);
        EXPECT_EQ(viewer->imgOb()->url(), base + picture);
        // Sizes are kept as text with six decimals, which is why the comparison is with strings.
        EXPECT_EQ(viewer->imgOb()->whidth(), "375.000000");
        EXPECT_EQ(viewer->imgOb()->height(), "667.000000");
        EXPECT_FALSE(viewer->windowView()) << "on the window only a moment later";
        // The viewer goes onto the window only after a short delay, so the clock has to move
        // before that can be checked.
        advance(0.1);
        ASSERT_TRUE(viewer->windowView());
        EXPECT_EQ(viewer->windowView()->window(), delegate->window().get());
        viewer->click_back();
    }

    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        // A viewer from the earlier taps may still be found under the tag, so it is compared with
        // the one found before the tap instead of expecting null.
        auto before = home->view()->viewWithTag(SeeImagesView::kTag);
        tapPicture(row);
        advance(0.1);
        auto viewer = std::dynamic_pointer_cast<SeeImagesView>(home->view()->viewWithTag(SeeImagesView::kTag));
        EXPECT_EQ(viewer, before) << "no picture to open";
        EXPECT_FALSE(viewer && viewer->windowView());
        EXPECT_FALSE(home->presentedViewController());
    }
}

TEST_F(HomePageTest, TheDetailHandsTheShowBackToTheRowWithItsId)
{
    open();
    showFeed();
    // Row 3 is odd, so the show carries its id as the text "103". The detail's copy is changed
    // below and the home's row is not.
    platform::finger::tap(*std::static_pointer_cast<QXShowCell>(cell(3))->dView());
    auto details = std::dynamic_pointer_cast<QXCommentsViewController>(top(0));
    ASSERT_TRUE(details);
    Json changed = details->dataDic();
    changed["comments"] = 3;
    changed["praiseNum"] = 4;

    // Meanwhile the feed was reloaded and the show moved one row down.
    const std::string base = server().baseUrl();
    // Answers any request with the same single page, with show 900 put in front. The old row 3
    // becomes row 4 and the list has 21 rows.
    server().server().setRoute("GET", kFeed, [base](const SampleRequest&) {
        Json page = feedPage(1, 1, 20, base);
        page["data"]["pageList"].insert(page["data"]["pageList"].begin(), show(9, 0, base));
        return SampleReply::json(page);
    });
    stack(0)->popViewControllerAnimated(false);
    pullDown();
    ASSERT_TRUE(runUntil([&] { return home->dataBrr().size() == 21; }));
    // Called directly in the detail's place. The home has to find the row by id: going by the old
    // position would overwrite row 3, which now holds show 102.
    home->getComments(changed);
    EXPECT_EQ(home->dataBrr()[4], changed);
    EXPECT_EQ(home->dataBrr()[3]["comments"], 2);
    auto row = std::dynamic_pointer_cast<QXShowCell>(cell(4));
    // The second of the count labels is the comments, and it must show the new value and not the 2
    // the feed sent.
    EXPECT_EQ(platform::finger::textOf(*row->dView()->viewWithTag(QXShowCell::kFirstCountLabelTag + 1)), "3");

    // A show that has gone from the feed changes nothing.
    server().server().setReply("GET", kFeed, SampleReply::json(feedPage(7, 1, 20, base)));
    pullDown();
    // Page 7 starts with the number 700, which tells that the reload is in. Its ids run from 700
    // to 719, so none matches "103".
    ASSERT_TRUE(runUntil([&] { return home->dataBrr()[0]["id"] == 700; }));
    const Json before = home->dataBrr();
    home->getComments(changed);
    EXPECT_EQ(home->dataBrr(), before);
}

TEST_F(HomePageTest, ScreensPushedOnTheHomeTabCloseOnlyThroughTheirBackButtons)
{
    open();
    platform::finger::tap(*home->navView()->viewWithTag(QXHomePageViewController::kRightButtonTag));
    auto pushed = top(0);
    ASSERT_TRUE(std::dynamic_pointer_cast<QXSearchViewController>(pushed));
    // The swipe from the edge is tried and must not be recognised, so the search screen stays on
    // top.
    EXPECT_FALSE(stack(0)->interactivePopGestureRecognizer()->recognize());
    EXPECT_EQ(top(0), pushed);
}

} // namespace
