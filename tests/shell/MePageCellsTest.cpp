/*
 * Builds the me page's header cell and menu row cell on their own, without launching the app, and
 * checks their texts, frames, colours and button reports. Data goes in through the stored user
 * dictionary: a test writes QX_userinfo, then builds a header whose setTypeNum fills the labels
 * from it, so the store has to come before the build. Subviews without an accessor are reached by
 * tag, as a base constant plus the column. Menu rows take a type instead, which picks what shows
 * on their right side.
 */
#include "tests/support/AppTest.h"

#include "account/QXMe1Cell.h"
#include "account/QXMe2Cell.h"
#include "common/QXData.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"

#include <memory>
#include <string>
#include <vector>

using platform::Json;
using platform::Rect;

namespace {

// Keeps the reported numbers in order of arrival, so one comparison catches a missing, doubled or
// misplaced report.
class TagRecorder : public QXMe1CellDelegate {
public:
    void onClickTag(long tag) override { tags.push_back(tag); }
    std::vector<long> tags;
};

class MePageCellsTest : public AppTest {
protected:
    // Frame and layout come before the type, so setTypeNum works on a header that already has its
    // real width of 375. The frames expected below are fractions of that width: 125 is a third and
    // 187.5 a half.
    std::shared_ptr<QXMe1Cell> header(int typeNum)
    {
        auto cell = QXMe1Cell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX1");
        cell->setFrame(Rect(0, 0, 375, 200));
        cell->layoutIfNeeded();
        cell->setTypeNum(typeNum);
        return cell;
    }
    // Gives null when the tag belongs to a view that is not a label.
    static std::shared_ptr<platform::Label> label(QXMe1Cell& cell, int tag)
    {
        return std::dynamic_pointer_cast<platform::Label>(cell.viewWithTag(tag));
    }
    static std::shared_ptr<platform::View> view(QXMe1Cell& cell, int tag) { return cell.viewWithTag(tag); }
    void storeUserInfo(const Json& info) { platform::UserDefaults::standardUserDefaults().setObject("QX_userinfo", info); }

    // The values mix numbers and strings on purpose of coverage: numberOf is a string while age
    // and coin are numbers. The numbers behind the three counts and the third cell differ, so a
    // label filled from the wrong key shows up.
    const Json fullInfo = {{"name", "青龙武馆"}, {"nickname", "小龙"},  {"headUrl", ""},        {"sign", "每天练一练"},
                           {"praiseNum", 87.6},  {"numberOf", "120"},   {"address", "北京朝阳"}, {"coin", 12},
                           {"showNum", 7},       {"videoNum", 3},       {"fans", 15},            {"focus", 4},
                           {"credits", 30},      {"peopleNum", 25},     {"sex", 2},              {"age", 28},
                           {"years", 5}};
};

TEST_F(MePageCellsTest, HeaderTextsAndLayoutPerUserType)
{
    // One row per user type. The name comes from nickname for 0 and 1 but from name for 2; the
    // first count is showNum (7) for 0 and videoNum (3) otherwise; the third cell shows credits
    // (30) for 0 and peopleNum (25) otherwise.
    struct Case {
        int type;
        const char* name;
        const char* profileLine;
        // Two lines take 30 points from y 50 and one line takes 15 from y 65, so the text ends at
        // 80 either way.
        Rect profileFrame;
        std::vector<std::string> counts;
        const char* firstCaption;
        const char* firstColour;
        bool firstHighlighted;
        bool signInShown;
        // With the sign-in cell shown, the strip splits into three cells of 125 and the coupon
        // starts at 125. Without it, coupon and third cell share the width at 187.5 each.
        Rect coupon;
        Rect third;
        const char* thirdText;
        double firstLineX;
        bool secondLineShown;
        bool addressShown;
        bool praiseShown;
    };
    const Case cases[] = {
        {0, "小龙", "年龄28     女\n每天练一练", Rect(88, 50, 272, 30), {"7", "15", "4"}, "展示", "555555", false, true,
         Rect(125, 150, 125, 50), Rect(250, 150, 125, 50), "学分：30", 125, true, false, false},
        {1, "小龙", "28     女    执教5年\n每天练一练", Rect(88, 50, 272, 30), {"3", "15", "4"}, "视频", "555555", false,
         false, Rect(0, 150, 187.5, 50), Rect(187.5, 150, 187.5, 50), "学员：25", 187.5, false, false, true},
        {2, "青龙武馆", "每天练一练", Rect(88, 65, 272, 15), {"3", "15", "4"}, "视频", "24C3BE", true, false,
         Rect(0, 150, 187.5, 50), Rect(187.5, 150, 187.5, 50), "学员：25", 187.5, false, true, true},
    };
    storeUserInfo(fullInfo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto cell = header(c.type);
        EXPECT_EQ(cell->nameLab()->text(), c.name);
        EXPECT_EQ(cell->contLab()->text(), c.profileLine);
        EXPECT_EQ(cell->contLab()->frame(), c.profileFrame);
        // The labels of the three columns carry consecutive tags, so the column number is both the
        // tag offset and the index into the expected counts.
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(label(*cell, QXMe1Cell::kCountTag + column)->text(), c.counts[column]) << column;
        EXPECT_EQ(label(*cell, QXMe1Cell::kCaptionTag + 1)->text(), "粉丝");
        auto caption = label(*cell, QXMe1Cell::kCaptionTag);
        EXPECT_EQ(caption->text(), c.firstCaption);
        EXPECT_EQ(caption->textColor(), QXData::readStr(c.firstColour));
        EXPECT_EQ(label(*cell, QXMe1Cell::kCountTag)->textColor(), QXData::readStr(c.firstColour));
        auto icon = std::dynamic_pointer_cast<platform::ImageView>(view(*cell, QXMe1Cell::kIconTag));
        EXPECT_EQ(icon->isHighlighted(), c.firstHighlighted);
        ASSERT_TRUE(icon->currentImage());
        EXPECT_EQ(icon->currentImage()->name(), c.firstHighlighted ? "video_on" : "video_off");

        // Offset 0 is the sign-in cell, 1 the coupon and 2 the third cell. Each label has a button
        // at the same offset from kBalanceButtonTag, and both must be hidden or moved together, or
        // a tap would land on another cell than the one seen.
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceTag)->isHidden(), !c.signInShown);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceButtonTag)->isHidden(), !c.signInShown);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceTag + 1)->frame(), c.coupon);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceButtonTag + 1)->frame(), c.coupon);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceTag + 2)->frame(), c.third);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceButtonTag + 2)->frame(), c.third);
        EXPECT_EQ(label(*cell, QXMe1Cell::kBalanceTag + 2)->text(), c.thirdText);
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceLineTag)->frame(), Rect(c.firstLineX, 150, 0.5, 50));
        EXPECT_EQ(view(*cell, QXMe1Cell::kBalanceLineTag + 1)->isHidden(), !c.secondLineShown);

        EXPECT_EQ(cell->addressImg()->isHidden(), !c.addressShown);
        EXPECT_EQ(cell->addressLab()->isHidden(), !c.addressShown);
        // The address is filled in for all three types, even where its label is hidden.
        EXPECT_EQ(cell->addressLab()->text(), "北京朝阳");
        EXPECT_EQ(cell->baifLab()->isHidden(), !c.praiseShown);
        EXPECT_EQ(cell->zanImgV()->isHidden(), !c.praiseShown);
        EXPECT_EQ(cell->numPeoLab()->isHidden(), !c.praiseShown);
        // The stored 87.6 is rounded to a whole percentage, and this text too is set while hidden
        // for type 0.
        EXPECT_EQ(cell->baifLab()->text(), "88%");
        EXPECT_EQ(cell->numPeoLab()->text(), "120人投票");
    }
}

TEST_F(MePageCellsTest, CouponAmountIsColouredApartFromItsPrefix)
{
    storeUserInfo(fullInfo);
    for (int type : {0, 1, 2}) {
        auto coupon = label(*header(type), QXMe1Cell::kBalanceTag + 1);
        EXPECT_EQ(coupon->text(), "Vellin券:￥12.0") << type;
        // The label's text alone cannot show the colours, so the two runs are compared: the prefix
        // in the ordinary text colour, the amount with its currency sign in the highlight colour.
        const auto runs = coupon->attributedText().runs;
        ASSERT_EQ(runs.size(), 2u) << type;
        EXPECT_EQ(runs[0].text, "Vellin券:");
        EXPECT_EQ(runs[0].color, QXData::readStr("555555"));
        EXPECT_EQ(runs[1].text, "￥12.0");
        EXPECT_EQ(runs[1].color, QXData::readStr("24C3BE"));
    }
}

TEST_F(MePageCellsTest, TheCouponAmountIsReadAsDecimalMoney)
{
    // Halves round up on the decimal digits. Plain one-digit formatting of a double would turn
    // 2.25 into 2.2, and 0.35, which is stored slightly below its value, into 0.3. 16777217.25
    // needs more digits than a single-precision float holds, and "7元" counts by its leading
    // number.
    const struct {
        Json coin;
        const char* amount;
    } cases[] = {
        {2.25, "￥2.3"}, {"2.25", "￥2.3"}, {1.25, "￥1.3"}, {0.35, "￥0.4"}, {"16777217.25", "￥16777217.3"},
        {12, "￥12.0"}, {"7元", "￥7.0"},
    };
    for (const auto& c : cases) {
        Json info = fullInfo;
        info["coin"] = c.coin;
        storeUserInfo(info);
        auto coupon = label(*header(0), QXMe1Cell::kBalanceTag + 1);
        EXPECT_EQ(coupon->text(), std::string("Vellin券:") + c.amount) << c.coin;
        const auto runs = coupon->attributedText().runs;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].text, c.amount);
    }
}

TEST_F(MePageCellsTest, MissingUserInfoFillsDefaultsWithoutFailing)
{
    struct Case {
        int type;
        const char* profileLine;
        const char* third;
    };
    // Nothing stored at all, then a dictionary without any of the keys the header reads.
    for (const Json& stored : {Json(), Json{{"id", 9}}}) {
        // The first round takes the key away, so the header meets no dictionary at all instead of
        // one with gaps.
        if (stored.is_null())
            platform::UserDefaults::standardUserDefaults().removeObjectForKey("QX_userinfo");
        else
            storeUserInfo(stored);
        for (const Case& c : {Case{0, "年龄     男\n", "学分："}, Case{1, "     男    执教年\n", "学员："},
                              Case{2, "", "学员："}}) {
            SCOPED_TRACE(c.type);
            auto cell = header(c.type);
            EXPECT_EQ(cell->nameLab()->text(), "");
            EXPECT_EQ(cell->contLab()->text(), c.profileLine);
            // Numbers that are calculated fall back to zero, as in 0% and ￥0.0, while values
            // copied into a text are left out, so the vote text keeps just its suffix and the
            // count is empty.
            EXPECT_EQ(cell->baifLab()->text(), "0%");
            EXPECT_EQ(cell->numPeoLab()->text(), "人投票");
            EXPECT_EQ(label(*cell, QXMe1Cell::kBalanceTag + 1)->text(), "Vellin券:￥0.0");
            EXPECT_EQ(label(*cell, QXMe1Cell::kCountTag)->text(), "");
            EXPECT_EQ(label(*cell, QXMe1Cell::kBalanceTag + 2)->text(), c.third);
            ASSERT_TRUE(cell->headImg()->image());
            EXPECT_EQ(cell->headImg()->image()->name(), "qx_head");
        }
    }
}

TEST_F(MePageCellsTest, SexReadsFemaleOnlyForTwo)
{
    // A null sex stands for a dictionary without the key. The string "2" has to read the same as
    // the number.
    struct Case {
        Json sex;
        const char* shown;
    };
    for (const Case& c : {Case{Json(), "男"}, Case{1, "男"}, Case{2, "女"}, Case{"2", "女"}, Case{0, "男"}}) {
        Json info = {{"age", 30}, {"sign", "s"}};
        if (!c.sex.is_null())
            info["sex"] = c.sex;
        storeUserInfo(info);
        EXPECT_EQ(header(0)->contLab()->text(), std::string("年龄30     ") + c.shown + "\ns") << c.sex.dump();
    }
}

TEST_F(MePageCellsTest, HeadImageLoadsTheUserUrlOverThePlaceholder)
{
    Json info = fullInfo;
    info["headUrl"] = server().url("/img/head.png");
    storeUserInfo(info);
    auto cell = header(1);
    // The address is looked up by view, which shows that the load was started for this image view
    // without waiting for it to finish.
    EXPECT_EQ(platform::ImageCache::urlForView(*cell->headImg()), server().url("/img/head.png"));
    ASSERT_TRUE(cell->headImg()->image());
    EXPECT_EQ(cell->headImg()->image()->name(), "qx_head") << "the placeholder shows until the image arrives";
}

TEST_F(MePageCellsTest, PraiseIconSitsLeftOfThePercentageMeasuredAtMostAHundredPoints)
{
    struct Case {
        double praise;
        const char* text;
        double iconX;
    };
    // "88%" in the 22-point font: two digits (0.55 em) and a sign (0.35 em) = 31.9 points.
    // Nine digits and a sign are wider than 100 points, which is where the measure stops.
    for (const Case& c : {Case{87.6, "88%", 375 - 31.9 - 30}, Case{100000000, "100000000%", 375 - 100 - 30}}) {
        Json info = fullInfo;
        info["praiseNum"] = c.praise;
        storeUserInfo(info);
        auto cell = header(2);
        EXPECT_EQ(cell->baifLab()->text(), c.text);
        const Rect icon = cell->zanImgV()->frame();
        // The measured width is a sum of fractions such as 24.2 and 7.7, so x is compared with a
        // tolerance.
        EXPECT_NEAR(icon.x(), c.iconX, 1e-6) << c.text;
        EXPECT_EQ(icon.y(), 10.2);
        EXPECT_EQ(icon.width(), 11.6);
    }
    EXPECT_EQ(QXMe1Cell::labelW1("1234567890123%"), 100);
}

TEST_F(MePageCellsTest, AnUnknownTypeFillsTheCommonTextsButKeepsTheLayout)
{
    storeUserInfo(fullInfo);
    auto fresh = header(3);
    EXPECT_EQ(fresh->nameLab()->text(), "小龙");
    EXPECT_EQ(fresh->contLab()->text(), "每天练一练");
    auto coupon = label(*fresh, QXMe1Cell::kBalanceTag + 1);
    EXPECT_EQ(coupon->text(), "Vellin券:￥12.0");
    // The text is set for an unknown type too, but the two-colour version belongs to the known
    // ones.
    EXPECT_FALSE(coupon->hasAttributedText());
    EXPECT_EQ(coupon->frame(), Rect(125, 150, 125, 50));
    EXPECT_FALSE(view(*fresh, QXMe1Cell::kBalanceTag)->isHidden());
    // The count label still holds the text it was built with; a filled one would read 7 or 3 here.
    EXPECT_EQ(label(*fresh, QXMe1Cell::kCountTag)->text(), "123");

    // A venue's header asked for an unknown type keeps the venue's layout.
    auto venue = header(2);
    // Reusing the venue's header shows that the common texts are rewritten, from name to nickname,
    // while hidden views and captions stay as type 2 left them.
    venue->setTypeNum(3);
    EXPECT_EQ(venue->nameLab()->text(), "小龙");
    EXPECT_TRUE(view(*venue, QXMe1Cell::kBalanceTag)->isHidden());
    EXPECT_FALSE(venue->addressLab()->isHidden());
    EXPECT_EQ(label(*venue, QXMe1Cell::kCaptionTag)->text(), "视频");
}

TEST_F(MePageCellsTest, EachButtonReportsItsNumber)
{
    storeUserInfo(fullInfo);
    auto cell = header(0);
    auto recorder = std::make_shared<TagRecorder>();
    cell->setDelegate(recorder);
    // The seven button tags run without a gap, and a button reports its tag less 33110, so 33111
    // gives 1 and 33117 gives 7.
    for (int tag = 33111; tag <= 33117; ++tag) {
        auto button = view(*cell, tag);
        ASSERT_TRUE(button) << tag;
        platform::finger::tap(*button);
    }
    EXPECT_EQ(recorder->tags, (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));

    // Without a delegate a tap goes nowhere.
    cell->setDelegate({});
    recorder->tags.clear();
    platform::finger::tap(*view(*cell, 33111));
    EXPECT_TRUE(recorder->tags.empty());
}

TEST_F(MePageCellsTest, CoachHeaderHasNoDailySignInToTap)
{
    storeUserInfo(fullInfo);
    auto cell = header(1);
    auto recorder = std::make_shared<TagRecorder>();
    cell->setDelegate(recorder);
    // Where a person has the sign-in and the coupon cells, a coach has the coupon and the students.
    platform::finger::tapAt(*cell, platform::Point(40, 175));
    platform::finger::tapAt(*cell, platform::Point(200, 175));
    EXPECT_EQ(recorder->tags, (std::vector<long>{6, 7}));
}

TEST_F(MePageCellsTest, MenuRowRightSideByType)
{
    struct Visible {
        bool arrow;
        bool badge;
        bool text;
    };
    struct Case {
        long type;
        Visible after;
    };
    auto visible = [](const QXMe2Cell& cell) {
        return Visible{!cell.rightImg()->isHidden(), !cell.czLab()->isHidden(), !cell.bbLab()->isHidden()};
    };
    // The trace names the type set before, since the same three checks run after several calls.
    auto expectVisible = [&](const QXMe2Cell& cell, Visible want, const std::string& trace) {
        const Visible got = visible(cell);
        EXPECT_EQ(got.arrow, want.arrow) << trace;
        EXPECT_EQ(got.badge, want.badge) << trace;
        EXPECT_EQ(got.text, want.text) << trace;
    };
    // A new row starts with arrow, badge and text all showing, so a row needs its type set before
    // it looks right.
    QXMe2Cell fresh(platform::TableViewCellStyle::Default, "NQX2");
    expectVisible(fresh, {true, true, true}, "before setType");
    EXPECT_TRUE(fresh.isRzL()->isHidden());
    EXPECT_EQ(fresh.czLab()->text(), "充值");

    for (const Case& c : {Case{0, {true, false, false}}, Case{1, {true, true, false}}, Case{2, {false, false, true}}}) {
        // A new cell for each type keeps the visibility left by the last one out of the result.
        QXMe2Cell cell(platform::TableViewCellStyle::Default, "NQX2");
        cell.setType(c.type);
        expectVisible(cell, c.after, "type " + std::to_string(c.type));
        // An unknown type leaves the side as it was.
        cell.setType(5);
        expectVisible(cell, c.after, "type 5 after " + std::to_string(c.type));
        cell.setType(-1);
        expectVisible(cell, c.after, "type -1 after " + std::to_string(c.type));
    }
}

TEST_F(MePageCellsTest, MenuRowStartsWithTheBundleVersion)
{
    // The version has to be in place before the cell is built, because the constructor puts it
    // into the text.
    platform::Settings::set("bundle_short_version", "2.3.1");
    QXMe2Cell cell(platform::TableViewCellStyle::Default, "NQX2");
    EXPECT_EQ(cell.bbLab()->text(), "2.3.1 版");
    ASSERT_TRUE(cell.rightImg()->image());
    EXPECT_EQ(cell.rightImg()->image()->name(), "next_profile_off");
}

} // namespace
