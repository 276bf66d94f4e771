/*
 * Checks the coach and venue binding screens, whose row counts stay fixed whatever is typed or
 * tapped, and the layout arithmetic of two of their cells. The first test pushes real screens into
 * the launched app and works them by touch. The second builds cells on their own and calls setXs()
 * after each change of text, since the positions it compares are worked out there.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/shell/TableRows.h"

#include "coach/QXBinDingCoachViewController.h"
#include "coach/QXBinDingEnterprisesViewController.h"
#include "coach/QXBinEntCell.h"
#include "coach/QXPopVenuesCell.h"
#include "coach/QXSechCoachViewController.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

namespace {

class BindingMockupsTest : public CoachAppTest {
protected:
    // Creates a screen, pushes it on the first tab's stack and lays out the window, so rows and
    // frames can be used as soon as it returns. Screens pile up: the venue list opens above the
    // search screen.
    template <class Screen>
    std::shared_ptr<Screen> show()
    {
        auto screen = std::make_shared<Screen>();
        stack(0)->pushViewController(screen, false);
        settle();
        delegate->window()->layoutIfNeeded();
        return screen;
    }
};

TEST_F(BindingMockupsTest, TheBoundListsShowEightSampleRowsAndTheSearchScreenTen)
{
    auto coaches = show<QXBinDingCoachViewController>();
    // The 5 in the title does not follow the table, which has eight rows.
    EXPECT_EQ(coaches->textLabel()->text(), "绑定教练(5)");
    EXPECT_EQ(coaches->tableView()->numberOfRowsInSection(0), 8);
    ASSERT_TRUE(platform::finger::findViewWithText(*coaches->view(), "已绑定"));

    platform::finger::tap(*coaches->navView()->viewWithTag(QXBinDingCoachViewController::kSearchTag));
    auto search = std::dynamic_pointer_cast<QXSechCoachViewController>(top(0));
    ASSERT_TRUE(search);
    settle();
    EXPECT_EQ(search->textLabel()->text(), "搜索/绑定教练");
    EXPECT_TRUE(search->keyField()->isFirstResponder()) << "the keyboard opens with the screen";
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "李"));
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 10) << "the keyword searches nothing";
    EXPECT_TRUE(platform::finger::findViewWithText(*search->tableView(), "绑定"));
    search->delBut();
    EXPECT_EQ(search->keyField()->text(), "");

    // From here on the venue list is on top; the coach list and the search screen remain below it
    // on the stack.
    auto venues = show<QXBinDingEnterprisesViewController>();
    EXPECT_EQ(venues->textLabel()->text(), "绑定企业(5)");
    EXPECT_EQ(venues->tableView()->numberOfRowsInSection(0), 8);
    // Row 2 is the third one. The cell has to know its own index path, which is checked before its
    // button is tapped.
    auto row = std::dynamic_pointer_cast<QXBinEntCell>(venues->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->indexPath(), (platform::IndexPath{0, 2}));
    platform::finger::tap(*row->contentView()->viewWithTag(QXBinEntCell::kUnbindTag));
    EXPECT_EQ(venues->tableView()->numberOfRowsInSection(0), 8) << "unbinding changes nothing";
}

// Cells are sized against the screen width, so the expected values are derived from W and hold on
// any device width.
TEST_F(BindingMockupsTest, TheRowsFitTheirTitleAndPraiseIcon)
{
    const double W = platform::Screen::main().bounds().width();
    QXPopVenuesCell venue(platform::TableViewCellStyle::Default, "NQX");
    // The widest a title may get: on a screen 375 wide, 375 - 99.51 - 35 - 125 = 115.49.
    const double cap = W - 99.51 - 35 - W / 3;
    venue.nameLab()->setText("少年散打");
    venue.setXs();
    const double shortWidth = venue.nameLab()->frame().width();
    EXPECT_LT(shortWidth, cap);
    // The icon follows the title at a distance of 5, so it moves with a short title and stops
    // moving once the title reaches the cap.
    EXPECT_EQ(venue.ma2Img()->frame().x(), venue.nameLab()->frame().x() + shortWidth + 5);
    venue.nameLab()->setText("少年散打与传统武术套路周末提高班第二期");
    venue.setXs();
    EXPECT_EQ(venue.nameLab()->frame().width(), cap) << "cut at the cap";
    EXPECT_EQ(venue.ma2Img()->frame().x(), venue.nameLab()->frame().x() + cap + 5);

    QXBinEntCell bound(platform::TableViewCellStyle::Default, "NQX2");
    bound.setXs();
    // The icon's place before a rate is set, kept for comparison with the longer text.
    const double near = bound.parts().zanImgV->frame().x();
    bound.parts().baifLab->setText("100%");
    bound.setXs();
    EXPECT_LT(bound.parts().zanImgV->frame().x(), near) << "a longer rate pushes the icon left";
    // The icon is placed from the right edge: screen width less the measured text less 27. With W
    // = 375 and a text 40 wide, x would be 308. The text must be measured in the 14 point system
    // font to match.
    EXPECT_EQ(bound.parts().zanImgV->frame().x(),
              W - platform::TextMeasure::current().width("100%", platform::Font::systemFont(14)) - 27);
}

} // namespace
