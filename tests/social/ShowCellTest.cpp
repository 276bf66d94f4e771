/*
 * Checks a show's table cell by filling it from a row's JSON and reading back its texts, frames
 * and hidden flags. The fixture sizes the cell with the static row height, hands it the data and
 * forces a layout, so the height computed for the table is tested against the layout the cell
 * really makes. Times are measured from the test clock, which stands at a fixed moment unless a
 * test advances it. Taps go through simulated touches at points of the cell and are recorded by a
 * delegate.
 */
#include "social/QXShowCell.h"
#include "tests/support/AppTest.h"

#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"

#include <string>
#include <utility>
#include <vector>

using platform::Json;
using platform::Rect;

namespace {

// The test clock starts at 2023-11-15 06:13:20 in Shanghai.
constexpr long long kNow = 1700000000;

// Sixty CJK characters fill three lines of the text, 20 points narrower than the screen; two hundred fill eight.
std::string characters(int count)
{
    // Built by characters, not bytes: the one used here takes three bytes in UTF-8, so a count of
    // 60 gives 180 bytes.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "练";
    return text;
}

// Keeps each report in order with its index path, so a test can tell a missing report from a
// doubled one.
struct Taps : QXShowCellDelegate {
    std::vector<std::pair<platform::IndexPath, int>> seen;
    void onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag) override { seen.emplace_back(indexPath, tag); }
};

class ShowCellTest : public AppTest {
protected:
    std::shared_ptr<QXShowCell> filled(const Json& show)
    {
        auto cell = platform::TableViewCell::initWithStyleReuseIdentifier<QXShowCell>(platform::TableViewCellStyle::Default, "NQX3");
        fill(*cell, show);
        return cell;
    }
    // The frame comes first, from the same text width of 20 points less than the screen that the
    // feed uses. The layout is forced at the end because the tests read frames right away, with no
    // screen to trigger it. Filling a cell a second time acts as reuse by the table.
    static void fill(QXShowCell& cell, const Json& show)
    {
        cell.setFrame(Rect(0, 0, kScreenWidth, QXShowCell::rowHeight(show, kScreenWidth - 20)));
        cell.setData(show);
        cell.layoutIfNeeded();
    }
    // The three labels have consecutive tags, so columns 0, 1 and 2 are the forwards, the comments
    // and the praise.
    static std::string countText(QXShowCell& cell, int column)
    {
        return platform::finger::textOf(*cell.dView()->viewWithTag(QXShowCell::kFirstCountLabelTag + column));
    }
    static Rect countIcon(QXShowCell& cell, int column)
    {
        return cell.dView()->viewWithTag(QXShowCell::kFirstCountIconTag + column)->frame();
    }
};

TEST_F(ShowCellTest, HowLongAgoAShowWasPublished)
{
    struct Case {
        long long ago;
        const char* text;
    };
    // The values stand on both sides of each limit: 59 seconds still reads as within one minute,
    // 60 as within two. A time 5 seconds ahead of the clock counts as just now. From 86400 seconds
    // on the date is shown, and 40 days before 15 November is 6 October.
    const std::vector<Case> cases = {
        {-5, "刚刚"},        {9, "刚刚"},         {10, "1分钟内"},   {59, "1分钟内"},  {60, "2分钟内"},
        {119, "2分钟内"},    {120, "10分钟内"},   {599, "10分钟内"}, {600, "1小时内"}, {3599, "1小时内"},
        {3600, "2小时内"},   {7199, "2小时内"},   {7200, "1天内"},   {86399, "1天内"}, {86400, "11-14 06:13"},
        {86400 * 40, "10-06 06:13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXShowCell::time(std::to_string(kNow - c.ago)), c.text) << c.ago;
}

TEST_F(ShowCellTest, TheSecondsAgoAreCutTowardZeroAndTheTimeReadsItsLeadingDigits)
{
    // Puts the clock between two whole seconds. A show 10.9 seconds old counts as 10 and falls in
    // the next step, while 9.9 counts as 9 and stays in the first.
    advance(0.9);
    EXPECT_EQ(QXShowCell::time(std::to_string(kNow - 9)), "刚刚") << "9.9 seconds ago";
    EXPECT_EQ(QXShowCell::time(std::to_string(kNow - 10)), "1分钟内");
    EXPECT_EQ(QXShowCell::time(std::to_string(kNow - 600) + "abc"), "1小时内");
    // Nothing to read is the first moment of 1970, in Shanghai.
    for (const char* unreadable : {"", "abc", "null"})
        EXPECT_EQ(QXShowCell::time(unreadable), "01-01 08:00") << unreadable;
}

TEST_F(ShowCellTest, RowHeightAndLayoutFollowTheTextAndThePlace)
{
    struct Case {
        const char* what;
        Json show;
        double rowHeight;
        bool textShown;
        double textHeight;
        bool placeShown;
    };
    // The heights add up from fixed parts: 60 above the picture, 250 for it, 40 for the counts and
    // a gap of 10 make 360. A place adds 35. A text adds its height and 10 more, so 22 gives 392,
    // and the capped 70 with a place gives 360 + 80 + 35 = 475.
    const std::vector<Case> cases = {
        {"no text, no place", Json::object(), 360, false, 0, false},
        {"no text, a place", Json{{"address", "北京 朝阳区"}}, 395, false, 0, true},
        // One line of 17 points, plus 5.
        {"a short text", Json{{"content", "早课打卡"}}, 392, true, 22, false},
        {"three lines", Json{{"content", characters(60)}}, 426, true, 56, false},
        // Eight lines measure 136: the label stops at 70.
        {"a long text and a place", Json{{"content", characters(200)}, {"address", "广州"}}, 475, true, 70, true},
        {"text and place as null", Json{{"content", nullptr}, {"address", nullptr}}, 360, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QXShowCell::rowHeight(c.show, kScreenWidth - 20), c.rowHeight);
        auto cell = filled(c.show);
        EXPECT_EQ(cell->contLab()->isHidden(), !c.textShown);
        // A hidden label's frame is left unchecked; what matters then is that the picture moves up
        // to 60.
        if (c.textShown) {
            EXPECT_EQ(cell->contLab()->frame(), Rect(10, 60, kScreenWidth - 20, c.textHeight));
        }
        // The text starts at 60 and leaves 10 points below it, hence its height plus 70.
        const double pictureY = c.textShown ? c.textHeight + 70 : 60;
        EXPECT_EQ(cell->bjImg()->frame(), Rect(0, pictureY, kScreenWidth, 250));
        EXPECT_EQ(cell->wzImg()->isHidden(), !c.placeShown);
        EXPECT_EQ(cell->wzLab()->isHidden(), !c.placeShown);
        if (c.placeShown) {
            EXPECT_EQ(cell->wzImg()->frame(), Rect(20, pictureY + 260, 8.5, 11.25));
            EXPECT_EQ(cell->wzLab()->frame(), Rect(30, pictureY + 260, kScreenWidth - 45, 15));
        }
        const double countsY = pictureY + 250 + (c.placeShown ? 35 : 0);
        EXPECT_EQ(cell->dView()->frame(), Rect(0, countsY, kScreenWidth, 40));
        EXPECT_EQ(cell->bView()->frame(), Rect(0, 0, kScreenWidth, countsY + 40));
        EXPECT_EQ(c.rowHeight, countsY + 50) << "a 10-point gap under each card";
    }
    // My shows measure their texts 20 points narrower: 24 characters take two lines there.
    EXPECT_EQ(QXShowCell::rowHeight(Json{{"content", characters(24)}}, kScreenWidth - 20), 392);
    // One more line of 17 points: 392 + 17 = 409. A list has to pass the width its own cells use,
    // or its rows come out too low.
    EXPECT_EQ(QXShowCell::rowHeight(Json{{"content", characters(24)}}, kScreenWidth - 40), 409);
}

TEST_F(ShowCellTest, TheAuthorShowsByTheirKind)
{
    struct Case {
        const char* what;
        Json show;
        std::string name;
        bool coachBadge;
        bool certifiedBadge;
    };
    // The two names differ so that the test can tell which one is shown, and both have three
    // characters so that the badge positions are the same in each case.
    const Json base{{"nickname", "李师傅"}, {"name", "李教练"}};
    auto with = [&](Json extra) {
        Json show = base;
        show.update(extra);
        return show;
    };
    // The type and the certification arrive as numbers, text or booleans, and the cell has to read
    // them alike: "1" is a coach and "0" is not certified.
    const std::vector<Case> cases = {
        {"a person", with({{"userType", 0}}), "李师傅", false, false},
        {"a certified coach", with({{"userType", 1}, {"isRz", true}}), "李师傅", true, true},
        {"a coach as text", with({{"userType", "1"}, {"isRz", "0"}}), "李师傅", true, false},
        {"a certified venue goes by its name", with({{"userType", 2}, {"isRz", 1}}), "李教练", false, true},
        {"no user type", base, "李师傅", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = filled(c.show);
        EXPECT_EQ(cell->nameLab()->text(), c.name);
        EXPECT_EQ(cell->ma1Img()->isHidden(), !c.coachBadge);
        EXPECT_EQ(cell->ma2Img()->isHidden(), !c.certifiedBadge);
        // Three CJK characters at 14 points: the badges follow the name.
        EXPECT_EQ(cell->nameLab()->frame(), Rect(70, 10, 42, 15));
        // The name ends at 70 + 42 = 112 and the first badge follows 5 points later. The second
        // stands at 132 even when the first is hidden, as for the venue. Both are centred at a
        // height of 18: 12.8 + 10.4 / 2 and 12.672 + 10.656 / 2.
        EXPECT_EQ(cell->ma1Img()->frame(), Rect(117, 12.8, 13.2, 10.4));
        EXPECT_EQ(cell->ma2Img()->frame(), Rect(132, 12.672, 13.32, 10.656));
    }
}

TEST_F(ShowCellTest, PicturesAndCountsComeFromTheRow)
{
    // The counts come as a number, as text and as a number too large for 32 bits, and must be
    // shown digit for digit.
    const Json show{{"headUrl", server().url("/images/head2.png")}, {"imgUrl", server().url("/media/show-1.jpg")},
                    {"isVideo", true}, {"forwarding", 12}, {"comments", "3"}, {"praiseNum", 1234567890123LL}};
    auto cell = filled(show);
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->headImg()), server().url("/images/head2.png"));
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->bjImg()), server().url("/media/show-1.jpg"));
    EXPECT_FALSE(cell->spImg()->isHidden());
    EXPECT_EQ(cell->spImg()->frame(), Rect((kScreenWidth - 50) / 2, 100, 50, 50)) << "in the middle of the cover";

    EXPECT_EQ(countText(*cell, 0), "12");
    EXPECT_EQ(countText(*cell, 1), "3");
    EXPECT_EQ(countText(*cell, 2), "1234567890123");
    // Icon and number sit together in the middle of their third; "12" is 15.4 points wide.
    EXPECT_EQ(countIcon(*cell, 0), Rect((kScreenWidth / 3 - 20 - 15.4) / 2, 10, 20, 20));
    // One digit is 7.7 points wide, half of the 15.4 above, so the pair is centred anew for the
    // width of its number.
    EXPECT_EQ(countIcon(*cell, 1), Rect(kScreenWidth / 3 + (kScreenWidth / 3 - 20 - 7.7) / 2, 10, 20, 20));
    // Thirteen digits are wider than a third less 25: the number is cut at that width.
    EXPECT_EQ(countIcon(*cell, 2), Rect(2 * kScreenWidth / 3 + 2.5, 10, 20, 20));
    auto praise = cell->dView()->viewWithTag(QXShowCell::kFirstCountLabelTag + 2);
    // The width is a third less 25, and with the 20-point icon that leaves 5 points, 2.5 on either
    // side. So the icon starts at 2.5 and the number at 22.5 within the last third.
    EXPECT_EQ(praise->frame(), Rect(2 * kScreenWidth / 3 + 22.5, 10, kScreenWidth / 3 - 25, 20));
}

TEST_F(ShowCellTest, AReusedCellKeepsNothingOfItsLastRow)
{
    // The first row sets the optional parts and the second leaves them out, so whatever the cell
    // fails to reset shows up. A cell that has held nothing but the second row gives the frames to
    // compare with.
    const Json video{{"userType", 1}, {"isRz", true}, {"nickname", "李师傅"}, {"isVideo", true},
                     {"content", characters(60)}, {"address", "广州"}, {"imgUrl", server().url("/media/show-4.jpg")},
                     {"time", kNow - 30}, {"forwarding", 9}};
    const Json photo{{"userType", 0}, {"nickname", "小龙"}, {"time", kNow - 7200}};
    auto cell = filled(video);
    fill(*cell, photo);
    auto fresh = filled(photo);
    EXPECT_TRUE(cell->spImg()->isHidden());
    EXPECT_TRUE(cell->ma1Img()->isHidden());
    EXPECT_TRUE(cell->ma2Img()->isHidden());
    EXPECT_TRUE(cell->contLab()->isHidden());
    EXPECT_TRUE(cell->wzLab()->isHidden());
    EXPECT_EQ(cell->nameLab()->text(), "小龙");
    EXPECT_EQ(cell->timeLab()->text(), "1天内");
    // Counts the row lacks read 0.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(countText(*cell, column), "0") << column;
    // A row without a picture address must also drop the old one, or the last row's cover would
    // stay on this show.
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->bjImg()), "");
    EXPECT_EQ(cell->bjImg()->frame(), fresh->bjImg()->frame());
    EXPECT_EQ(cell->dView()->frame(), fresh->dView()->frame());
    EXPECT_EQ(cell->bView()->frame(), fresh->bView()->frame());
    EXPECT_EQ(cell->nameLab()->frame(), fresh->nameLab()->frame());
}

TEST_F(ShowCellTest, OnlyTheMoreButtonsAndTheCountsBarReachTheList)
{
    auto taps = std::make_shared<Taps>();
    auto cell = filled(Json{{"content", "早课打卡"}, {"address", "北京"}});
    cell->setDelegate(taps);
    cell->setIndexPath({0, 7});
    // Read from the laid-out cell, because the text and the place above push the bar down.
    const double countsY = cell->dView()->frame().y();
    struct Case {
        const char* what;
        platform::Point at;
        std::vector<int> tags;
    };
    // The delegate gets tag 1 from the more button and its surroundings and tag 2 from the counts
    // bar. An empty list means that the tap reports nothing.
    const std::vector<Case> cases = {
        {"the more icon", {kScreenWidth - 20, 30}, {1}},
        {"the area around it", {kScreenWidth - 45, 15}, {1}},
        {"the counts bar's left end", {5, countsY + 20}, {2}},
        {"the praise count", {kScreenWidth - 40, countsY + 20}, {2}},
        {"the picture", {kScreenWidth / 2, 200}, {}},
        {"the text", {100, 70}, {}},
    };
    for (const Case& c : cases) {
        taps->seen.clear();
        platform::finger::tapAt(*cell, c.at);
        std::vector<int> tags;
        for (const auto& [indexPath, tag] : taps->seen) {
            EXPECT_EQ(indexPath.row, 7) << c.what;
            tags.push_back(tag);
        }
        EXPECT_EQ(tags, c.tags) << c.what;
    }
    // The same point that gave tag 1 in the first case must now report nothing.
    cell->remMore();
    taps->seen.clear();
    platform::finger::tapAt(*cell, {kScreenWidth - 20, 30});
    EXPECT_TRUE(taps->seen.empty()) << "without its more buttons the row offers no menu";
}

} // namespace
