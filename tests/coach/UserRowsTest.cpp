/*
 * Puts two kinds of user row into a window, fills them from a JSON record and checks the texts,
 * frames, hidden parts and taps that result. Most tests overlay one coach record with a case's
 * changes, hand it over with setDic and then read the row, often after setXs. Where one row runs
 * through several cases, each case also shows that nothing of the previous user stays behind. The
 * fixture is the delegate of both cells and notes the row numbers it hears.
 */
#include "tests/shell/ScreenStackTest.h"

#include "coach/QXBinDingCell.h"
#include "coach/QXPopCoachCell.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasure.h"

#include <vector>

using platform::Json;
using platform::Rect;

namespace {

// A row in the window, as a list shows it, with a delegate that counts the taps it hears.
class UserRowsTest : public ScreenStackTest, public QXPopCoachCellDelegate, public QXBinDingCellDelegate {
protected:
    template <class Cell>
    std::shared_ptr<Cell> rowInWindow()
    {
        auto cell = std::make_shared<Cell>(platform::TableViewCellStyle::Default, "NQX");
        // Expected frames count on this width of 375: an info label at x 95 and 265 wide ends at
        // 360. Layout runs before the row is returned, so its parts have their frames.
        cell->setFrame(Rect(0, 100, 375, 110));
        window->addSubview(cell);
        window->layoutIfNeeded();
        return cell;
    }
    static std::string image(const platform::Button& button)
    {
        auto shown = button.currentBackgroundImage();
        return shown ? shown->name() : std::string();
    }

    // Both of these callbacks add to one list, so a test with two rows sees who was tapped and in
    // what order.
    void gz(const platform::IndexPath& indexPath) override { follows.push_back(indexPath.row); }
    void gzBut(const platform::IndexPath& indexPath) override { follows.push_back(indexPath.row); }
    void remCoach(const platform::IndexPath& indexPath) override { unbinds.push_back(indexPath.row); }

    std::vector<int> follows;
    std::vector<int> unbinds;
    // The rows hold their delegate weakly; the fixture outlives them.
    std::shared_ptr<UserRowsTest> listener{this, [](UserRowsTest*) {}};
};

const Json kCoach = Json::parse(R"({"userId":"7","userType":1,"nickname":"王教练","name":"王强","sign":"散打实战",
    "address":"北京","sex":1,"age":30,"years":8,"isFocus":false,"greatRate":95,"peopleNum":130,"isCoach":true})");

// Takes the row by value, so kCoach stays as it is. A null in changes replaces the value and
// leaves the key in place.
Json withValues(Json row, const Json& changes)
{
    row.update(changes);
    return row;
}

// A coach's title is the nickname, a venue's the name. Sex 1 gives 男 and the other values tried, a
// missing key too, give 女. Null years leave nothing before 年. The venue's single info line runs
// from 75 to 90 and the coach's two lines from 60 to 90, so both end at the same height.
TEST_F(UserRowsTest, ACoachRowShowsTheInfoTextAndAVenueRowItsNameSignAndAddress)
{
    struct Case {
        const char* name;
        Json changes;
        std::string title;
        std::string info;
        Rect infoFrame;
        bool addressShown;
    };
    const Case cases[] = {
        {"coach, male", Json::object(), "王教练", "30岁  男   执教8年\n散打实战", Rect(95, 60, 265, 30), false},
        {"sex 2", {{"sex", 2}}, "王教练", "30岁  女   执教8年\n散打实战", Rect(95, 60, 265, 30), false},
        {"sex 0", {{"sex", 0}}, "王教练", "30岁  女   执教8年\n散打实战", Rect(95, 60, 265, 30), false},
        {"sex missing, age as text, years null", {{"sex", nullptr}, {"age", "31"}, {"years", nullptr}}, "王教练",
         "31岁  女   执教年\n散打实战", Rect(95, 60, 265, 30), false},
        {"venue", {{"userType", 2}}, "王强", "散打实战", Rect(95, 75, 265, 15), true},
    };
    auto cell = rowInWindow<QXPopCoachCell>();
    for (const auto& c : cases) {
        Json row = withValues(kCoach, c.changes);
        // A null in the table stands for a key the record lacks, so it is taken out after the
        // merge.
        if (c.changes.contains("sex") && c.changes["sex"].is_null())
            row.erase("sex");
        cell->setDic(row);
        cell->setXs();
        EXPECT_EQ(cell->parts().nameLab->text(), c.title) << c.name;
        EXPECT_EQ(cell->infoLab()->text(), c.info) << c.name;
        EXPECT_EQ(cell->infoLab()->frame(), c.infoFrame) << c.name;
        EXPECT_EQ(!cell->addressLab()->isHidden(), c.addressShown) << c.name;
        EXPECT_EQ(!cell->addressImg()->isHidden(), c.addressShown) << c.name;
        if (c.addressShown)
            EXPECT_EQ(cell->addressLab()->text(), "北京") << c.name;
        EXPECT_EQ(cell->parts().baifLab->text(), "95%") << c.name;
        EXPECT_EQ(cell->parts().numPeoLab->text(), "130人投票") << c.name;
    }
}

// The fallback is the reverse of the coach row's: sex 2 gives 女, while 0 and null give 男. Type 1
// adds the years, types 0 and 3 leave them out, and type 2 shows the sign alone.
TEST_F(UserRowsTest, AUserRowShowsManForAnySexButTwoAndTheInfoOfItsType)
{
    struct Case {
        Json changes;
        std::string info;
    };
    const Case cases[] = {
        {{{"sex", 0}}, "30岁   男    执教8年\n散打实战"},
        {{{"sex", nullptr}}, "30岁   男    执教8年\n散打实战"},
        {{{"sex", 2}}, "30岁   女    执教8年\n散打实战"},
        {{{"sex", 2}, {"userType", 0}}, "30岁   女\n散打实战"},
        {{{"userType", 3}}, "30岁   男\n散打实战"},
        {{{"userType", 2}}, "散打实战"},
    };
    auto cell = rowInWindow<QXBinDingCell>();
    for (const auto& c : cases) {
        cell->setDic(withValues(kCoach, c.changes));
        EXPECT_EQ(cell->infoLab()->text(), c.info) << c.changes.dump();
    }
}

// The order of the cases matters: type 0 hides the figures and the badge, and type 3 after it must
// bring them back. With an address the info label runs from 80 to 95, without one from 65 to 95.
TEST_F(UserRowsTest, SetNumShowsThePartsOfEachTypeAndAnyOtherTypeShowsANewRowsLook)
{
    struct Case {
        int type;
        bool figures;
        bool badge;
        bool address;
        Rect info;
    };
    // One reused row through every type, as a list hands rows from user to user.
    const Case cases[] = {
        {2, true, false, true, Rect(95, 80, 225, 15)},
        {1, true, true, false, Rect(95, 65, 225, 30)},
        {0, false, false, false, Rect(95, 65, 225, 30)},
        {3, true, true, false, Rect(95, 65, 225, 30)},
    };
    auto cell = rowInWindow<QXBinDingCell>();
    for (const auto& c : cases) {
        cell->setDic(withValues(kCoach, {{"userType", c.type}}));
        cell->setXs();
        // Runs on every pass over the same row, so it must bear being called again once its views
        // are gone. setNum follows it because the checks read what setNum shows and hides.
        cell->setremBut();
        cell->setNum(c.type);
        const auto& parts = cell->parts();
        EXPECT_EQ(!parts.baifLab->isHidden(), c.figures) << c.type;
        EXPECT_EQ(!parts.zanImgV->isHidden(), c.figures) << c.type;
        EXPECT_EQ(!parts.numPeoLab->isHidden(), c.figures) << c.type;
        EXPECT_EQ(!parts.ma1Img->isHidden(), c.badge) << c.type;
        EXPECT_EQ(!cell->addressLab()->isHidden(), c.address) << c.type;
        EXPECT_EQ(!cell->viewWithTag(QXBinDingCell::kLocationTag)->isHidden(), c.address) << c.type;
        EXPECT_EQ(cell->infoLab()->frame(), c.info) << c.type;
    }
    EXPECT_FALSE(cell->viewWithTag(QXBinDingCell::kUnbindTag));
    EXPECT_FALSE(cell->viewWithTag(QXBinDingCell::kBoundMarkTag));
    EXPECT_EQ(cell->viewWithTag(QXBinDingCell::kRingTag)->frame(), Rect(9, 19, 72, 72));
    EXPECT_EQ(cell->parts().headImg->frame(), Rect(10, 20, 70, 70));
}

// The name is capped at 120 and the badge stands 5 behind it: 95 + 120 + 5 = 220.
TEST_F(UserRowsTest, ANameWiderThanTheRowAllowsIsCutAndTheBadgeFollowsIt)
{
    const std::string longName = "一位名字非常非常非常长的武术教练";
    ASSERT_GT(platform::TextMeasure::current().width(longName, platform::Font::systemFont(14)), 120);
    auto coachRow = rowInWindow<QXPopCoachCell>();
    coachRow->setDic(withValues(kCoach, {{"nickname", longName}}));
    coachRow->setXs();
    auto userRow = rowInWindow<QXBinDingCell>();
    userRow->setDic(withValues(kCoach, {{"nickname", longName}}));
    userRow->setXs();
    for (const QXUserRowParts* parts : {&coachRow->parts(), &userRow->parts()}) {
        EXPECT_EQ(parts->nameLab->frame().width(), 120);
        EXPECT_EQ(parts->ma1Img->frame().x(), 220);
        EXPECT_EQ(parts->zanImgV->frame().x(), 375 - QXUserRowParts::labelW("95%") - 27);
    }
    // The same row now gets a short name, so the width of the long one must be gone. The badge
    // follows the name even while it is hidden.
    coachRow->setDic(withValues(kCoach, {{"nickname", "王"}, {"isCoach", false}}));
    coachRow->setXs();
    EXPECT_EQ(coachRow->parts().ma1Img->frame().x(), 95 + QXUserRowParts::labelW("王") + 5);
    EXPECT_TRUE(coachRow->parts().ma1Img->isHidden());
}

TEST_F(UserRowsTest, AFollowedUsersButtonShowsTheFollowedLookAndIgnoresTaps)
{
    auto coachRow = rowInWindow<QXPopCoachCell>();
    coachRow->setDelegate(listener);
    coachRow->setIndexPath({0, 4});
    auto userRow = rowInWindow<QXBinDingCell>();
    // rowInWindow places rows at y 100, so the second is moved clear of the first, whose button it
    // would otherwise cover.
    userRow->setFrame(Rect(0, 300, 375, 110));
    userRow->setDelegate(listener);
    userRow->setIndexPath({0, 6});
    window->layoutIfNeeded();

    for (bool followed : {false, true}) {
        follows.clear();
        coachRow->setDic(withValues(kCoach, {{"isFocus", followed}}));
        userRow->setDic(withValues(kCoach, {{"isFocus", followed}}));
        for (const auto& button : {coachRow->parts().gzBut, userRow->parts().gzBut}) {
            EXPECT_EQ(image(*button), followed ? "add_coach_already" : "add_coach");
            platform::finger::tap(*button);
        }
        EXPECT_EQ(follows, followed ? std::vector<int>{} : (std::vector<int>{4, 6})) << followed;
    }
    // The last pass left the user followed, which must not keep this button from reporting its
    // row.
    platform::finger::tap(*userRow->viewWithTag(QXBinDingCell::kUnbindTag));
    EXPECT_EQ(unbinds, std::vector<int>{6});
}

TEST_F(UserRowsTest, NewRowsShowTheirSampleTextsAndTheBindLookTitlesTheButton)
{
    auto coachRow = rowInWindow<QXPopCoachCell>();
    coachRow->setXs();
    EXPECT_EQ(coachRow->parts().nameLab->text(), "教练名");
    EXPECT_EQ(coachRow->parts().numPeoLab->text(), "130人投票");
    EXPECT_FALSE(coachRow->addressLab()->isHidden());
    coachRow->setBd();
    EXPECT_EQ(coachRow->parts().gzBut->currentTitle(), "绑定");

    auto userRow = rowInWindow<QXBinDingCell>();
    EXPECT_EQ(userRow->infoLab()->text(), "30岁    男    执教8年\n传统武术套路，竞赛武术套路，散打");
    EXPECT_TRUE(userRow->addressLab()->isHidden());
    EXPECT_TRUE(userRow->viewWithTag(QXBinDingCell::kUnbindTag));
}

} // namespace
