/*
 * Checks what the course card and the lesson row show for a given row of data, without opening a
 * screen around them. A test makes one cell with makeCell, hands it Json through setDic and reads
 * its labels, images and frames. For the card, setXs is called after setDic and before anything is
 * read; the lesson row shows its data after setDic alone. The same cell goes through the cases one
 * after another, as a table reuses its cells, so something left over from an earlier row would
 * fail a later case.
 */
#include "course/video/QXClassCell.h"
#include "course/video/QXMyTopicCell.h"
#include "tests/support/AppTest.h"

#include "common/QXData.h"
#include "platform/ui/TextMeasure.h"

#include <string>
#include <vector>

using platform::Json;

namespace {


// A view without an image gives a text no image is expected to have, so a comparison fails with a
// readable message instead of following a null pointer.
std::string imageName(const platform::ImageView& view) { return view.image() ? view.image()->name() : "<none>"; }

// The frame is set before the layout, so the subviews are placed for the full screen width.
template <class Cell>
std::shared_ptr<Cell> makeCell(double height)
{
    auto cell = platform::TableViewCell::initWithStyleReuseIdentifier<Cell>(platform::TableViewCellStyle::Default, "NQX");
    cell->setFrame(platform::Rect(0, 0, kScreenWidth, height));
    cell->layoutIfNeeded();
    return cell;
}

class CourseCellsTest : public AppTest {};

TEST_F(CourseCellsTest, TheCardsRingAndItsTextShowTheLessonsWatched)
{
    // The text is lookNum, a slash and videoNum, just as they were sent, and red is what comes
    // before the first slash. The ring is the quotient, 3/12 = 0.25. It is not capped, so 15/12
    // gives 1.25, and it is 0 when the lessons are 0 or either value is no number.
    struct Case {
        const char* what;
        Json lookNum;
        Json videoNum;
        std::string text;
        std::string red;
        double elapsed;
    };
    const std::vector<Case> cases = {
        {"a quarter", 3, 12, "3/12", "3", 0.25},
        {"no lessons: empty whatever was watched", 4, 0, "4/0", "4", 0},
        {"nothing watched", 0, 5, "0/5", "0", 0},
        {"numbers as text", "6", "8", "6/8", "6", 0.75},
        {"watched no number", "很多", 12, "很多/12", "很多", 0},
        {"lessons no number", 3, "未知", "3/未知", "3", 0},
        {"nothing known", nullptr, nullptr, "/", "", 0},
        {"more watched than lessons", 15, 12, "15/12", "15", 1.25},
        {"a second slash: a full ring", "1/2", 12, "1/2/12", "1", 1},
    };
    auto cell = makeCell<QXMyTopicCell>(330);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cell->setDic(Json{{"lookNum", c.lookNum}, {"videoNum", c.videoNum}});
        cell->setXs();
        EXPECT_EQ(cell->numLab()->text(), c.text);
        const platform::AttributedText runs = cell->numLab()->attributedText();
        // There are two runs even when nothing is known: the first is then empty and the second is
        // the slash.
        ASSERT_EQ(runs.runs.size(), 2u);
        EXPECT_EQ(runs.runs[0].text, c.red);
        EXPECT_EQ(runs.runs[0].color, platform::Color::redColor());
        // The size is in bytes, which is right here because the red part is the beginning of the
        // same UTF-8 text.
        EXPECT_EQ(runs.runs[1].text, c.text.substr(c.red.size()));
        EXPECT_EQ(runs.runs[1].color, QXData::readStr("777777"));
        EXPECT_DOUBLE_EQ(cell->cir()->timeLimit(), 1);
        EXPECT_DOUBLE_EQ(cell->cir()->elapsedTime(), c.elapsed);
    }
}

TEST_F(CourseCellsTest, TheCardShowsPriceFreeAndTrialBadgesByCharge)
{
    struct Case {
        const char* what;
        Json row;
        bool price;
        bool free;
        bool trial;
    };
    // A missing isCharge counts as free, and a free course shows no trial badge even if
    // isExperience is true. The last case follows free ones on purpose: the price has to come back
    // on a cell that had hidden it. It also shows that "1" and "Y" count as true.
    const std::vector<Case> cases = {
        {"charged with a trial", Json{{"isCharge", true}, {"price", 30}, {"isExperience", true}}, true, false, true},
        {"charged", Json{{"isCharge", true}, {"price", "12.5"}, {"isExperience", false}}, true, false, false},
        {"free, trial or not", Json{{"isCharge", false}, {"price", 30}, {"isExperience", true}}, false, true, false},
        {"nothing said: free", Json::object(), false, true, false},
        {"charged again after a free one", Json{{"isCharge", "1"}, {"price", 45}, {"isExperience", "Y"}}, true, false, true},
    };
    auto cell = makeCell<QXMyTopicCell>(330);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cell->setDic(c.row);
        cell->setXs();
        EXPECT_EQ(!cell->priceLab()->isHidden(), c.price);
        EXPECT_EQ(!cell->mianFLab()->isHidden(), c.free);
        EXPECT_EQ(!cell->ma1Img()->isHidden(), c.trial);
        // The text of a hidden price label is left unchecked, since some of the free rows carry a
        // price and others none.
        if (c.price) {
            EXPECT_EQ(cell->priceLab()->text(), "￥" + platform::stringValue(c.row["price"]));
        }
        EXPECT_EQ(cell->mianFLab()->text(), "免费");
        EXPECT_FALSE(cell->xinImg()->isHidden()) << "every card has the ribbon";
        EXPECT_TRUE(cell->leiLab()->isHidden());
    }
}

TEST_F(CourseCellsTest, TheCardShowsItsCourseAndFitsTheNameWithTheDustbinAfterIt)
{
    auto cell = makeCell<QXMyTopicCell>(330);
    cell->setDic(Json{{"name", "太极拳入门二十四式"}, {"level", 2}, {"longTime", "9分钟"}, {"videoNum", 3}, {"lookNum", 1}});
    cell->setXs();
    EXPECT_EQ(cell->stateLab()->text(), "中级");
    EXPECT_EQ(imageName(*cell->stateImg()), "mid_level");
    EXPECT_EQ(cell->timeLab()->text(), "9分钟");
    EXPECT_EQ(cell->num1Lab()->text(), "3个视频");
    // The expected width is measured in the same font size as the label's, so the image after it
    // starts at 15 plus that width.
    const double w = platform::TextMeasure::current().width("太极拳入门二十四式", platform::Font::systemFont(15));
    EXPECT_EQ(cell->nameLab()->frame(), platform::Rect(15, 255, w, 20));
    EXPECT_EQ(cell->naImg()->frame(), platform::Rect(15 + w, 255, 20, 20));

    // A long name stops at the screen width less 110, the dustbin right after it.
    cell->setDic(Json{{"name", std::string(40, 'W')}, {"level", 7}});
    cell->setXs();
    EXPECT_EQ(cell->nameLab()->frame().width(), kScreenWidth - 110);
    EXPECT_EQ(cell->naImg()->frame().x(), 15 + kScreenWidth - 110);
    // Level 7 is outside the known ones and falls back to the lowest, in text and image alike.
    EXPECT_EQ(cell->stateLab()->text(), "初级");
    EXPECT_EQ(imageName(*cell->stateImg()), "basic_level");
}

TEST_F(CourseCellsTest, ALessonRowShowsItsNameAndPublishingTime)
{
    auto cell = makeCell<QXClassCell>(60);
    EXPECT_EQ(cell->nameLab()->text(), "第一节课") << "until it is given a lesson";
    EXPECT_EQ(cell->timeLab()->text(), "2016-09-09 12:12:12");
    EXPECT_EQ(cell->img()->frame(), platform::Rect(10, 10, 60, 40));

    // The time is in seconds since 1970, as a number or as text. Null and "later" count as 0,
    // which is eight in the morning in China. 4102444800 is more than a signed 32-bit number
    // holds, so the seconds need a wider type all the way.
    struct Case {
        Json time;
        std::string shown;
    };
    // The device is in China Standard Time.
    const std::vector<Case> cases = {
        {1700000000, "2023-11-15 06:13:20"},
        {"1473394332", "2016-09-09 12:12:12"},
        {nullptr, "1970-01-01 08:00:00"},
        {"later", "1970-01-01 08:00:00"},
        {4102444800LL, "2100-01-01 08:00:00"},
    };
    for (const Case& c : cases) {
        cell->setDic(Json{{"name", "起势"}, {"time", c.time}});
        EXPECT_EQ(cell->timeLab()->text(), c.shown) << platform::toJsonString(c.time);
        EXPECT_EQ(cell->nameLab()->text(), "起势");
    }
}

} // namespace
