/*
 * Feeds course rows as JSON to the video and offline table cells and checks the texts, images,
 * visibility and frames that result. makeCell gives a cell already laid out, setDic fills it from
 * a row, and setXs follows wherever fitted frames are read. Most tests walk a table of cases,
 * giving each case a new cell; the reuse tests instead refill one cell to catch leftovers. The
 * tests on sample data take their rows from the fixture's server, and one of them waits for the
 * covers to load and looks at their pixels.
 */
#include "course/offline/QXOfflineCell.h"
#include "course/video/QXMostPopCell.h"
#include "tests/support/AppTest.h"
#include "tests/support/PixelBounds.h"

#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::Json;

namespace {

// The screen is 375 wide, so the cover (and the left edge of the texts) is 125.
constexpr double X = kScreenWidth / 3;

std::string imageName(const platform::ImageView& view) { return view.image() ? view.image()->name() : "<none>"; }

// Lays the cell out at its final size before a row is set, so a test can read frames straight
// after setDic or setXs without asking for a layout itself.
template <class Cell>
std::shared_ptr<Cell> makeCell(const char* identifier)
{
    auto cell = platform::TableViewCell::initWithStyleReuseIdentifier<Cell>(platform::TableViewCellStyle::Default, identifier);
    cell->setFrame(platform::Rect(0, 0, kScreenWidth, 110));
    cell->layoutIfNeeded();
    return cell;
}

class CourseRowCellsTest : public AppTest {
protected:
    std::string coverUrl(const std::string& name) { return server().baseUrl() + "/images/" + name + ".jpg"; }
};

// ---- The video course row ----

struct VideoCase {
    const char* what;
    Json row;
    bool priceShown;
    // Compared only where priceShown is true, so the free cases leave it empty.
    std::string price;
    std::string name;
    std::string level;
    std::string levelImage;
    std::string duration;
    std::string lessons;
    std::string praise;
    std::string votes;
};

// Incomplete rows have fixed results here: a missing number leaves its unit standing alone, as in
// "%" or "个视频", and a level that is 0, 4, null or missing shows as 初级. The offline row differs
// there and shows no level at all.
TEST_F(CourseRowCellsTest, AVideoRowShowsItsCourse)
{
    // Numbers and texts are both accepted for one key: price 68 gives ￥68 and "49.9" gives ￥49.9,
    // while a charge flag of "1" counts as true. A rate of 92.5 keeps its decimal.
    const std::vector<VideoCase> cases = {
        {"charged, advanced",
         Json{{"isCharge", true}, {"price", 68}, {"name", "太极拳二十四式"}, {"level", 3}, {"longTime", "2小时10分钟"},
              {"videoNum", 24}, {"greatRate", 96}, {"peopreNum", 512}},
         true, "￥68", "太极拳二十四式", "高级", "high_level", "2小时10分钟", "24个视频", "96%", "512人投票"},
        {"free whatever the price says, intermediate",
         Json{{"isCharge", false}, {"price", "99"}, {"name", "散打步法"}, {"level", 2}, {"longTime", "45分钟"},
              {"videoNum", 10}, {"greatRate", 95}, {"peopreNum", 130}},
         false, "", "散打步法", "中级", "mid_level", "45分钟", "10个视频", "95%", "130人投票"},
        {"price as text, real praise rate, charge flag as text",
         Json{{"isCharge", "1"}, {"price", "49.9"}, {"name", "Boxing 101"}, {"level", 1}, {"longTime", "1:05:00"},
              {"videoNum", "8"}, {"greatRate", 92.5}, {"peopreNum", 0}},
         true, "￥49.9", "Boxing 101", "初级", "basic_level", "1:05:00", "8个视频", "92.5%", "0人投票"},
        {"level out of range", Json{{"level", 4}, {"name", "x"}}, false, "", "x", "初级", "basic_level", "", "个视频", "%", "人投票"},
        {"level zero", Json{{"level", 0}}, false, "", "", "初级", "basic_level", "", "个视频", "%", "人投票"},
        {"every key missing", Json::object(), false, "", "", "初级", "basic_level", "", "个视频", "%", "人投票"},
        {"nulls", Json{{"isCharge", nullptr}, {"name", nullptr}, {"level", nullptr}, {"greatRate", nullptr}}, false, "",
         "", "初级", "basic_level", "", "个视频", "%", "人投票"},
    };
    for (const VideoCase& c : cases) {
        auto cell = makeCell<QXMostPopCell>("NQX");
        cell->setDic(c.row);
        cell->setXs();
        EXPECT_EQ(cell->priceLab()->isHidden(), !c.priceShown) << c.what;
        EXPECT_EQ(cell->mianFLab()->isHidden(), c.priceShown) << c.what;
        // Checked in the charged cases too, where the badge is hidden: its text does not depend on
        // the row.
        EXPECT_EQ(cell->mianFLab()->text(), "免费") << c.what;
        if (c.priceShown) {
            EXPECT_EQ(cell->priceLab()->text(), c.price) << c.what;
        }
        EXPECT_EQ(cell->nameLab()->text(), c.name) << c.what;
        EXPECT_EQ(cell->categoryLab()->text(), "线上课程") << c.what;
        EXPECT_EQ(cell->stateLab()->text(), c.level) << c.what;
        EXPECT_EQ(imageName(*cell->stateImg()), c.levelImage) << c.what;
        EXPECT_EQ(cell->timeLab()->text(), c.duration) << c.what;
        EXPECT_EQ(cell->numLab()->text(), c.lessons) << c.what;
        EXPECT_EQ(cell->baifLab()->text(), c.praise) << c.what;
        EXPECT_EQ(cell->numPeoLab()->text(), c.votes) << c.what;
    }
}

TEST_F(CourseRowCellsTest, AVideoRowLoadsItsCoverOverThePlaceholder)
{
    auto cell = makeCell<QXMostPopCell>("NQX");
    cell->setDic(Json{{"imgUrl", coverUrl("v1")}, {"name", "咏春"}});
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->img()), coverUrl("v1"));
    // Nothing waits between setDic and this check, so the view already has the cover's URL while
    // it still shows the placeholder.
    EXPECT_EQ(imageName(*cell->img()), "qx_bj");
    EXPECT_EQ(cell->img()->frame(), platform::Rect(0, 0, X, 100));
    EXPECT_EQ(cell->img()->contentMode(), platform::ContentMode::ScaleAspectFill);
    // ScaleAspectFill covers the whole frame and lets the longer side run past it; without
    // clipping, a wide cover would spill over the texts that begin to the right of it.
    EXPECT_TRUE(cell->img()->clipsToBounds());
}

// Used for both kinds of row, whose fonts and caps differ, so each test works out its own widths:
// 散打 is 30 wide at 15 points in the video row and 28 at 14 points in the offline row.
struct LayoutCase {
    const char* what;
    std::string name;
    std::string praise; // greatRate as sent
    double nameWidth;   // by the text model: CJK 1 em, digits 0.55, "%" 0.35, capped
    // Includes the "%" that the cell adds and `praise` lacks: "95" at 14 points takes (2 × 0.55 +
    // 0.35) × 14 = 20.3.
    double praiseWidth;
};

// With 散打 and "95" the name runs from 140 to 170, the badge starts at 125 + 22 + 30 = 177, and the
// thumb stands at 375 − 20.3 − 29.67 = 325.03. The praise label's own frame stays at 280 to 360
// whatever its text.
TEST_F(CourseRowCellsTest, AVideoRowFitsTheNameBadgeAndPraiseIconToTheTexts)
{
    // Six characters make 90, still under the cap, while a seventh would make 105. The fifteen of
    // the long name would need 225 and get 100. An empty name has width 0, which puts the badge at
    // 147.
    const std::vector<LayoutCase> cases = {
        {"short name pulls the badge in", "散打", "95", 2 * 15.0, (2 * 0.55 + 0.35) * 14},
        {"name just under the cap", "一二三四五六", "100", 6 * 15.0, (3 * 0.55 + 0.35) * 14},
        {"long name is cut at 100", "巴西柔术地面控制与降服技术全解", "8", 100, (0.55 + 0.35) * 14},
        {"empty name", "", "", 0, 0.35 * 14},
    };
    for (const LayoutCase& c : cases) {
        auto cell = makeCell<QXMostPopCell>("NQX");
        cell->setDic(Json{{"name", c.name}, {"greatRate", c.praise}});
        cell->setXs();
        EXPECT_EQ(cell->nameLab()->frame(), platform::Rect(X + 15, 15, c.nameWidth, 15)) << c.what;
        EXPECT_EQ(cell->categoryLab()->frame(), platform::Rect(X + 22 + c.nameWidth, 15, 50, 15)) << c.what;
        // The cell may subtract in another order than this line does, and the last bits of a
        // double can then differ, hence the tolerance.
        EXPECT_NEAR(cell->zanImgV()->frame().x(), kScreenWidth - c.praiseWidth - 29.67, 1e-9) << c.what;
        EXPECT_EQ(cell->zanImgV()->frame().y(), 17.67) << c.what;
        EXPECT_EQ(cell->baifLab()->frame(), platform::Rect(kScreenWidth - 95, 15, 80, 15)) << c.what;
    }
}

TEST_F(CourseRowCellsTest, AReusedVideoRowSwitchesBetweenPriceAndFreeBadge)
{
    auto cell = makeCell<QXMostPopCell>("NQX");
    const Json charged{{"isCharge", true}, {"price", 88}, {"level", 3}};
    const Json free{{"isCharge", false}, {"price", 88}, {"level", 2}};
    // Charged, free, charged crosses the switch in both directions on one cell. The free row has a
    // price as well, so the badge has to follow isCharge and not the presence of a price.
    for (const Json& row : {charged, free, charged}) {
        cell->setDic(row);
        const bool isCharged = row["isCharge"].get<bool>();
        EXPECT_EQ(cell->priceLab()->isHidden(), !isCharged);
        EXPECT_EQ(cell->mianFLab()->isHidden(), isCharged);
        EXPECT_EQ(cell->stateLab()->text(), isCharged ? "高级" : "中级");
    }
}

struct MenuListener : QXMostPopCellDelegate {
    void choosePath(const platform::IndexPath& indexPath) override { chosen.push_back(indexPath); }
    // With answers false the test expects choosePath not to be called, so the cell has to ask this
    // first.
    bool respondsToChoosePath() const override { return answers; }
    std::vector<platform::IndexPath> chosen;
    bool answers = true;
};

TEST_F(CourseRowCellsTest, TheCoverMenuReachesOnlyAnAnsweringDelegateAndOnlyOnceShown)
{
    struct Case {
        const char* what;
        bool shown;
        bool answers;
        bool heard;
    };
    const std::vector<Case> cases = {
        {"menu shown, delegate answers", true, true, true},
        {"menu shown, delegate does not answer", true, false, false},
        {"menu never shown", false, true, false},
    };
    for (const Case& c : cases) {
        // This local holds the listener until the case ends, so it outlives the tap however the
        // cell keeps its delegate.
        auto listener = std::make_shared<MenuListener>();
        listener->answers = c.answers;
        auto cell = makeCell<QXMostPopCell>("NQX");
        cell->setDelegate(listener);
        cell->setIndexPath({0, 7});
        if (c.shown)
            cell->showDetView();
        // The row is filled after showDetView on purpose: setDic and setXs must leave the menu
        // button shown or hidden as it was.
        cell->setDic(Json{{"name", "泰拳"}});
        cell->setXs();
        EXPECT_EQ(cell->showDetBut()->isHidden(), !c.shown) << c.what;
        // The tap is aimed at the cover. The last case shows that without the menu such a tap
        // reports nothing, even to a delegate that answers.
        platform::finger::tap(*cell->img());
        const std::vector<platform::IndexPath> expected =
            c.heard ? std::vector<platform::IndexPath>{{0, 7}} : std::vector<platform::IndexPath>{};
        // Comparing the whole list also catches a tap reported twice, or with another path than
        // the one set on the cell.
        EXPECT_EQ(listener->chosen, expected) << c.what;
    }
}

// ---- Both rows with the sample data ----

// Where a label's text ends, set from its left edge.
double textEnd(const platform::Label& label)
{
    // Uses the measured width and not the frame's right edge, since a frame can be wider or
    // narrower than its text. The sum holds for left-aligned text.
    return label.frame().x() + platform::TextMeasure::current().width(label.text(), label.font());
}

// Gives the first match, or null if there is none. The pointer owns nothing: it stays valid while
// the view tree under root keeps the view, so callers hold on to the cell as they use it.
platform::View* imageNamed(platform::View& root, const std::string& name)
{
    for (auto& view : platform::finger::findViewsOfType<platform::ImageView>(root)) {
        if (view->image() && view->image()->name() == name)
            return view.get();
    }
    return nullptr;
}

// Runs over the whole of both sample files, so a longer duration added to the data is checked too.
// Text that just touches the icon still passes.
TEST_F(CourseRowCellsTest, EverySampleCoursesDurationEndsBeforeTheIconAfterIt)
{
    for (const Json& row : server().server().dataFile("courses/video.json")) {
        auto cell = makeCell<QXMostPopCell>("NQX");
        cell->setDic(row);
        auto* icon = imageNamed(*cell, "video_icon");
        // A fatal check, because the next line dereferences the icon.
        ASSERT_TRUE(icon);
        EXPECT_LE(textEnd(*cell->timeLab()), icon->frame().x()) << cell->timeLab()->text();
    }
    for (const Json& row : server().server().dataFile("courses/offline.json")) {
        auto cell = makeCell<QXOfflineCell>("NQX1");
        cell->setDic(row);
        auto* icon = imageNamed(*cell, "course_number_icon");
        ASSERT_TRUE(icon);
        EXPECT_LE(textEnd(*cell->timeNumLab()), icon->frame().x()) << cell->timeNumLab()->text();
    }
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at y 20 and one starting at y 20 are apart.
bool overlap(platform::Rect a, platform::Rect b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The sample covers carry their course's name as a white caption: the price, the free badge, the
// trial mark and the play mark over the cover leave it in sight.
TEST_F(CourseRowCellsTest, WhatLiesOverASampleCoverLeavesItsCaptionInSight)
{
    // This test needs the covers themselves, so the sample rows go through withBaseUrl first; the
    // duration test reads texts alone and does without.
    const Json course = server().server().withBaseUrl(server().server().dataFile("courses/video.json")[0]);
    const Json offline = server().server().withBaseUrl(server().server().dataFile("courses/offline.json")[1]);
    auto video = makeCell<QXMostPopCell>("NQX");
    auto freeVideo = makeCell<QXMostPopCell>("NQX");
    auto trial = makeCell<QXOfflineCell>("NQX1");
    Json charged = course;
    // Both video cells come from the same sample row with just the flag changed, so price and free
    // badge are tried over the same cover.
    charged["isCharge"] = true;
    video->setDic(charged);
    Json free = course;
    free["isCharge"] = false;
    freeVideo->setDic(free);
    Json withTrial = offline;
    // The trial mark needs a charged row as well as this flag, so the test relies on offline
    // sample row 1 being charged. If that row became free, the mark and the price would be hidden
    // and the isHidden check below would fail.
    withTrial["isExperience"] = true;
    trial->setDic(withTrial);
    struct Case {
        const char* what;
        std::shared_ptr<platform::ImageView> cover;
        std::vector<std::shared_ptr<platform::View>> over;
    };
    const std::vector<Case> cases = {
        {"a charged video course", video->img(), {video->priceLab(), video->spImg()}},
        {"a free video course", freeVideo->img(), {freeVideo->mianFLab(), freeVideo->spImg()}},
        {"an offline course with a trial", trial->bjImg(), {trial->ma1Img(), trial->priceLab()}},
    };
    for (const Case& c : cases) {
        // The image is tested for null before its name is read; any name other than the
        // placeholder's means the cover has arrived.
        EXPECT_TRUE(runUntil([&] { return c.cover->image() && c.cover->image()->name() != "qx_bj"; }))
            << c.what << ": the cover came";
        // The caption's letters, found with everything over the cover hidden.
        for (const auto& over : c.over) {
            EXPECT_FALSE(over->isHidden()) << c.what;
            // Hidden before rendering so that white in these views cannot be taken for the
            // caption.
            over->setHidden(true);
        }
        // A pixel counts as caption when its weakest channel is above 0.88 and red exceeds blue by
        // less than 0.05. Pure white passes; a pale yellow of (1, 0.97, 0.9) passes the first
        // condition but fails the second with 0.1.
        const platform::Rect caption =
            pixelBoundsWhere(*platform::Renderer::renderViewToImage(*c.cover, 2), [](platform::Color p) {
                // White, not the sun's pale yellow.
                return std::min({p.red, p.green, p.blue}) > 0.88 && p.red - p.blue < 0.05;
            });
        // Stops the test here, since an empty rectangle would let the overlap checks pass without
        // a caption to compare.
        ASSERT_FALSE(caption.isEmpty()) << c.what << ": the caption shows";
        for (const auto& over : c.over) {
            over->setHidden(false);
            EXPECT_FALSE(overlap(over->frame(), caption)) << c.what << ": the " << over->typeName() << " at " << over->frame().y()
                                                          << " over the caption at " << caption.y();
        }
    }
}

// ---- The offline course row ----

struct OfflineCase {
    const char* what;
    Json row;
    std::string day;
    std::string minutes;
    std::string lessons;
    std::string level;
    std::string levelImage;
    std::string places;
    bool priceShown;
    bool trialShown;
};

// Lessons are the days in the range that fall on a listed weekday, with both ends counted. From
// 2016-11-11 to 2016-12-11 the Fridays are the 11th, 18th and 25th, then the 2nd and 9th, which
// makes 5; a range of one Friday gives 1. Without 到 there is no range and the count is 0, though
// the day still shows.
TEST_F(CourseRowCellsTest, AnOfflineRowShowsItsCourse)
{
    // 2016-11-11 was a Friday: the 14th and 21st are Mondays, the 16th a Wednesday.
    const std::vector<OfflineCase> cases = {
        {"paid with a trial, date range, advanced",
         Json{{"teaching_day", "2016-11-11到2016-11-21"}, {"teaching_week", "一、三"}, {"teaching_time", "19:30至20:30"},
              {"level", 3}, {"werePlaces", 5}, {"isCharge", true}, {"price", "680"}, {"isExperience", true}},
         "2016-11-11起", "60分钟", "3个课时", "高级", "high_level", "还剩5个名额", true, true},
        {"paid without a trial",
         Json{{"teaching_day", "2016-11-11到2016-12-11"}, {"teaching_week", "五"}, {"teaching_time", "09:00至10:45"},
              {"level", 2}, {"werePlaces", "12"}, {"isCharge", true}, {"price", 199}, {"isExperience", false}},
         "2016-11-11起", "105分钟", "5个课时", "中级", "mid_level", "还剩12个名额", true, false},
        {"free with a trial flag shows no trial",
         Json{{"teaching_day", "2016-11-14到2016-11-15"}, {"teaching_week", "六"}, {"teaching_time", "07:00至08:00"},
              {"level", 1}, {"werePlaces", 0}, {"isCharge", false}, {"price", "50"}, {"isExperience", true}},
         "2016-11-14起", "60分钟", "0个课时", "初级", "basic_level", "还剩0个名额", false, false},
        {"a day without 到 and a time without 至",
         Json{{"teaching_day", "2016-11-11"}, {"teaching_week", "五"}, {"teaching_time", "19:30-20:30"}, {"level", 1}},
         "2016-11-11起", "0分钟", "0个课时", "初级", "basic_level", "还剩个名额", false, false},
        {"times that are not times",
         Json{{"teaching_day", "2016-11-11到2016-11-11"}, {"teaching_week", "五"}, {"teaching_time", "晚上至深夜"}, {"level", 2}},
         "2016-11-11起", "0分钟", "1个课时", "中级", "mid_level", "还剩个名额", false, false},
        {"level outside 1 to 3 shows no level", Json{{"level", 7}}, "起", "0分钟", "0个课时", "", "<none>", "还剩个名额", false, false},
        {"every key missing", Json::object(), "起", "0分钟", "0个课时", "", "<none>", "还剩个名额", false, false},
    };
    for (const OfflineCase& c : cases) {
        auto cell = makeCell<QXOfflineCell>("NQX1");
        cell->setDic(c.row);
        cell->setXs();
        EXPECT_EQ(cell->dayLab()->text(), c.day) << c.what;
        // The time text is shown as sent, even where no minutes can be worked out from it. It is
        // read through valueForKey because some cases lack the key.
        EXPECT_EQ(cell->timeLab()->text(), platform::stringValue(platform::valueForKey(c.row, "teaching_time"))) << c.what;
        EXPECT_EQ(cell->timeNumLab()->text(), c.minutes) << c.what;
        EXPECT_EQ(cell->keshiNumLab()->text(), c.lessons) << c.what;
        EXPECT_EQ(cell->stateLab()->text(), c.level) << c.what;
        EXPECT_EQ(imageName(*cell->stateImg()), c.levelImage) << c.what;
        EXPECT_EQ(cell->mingeLab()->text(), c.places) << c.what;
        EXPECT_EQ(cell->priceLab()->isHidden(), !c.priceShown) << c.what;
        EXPECT_EQ(cell->mianFLab()->isHidden(), c.priceShown) << c.what;
        EXPECT_EQ(cell->ma1Img()->isHidden(), !c.trialShown) << c.what;
        if (c.priceShown) {
            // Direct indexing is fine here, as both cases that show a price carry the key, one as
            // text and one as a number.
            EXPECT_EQ(cell->priceLab()->text(), "￥" + platform::stringValue(c.row["price"])) << c.what;
        }
    }
}

TEST_F(CourseRowCellsTest, AnOfflineRowShowsNamePraiseVotesAddressAndCover)
{
    auto cell = makeCell<QXOfflineCell>("NQX1");
    // setXs is not called: setDic alone has to set the texts and images checked below.
    cell->setDic(Json{{"imgUrl", coverUrl("o7")}, {"name", "周末散打提高班"}, {"greatRate", 95}, {"peopreNum", 88},
                      {"address", "深圳市南山区科技园武术馆"}});
    EXPECT_EQ(cell->nameLab()->text(), "周末散打提高班");
    EXPECT_EQ(cell->baifLab()->text(), "95%");
    EXPECT_EQ(cell->numPeoLab()->text(), "88人投票");
    EXPECT_EQ(cell->weizhiLab()->text(), "深圳市南山区科技园武术馆");
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->bjImg()), coverUrl("o7"));
    EXPECT_EQ(imageName(*cell->bjImg()), "qx_bj");
    EXPECT_EQ(imageName(*cell->ma2Img()), "offline_course_label");
    // The row has neither isCharge nor isExperience, yet the trial mark has its image; what a row
    // changes is whether the mark shows.
    EXPECT_EQ(imageName(*cell->ma1Img()), "free_trail_label");
}

TEST_F(CourseRowCellsTest, MinutesAreTheDifferenceOfTwoTimes)
{
    // The sign is kept, so 20:30至19:30 is −60 and does not wrap past midnight. Zero is the answer
    // when 至 does not split the text into exactly two parts, and when a part is empty or no time
    // of day, such as 25:00. The longest span here is 23 × 60 + 59 = 1439.
    const std::vector<std::pair<std::string, int>> cases = {
        {"19:30至20:30", 60}, {"08:05至09:00", 55}, {"00:00至23:59", 1439}, {"20:30至19:30", -60},
        {"19:30至20:30至21:30", 0}, {"19:30", 0}, {"", 0}, {"19:30至", 0}, {"25:00至26:00", 0},
    };
    for (const auto& [time, minutes] : cases)
        EXPECT_EQ(QXOfflineCell::minutesOfTime(time), minutes) << time;
}

// With the short name the badge starts at 125 + 10 + 28 + 5 = 168. The long one would need 13 × 14
// = 182 and is cut to 115.5; its badge then ends at 255.5 + 49.76 = 305.26, still left of the
// thumb, which "100%" puts at 375 − 28 − 27 = 320.
TEST_F(CourseRowCellsTest, AnOfflineRowPutsItsBadgeAfterTheNameAndTheThumbBeforeThePraise)
{
    // The name may take 375 − 125 − 134.5 = 115.5 points of the screen; 14-point text.
    const std::vector<LayoutCase> cases = {
        {"short name", "散打", "95", 2 * 14.0, (2 * 0.55 + 0.35) * 14},
        {"long name is cut", "少儿武术暑期班杭州西湖校区", "100", 115.5, (3 * 0.55 + 0.35) * 14},
        {"Latin name", "MMA", "7", 3 * 0.65 * 14, (0.55 + 0.35) * 14},
    };
    for (const LayoutCase& c : cases) {
        auto cell = makeCell<QXOfflineCell>("NQX1");
        cell->setDic(Json{{"name", c.name}, {"greatRate", c.praise}});
        cell->setXs();
        EXPECT_EQ(cell->nameLab()->frame(), platform::Rect(X + 10, 10, c.nameWidth, 20)) << c.what;
        EXPECT_EQ(cell->ma2Img()->frame(), platform::Rect(X + 10 + c.nameWidth + 5, 12.5, 49.76, 15)) << c.what;
        EXPECT_NEAR(cell->zanImgV()->frame().x(), kScreenWidth - c.praiseWidth - 27, 1e-9) << c.what;
        EXPECT_EQ(cell->zanImgV()->frame().y(), 7.67) << c.what;
    }
}

TEST_F(CourseRowCellsTest, AReusedOfflineRowKeepsNothingOfThePreviousRow)
{
    auto cell = makeCell<QXOfflineCell>("NQX1");
    cell->setDic(Json{{"isCharge", true}, {"price", 680}, {"isExperience", true}, {"level", 3}});
    // Fatal, because finding the mark hidden later proves nothing unless this row had shown it.
    ASSERT_FALSE(cell->ma1Img()->isHidden());
    ASSERT_EQ(cell->stateLab()->text(), "高级");

    // isExperience stays true, so the trial mark has to go because the row is free. Level 9
    // matches no level, so the old text and image must be cleared and not just left unassigned.
    cell->setDic(Json{{"isCharge", false}, {"isExperience", true}, {"level", 9}});
    EXPECT_TRUE(cell->ma1Img()->isHidden());
    EXPECT_TRUE(cell->priceLab()->isHidden());
    EXPECT_FALSE(cell->mianFLab()->isHidden());
    EXPECT_EQ(cell->stateLab()->text(), "");
    EXPECT_FALSE(cell->stateImg()->image());

    // Now the row is charged but has no trial, the other reason for hiding the mark. The price
    // comes back from hidden and must read 120, not the first row's 680.
    cell->setDic(Json{{"isCharge", true}, {"price", 120}, {"isExperience", false}, {"level", 1}});
    EXPECT_TRUE(cell->ma1Img()->isHidden());
    EXPECT_FALSE(cell->priceLab()->isHidden());
    EXPECT_EQ(cell->priceLab()->text(), "￥120");
    EXPECT_TRUE(cell->mianFLab()->isHidden());
    EXPECT_EQ(cell->stateLab()->text(), "初级");
}

} // namespace
