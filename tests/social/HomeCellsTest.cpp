/*
 * Tests the two kinds of cell in the home's discover list on their own: each cell is built
 * directly, given a frame, laid out and handed one recording listener. A test then feeds the cell
 * JSON, moves it with simulated swipes and taps or with a clock it controls, and reads the outcome
 * from the cell's views or from the listener. Layout has to come before any check of a position.
 * Banners turn by a counter they share, so the timed test measures from the page it finds instead
 * of assuming one.
 */
#include "social/QXFoundCell.h"
#include "social/QXFoundHotCell.h"
#include "tests/support/AppTest.h"

#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"

#include <string>
#include <vector>

using platform::Json;
using platform::Rect;

namespace {

// Acts as the delegate of both cell kinds, so one object holds a test's reports in the order of
// the taps. An item is stored as a pair of row and tag, which shows both that the cell knows its
// row and which place was tapped.
struct Listener : QXFoundCellDelegate, QXFoundHotCellDelegate {
    std::vector<std::int64_t> ads;
    std::vector<int> more;
    std::vector<std::pair<int, std::int64_t>> items;
    void onTag(std::int64_t index) override { ads.push_back(index); }
    void onMoreBut(const platform::IndexPath& indexPath) override { more.push_back(indexPath.row); }
    void onContentAndTag(const platform::IndexPath& indexPath, std::int64_t tag) override { items.emplace_back(indexPath.row, tag); }
};

// Numbers the pictures from zero, so a picture's address tells the place of its ad in the list. A
// count of zero gives an empty array and not null, because the list starts as Json::array().
Json adsOf(int count, const std::string& base)
{
    Json ads = Json::array();
    for (int i = 0; i < count; ++i)
        ads.push_back(Json{{"img", platform::format("%@/media/ad-%d.jpg", base, i)}, {"title", "广告"}});
    return ads;
}

class HomeCellsTest : public AppTest {
protected:
    std::shared_ptr<QXFoundCell> banner()
    {
        auto cell = QXFoundCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX______1");
        cell->setFrame(Rect(0, 0, kScreenWidth, 200));
        cell->layoutIfNeeded();
        cell->setDelegate(listener);
        return cell;
    }
    std::shared_ptr<QXFoundHotCell> hotRow()
    {
        auto cell = platform::TableViewCell::initWithStyleReuseIdentifier<QXFoundHotCell>(platform::TableViewCellStyle::Default, "NQX2");
        // On a screen 375 points wide this is (375 - 70) / 4 + 50 = 126.25, which leaves room for
        // pictures that start at 40 and are 81.25 high.
        cell->setFrame(Rect(0, 0, kScreenWidth, (kScreenWidth - 70) / 4 + 50));
        cell->layoutIfNeeded();
        cell->setDelegate(listener);
        return cell;
    }
    // Finds hidden pages too, which the checks on unused pages need. The cast is unchecked, so the
    // tag must belong to a picture.
    static std::shared_ptr<platform::ImageView> page(QXFoundCell& cell, int i)
    {
        return std::static_pointer_cast<platform::ImageView>(cell.scrollView()->viewWithTag(QXFoundCell::kFirstPictureTag + i));
    }
    // Counts whole pages from zero: an offset of 4 * kScreenWidth gives 4. A strip resting between
    // two pages would be rounded down to the left one.
    static int pageShown(QXFoundCell& cell) { return static_cast<int>(cell.scrollView()->contentOffset().x / kScreenWidth); }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(HomeCellsTest, BeforeAnyAdTheBannerHasFourEmptyPagesAndDoesNotTurn)
{
    auto cell = banner();
    EXPECT_EQ(cell->scrollView()->contentSize().width, 4 * kScreenWidth);
    EXPECT_TRUE(cell->scrollView()->isPagingEnabled());
    // The left edge of 60 expected below centres 200 points on a width of 320: (320 - 200) / 2.
    EXPECT_EQ(cell->pageControl()->numberOfPages(), 4);
    // Placed while the cell still had the platform's 320-point content.
    EXPECT_EQ(cell->pageControl()->frame(), Rect(60, 180, 200, 10));
    ASSERT_TRUE(cell->timer() && cell->timer()->isValid());
    EXPECT_EQ(cell->timer()->interval(), 3.0);
    // Nine seconds are three intervals of a valid timer, so a turn would have shown by now.
    advance(9);
    EXPECT_EQ(cell->scrollView()->contentOffset(), platform::Point(0, 0));
    platform::finger::scroll(*cell->scrollView(), {2 * kScreenWidth, 0});
    EXPECT_EQ(cell->pageControl()->currentPage(), 2) << "the dots follow a swipe";
}

TEST_F(HomeCellsTest, TheBannerShowsAtMostNineAds)
{
    struct Case {
        int ads;
        int pages;
    };
    // No ads, one, a few, and more than fit: twelve are cut to nine. An empty list leaves a strip
    // of zero width, unlike the four empty pages of a cell that was never given a list.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{12, 9}}) {
        SCOPED_TRACE(c.ads);
        auto cell = banner();
        // Leaves the first page beforehand; otherwise the checks for offset zero and dot zero
        // would pass even if setAds moved nothing.
        platform::finger::scroll(*cell->scrollView(), {kScreenWidth, 0});
        cell->setAds(adsOf(c.ads, server().baseUrl()));
        EXPECT_EQ(cell->zNum(), c.pages);
        EXPECT_EQ(cell->scrollView()->contentOffset(), platform::Point(0, 0)) << "back at the first page";
        EXPECT_EQ(cell->scrollView()->contentSize().width, c.pages * kScreenWidth);
        EXPECT_EQ(cell->pageControl()->numberOfPages(), c.pages);
        EXPECT_EQ(cell->pageControl()->currentPage(), 0);
        for (int i = 0; i < QXFoundCell::kPages; ++i) {
            const bool shown = i < c.pages;
            EXPECT_EQ(page(*cell, i)->isHidden(), !shown) << i;
            EXPECT_EQ(cell->scrollView()->viewWithTag(QXFoundCell::kFirstButtonTag + i)->isHidden(), !shown) << i;
            if (shown) {
                EXPECT_EQ(platform::ImageCache::urlForView(*page(*cell, i)), platform::format("%@/media/ad-%d.jpg", server().baseUrl(), i));
            }
        }
    }
}

// The text "/.." is cut out wherever it stands and the path is not resolved: "/media/../ad-2.jpg"
// becomes "/media/ad-2.jpg", while resolving it would give "/ad-2.jpg". Even a query loses it, so
// "from=/..x" becomes "from=x".
TEST_F(HomeCellsTest, AnAdAddressLosesEveryParentStep)
{
    auto cell = banner();
    const std::string base = server().baseUrl();
    cell->setAds(Json::array({Json{{"img", base + "/media/../ad-2.jpg"}},
                              Json{{"img", base + "/up/../../media/ad-3.jpg"}},
                              Json{{"img", base + "/media/ad-1.jpg?from=/..x"}}}));
    EXPECT_EQ(platform::ImageCache::urlForView(*page(*cell, 0)), base + "/media/ad-2.jpg");
    EXPECT_EQ(platform::ImageCache::urlForView(*page(*cell, 1)), base + "/up/media/ad-3.jpg");
    EXPECT_EQ(platform::ImageCache::urlForView(*page(*cell, 2)), base + "/media/ad-1.jpg?from=x");
}

TEST_F(HomeCellsTest, ATapReportsTheAdOfThePageShowing)
{
    auto cell = banner();
    cell->setAds(adsOf(6, server().baseUrl()));
    platform::finger::scroll(*cell->scrollView(), {4 * kScreenWidth, 0});
    EXPECT_EQ(cell->pageControl()->currentPage(), 4);
    // The middle of the cell now lies over the fifth ad, and the report counts from zero, hence 4.
    platform::finger::tapAt(*cell, {kScreenWidth / 2, 100});
    EXPECT_EQ(listener->ads, std::vector<std::int64_t>{4});
}

TEST_F(HomeCellsTest, TurnsEveryThreeSecondsByTheSharedCounterWhateverTheUserSwiped)
{
    auto cell = banner();
    cell->setAds(adsOf(5, server().baseUrl()));
    advance(2.5);
    EXPECT_EQ(pageShown(*cell), 0);
    advance(0.5);
    // Banners made earlier may have moved the shared counter on, so the first page reached is read
    // here and the later pages are given relative to it.
    const int first = pageShown(*cell);
    EXPECT_EQ(cell->pageControl()->currentPage(), first);

    // A swipe moves the strip, not the counter: the next turn goes on from the counter.
    const int swiped = (first + 3) % 5;
    // With first = 1 the swipe goes to page 4. A turn counted from the visible page would then
    // lead to 0, while the counter leads to 2.
    platform::finger::scroll(*cell->scrollView(), {swiped * kScreenWidth, 0});
    EXPECT_EQ(cell->pageControl()->currentPage(), swiped);
    advance(3);
    EXPECT_EQ(pageShown(*cell), (first + 1) % 5);
    EXPECT_EQ(cell->pageControl()->currentPage(), (first + 1) % 5);

    // A second banner, turning half way between, counts on the same counter.
    advance(1.5);
    // The first banner turns at 3, 6 and 9 seconds. This one starts at 7.5 and turns at 10.5,
    // after the turn at 9 has used a count, so its first turn already lands on first + 3.
    auto other = banner();
    other->setAds(adsOf(5, server().baseUrl()));
    advance(1.5);
    EXPECT_EQ(pageShown(*cell), (first + 2) % 5);
    advance(1.5);
    EXPECT_EQ(pageShown(*other), (first + 3) % 5);

    auto single = banner();
    single->setAds(adsOf(1, server().baseUrl()));
    advance(3);
    EXPECT_EQ(single->scrollView()->contentOffset(), platform::Point(0, 0));
    EXPECT_EQ(single->pageControl()->currentPage(), 0);
}

TEST_F(HomeCellsTest, AHotRowNamesItsCategory)
{
    struct Case {
        int hostId;
        const char* title;
        const char* icon;
    };
    // The order matters, as one cell goes through all the cases: the unknown ids 9 and 0 must come
    // after 5, whose title and icon they are expected to keep.
    const std::vector<Case> cases = {
        {1, "热门课程", "menu_img_4"}, {2, "热门教练", "menu_img_5"}, {3, "热门场馆", "menu_img_6"},
        {4, "热门活动", "menu_img_7"}, {5, "热门赛事", "menu_img_8"},
        // Unknown categories keep what the reused row showed.
        {9, "热门赛事", "menu_img_8"}, {0, "热门赛事", "menu_img_8"},
    };
    auto cell = hotRow();
    EXPECT_EQ(cell->nameLab()->text(), "热门XX");
    for (const Case& c : cases) {
        cell->setParityToPeople(true, false);
        cell->setIndexToArr(c.hostId, Json::array({Json{{"img", "a"}, {"id", 1}}}));
        EXPECT_EQ(cell->nameLab()->text(), c.title) << c.hostId;
        ASSERT_TRUE(cell->img()->image()) << c.hostId;
        EXPECT_EQ(cell->img()->image()->name(), c.icon) << c.hostId;
        EXPECT_FALSE(cell->picture(0)->isHidden()) << "its items still show";
    }
}

TEST_F(HomeCellsTest, PeopleAreRingedCirclesAndTheOthersSquares)
{
    struct Case {
        const char* what;
        bool odd;
        bool people;
        double radius;
        double border;
        double grey;
    };
    // Four pictures and five gaps of 10 fill the width: at 375 points s is 81.25, and 4 * 81.25 +
    // 50 = 375. The radius of an eighth, 40.625, is half of s and makes the square a circle.
    const double s = (kScreenWidth - 50) / 4;
    const std::vector<Case> cases = {
        {"coaches on an odd row", true, true, (kScreenWidth - 50) / 8, 2, 1},
        {"courses on an even row", false, false, 0, 0, 0.937},
        {"venues on an even row", false, true, (kScreenWidth - 50) / 8, 2, 0.937},
    };
    auto cell = hotRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = server().baseUrl();
        cell->setParityToPeople(c.odd, c.people);
        cell->setIndexToArr(2, Json::array({Json{{"img", base + "/images/head2.png"}, {"id", 10002}},
                                            Json{{"img", base + "/images/head3.png"}, {"id", "10003"}}}));
        EXPECT_EQ(cell->bView()->backgroundColor(), platform::Color::white(c.grey, 1));
        // Two items are given, so places 2 and 3 must be hidden. A ring reaches one point beyond
        // its picture on each side, which makes it s + 2 wide.
        for (int i = 0; i < QXFoundHotCell::kItems; ++i) {
            const double x = i * (s + 10) + 10;
            EXPECT_EQ(cell->picture(i)->frame(), Rect(x, 40, s, s)) << i;
            EXPECT_EQ(cell->picture(i)->isHidden(), i >= 2) << i;
            EXPECT_EQ(cell->button(i)->isHidden(), i >= 2) << i;
            EXPECT_EQ(cell->ring(i)->isHidden(), !c.people) << "empty places keep their rings: " << i;
            EXPECT_EQ(cell->ring(i)->frame(), Rect(x - 1, 39, s + 2, s + 2)) << i;
            for (const platform::View* item : {static_cast<platform::View*>(cell->picture(i).get()),
                                               static_cast<platform::View*>(cell->button(i).get())}) {
                EXPECT_EQ(item->layer().cornerRadius, c.radius) << i;
                EXPECT_EQ(item->layer().borderWidth, c.border) << i;
            }
        }
        EXPECT_EQ(platform::ImageCache::urlForView(*cell->picture(1)), base + "/images/head3.png");
    }
}

TEST_F(HomeCellsTest, AHotRowReportsItsMoreButtonAndItsItems)
{
    auto cell = hotRow();
    cell->setIndexPath({0, 3});
    cell->setParityToPeople(true, true);
    cell->setIndexToArr(1, Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}}));
    for (int i : {2, 0})
        platform::finger::tap(*cell->button(i));
    // The fourth place is empty: its button is hidden and takes nothing.
    const Rect empty = cell->picture(3)->frame();
    platform::finger::tapAt(*cell, {empty.midX(), empty.midY()});
    platform::finger::tapAt(*cell, {kScreenWidth - 40, 20});
    // The second number is the place in the row and not the item's id: the third item has id 3 and
    // is reported as {3, 2}.
    EXPECT_EQ(listener->items, (std::vector<std::pair<int, std::int64_t>>{{3, 2}, {3, 0}}));
    EXPECT_EQ(listener->more, std::vector<int>{3});
}

} // namespace
