/*
 * Checks a wheel picker in two settings: one wheel fed by numbered rows, and two wheels on a
 * screen that are tapped and turned at chosen points. The fake sources supply row counts and
 * titles and log each selection the picker reports. Those logs separate the two ways a wheel can
 * move: a selection made from code is silent, while a finger that brings a wheel to a different
 * row is reported once, with the row it rests on. Both ways keep the wheel within its rows.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Finger.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// One wheel of numbered rows; remembers what the picker told it.
struct Wheel : PickerViewDataSource, PickerViewDelegate {
    // Tests change this to shrink the wheel, and the picker is then reloaded to take the new
    // count.
    int rows = 10;
    std::vector<int> selected;

    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return rows; }
    // There is no range check here, so row 10 would get a title if asked for; an empty title past
    // the end has to come from the picker.
    std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override { return "第" + std::to_string(row) + "行"; }
    void pickerViewDidSelectRowInComponent(PickerView&, int row, int component) override
    {
        EXPECT_EQ(component, 0);
        selected.push_back(row);
    }
};

class PickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker = std::make_shared<PickerView>(Rect(0, 0, 320, 216));
        // Both roles go to the same object, so the row counts, the titles and the log of
        // selections stay together.
        picker->setDataSource(wheel);
        picker->setDelegate(wheel);
    }
    std::shared_ptr<Wheel> wheel = std::make_shared<Wheel>();
    std::shared_ptr<PickerView> picker;
};

TEST_F(PickerViewTest, RowsAndTitlesComeFromTheDataSourceAndDelegate)
{
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10);
    // The source ignores the component and would answer 10, so the 0 shows that the picker checks
    // the component itself.
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 0) << "a wheel the picker does not have";
    EXPECT_EQ(picker->selectedRowInComponent(0), 0) << "a wheel rests on its first row at first";
    EXPECT_EQ(picker->titleForRow(3, 0), "第3行");
    EXPECT_EQ(picker->titleForRow(10, 0), "") << "past the last row";
    // Row 0 is a real row, so -1 marks that there is no selection at all.
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
}

TEST_F(PickerViewTest, SelectingFromCodeMovesTheWheelSilentlyWithinItsRows)
{
    struct Case {
        int asked;
        int rests;
    };
    // A row outside the range goes to the nearest end: -3 becomes 0 and 25 becomes 9, the last of
    // ten rows.
    for (const Case& c : {Case{4, 4}, Case{-3, 0}, Case{25, 9}, Case{9, 9}}) {
        picker->selectRowInComponent(c.asked, 0, true);
        EXPECT_EQ(picker->selectedRowInComponent(0), c.rests) << c.asked;
    }
    EXPECT_TRUE(wheel->selected.empty()) << "only the user turning the wheel is told";

    // Fewer rows after a reload: the wheel stays on the last one there is.
    wheel->rows = 5;
    // The last case left the wheel on row 9; with five rows it comes to rest on row 4.
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    wheel->rows = 0;
    picker->reloadAllComponents();
    // An empty wheel has no last row to stay on, so it reports -1, as a missing wheel does.
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
}

TEST_F(PickerViewTest, TheUserTurningTheWheelTellsTheRowItRestsOn)
{
    picker->selectRowInComponent(2, 0, false);
    ASSERT_TRUE(finger::spin(*picker, 7));
    // Row 40 does not exist, so the wheel stops at 9 and reports 9, not the row asked for.
    ASSERT_TRUE(finger::spin(*picker, 40));
    ASSERT_TRUE(finger::spin(*picker, 9)) << "already there: nothing to tell";
    // Row 2 is absent because it was set from code, and 9 appears once because the third spin
    // moved nothing.
    EXPECT_EQ(wheel->selected, (std::vector<int>{7, 9}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);

    picker->setUserInteractionEnabled(false);
    EXPECT_FALSE(finger::spin(*picker, 1));
    // Interaction is switched back on first, so that hiding alone is what refuses the next spin.
    picker->setUserInteractionEnabled(true);
    picker->setHidden(true);
    EXPECT_FALSE(finger::spin(*picker, 1));
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    EXPECT_EQ(wheel->selected.size(), 2u);
}

TEST_F(PickerViewTest, TheDumpNamesTheRowAndTheDrawingShowsItBetweenTheHairlines)
{
    picker->selectRowInComponent(5, 0, false);
    std::vector<std::string> properties;
    picker->describe(properties);
    ASSERT_FALSE(properties.empty());
    // The description gives the row number first, then the title in quotes.
    EXPECT_EQ(properties[0], "row=5 \"第5行\"");

    auto root = std::make_shared<View>(Rect(0, 0, 320, 216));
    root->setBackgroundColor(Color::whiteColor());
    root->addSubview(picker);
    // At scale 2 a point is two pixels wide, which is why the scan below steps by half a point and
    // doubles its coordinates: it visits each pixel of the band once.
    auto image = Renderer::renderViewToImage(*root, 2);
    auto inkIn = [&](double top, double bottom) {
        for (double y = top; y < bottom; y += 0.5)
            for (double x = 0; x < 320; x += 0.5)
                if (!(image->pixelAt(int(x * 2), int(y * 2)) == Color::whiteColor()))
                    return true;
        return false;
    };
    // The top edge of the middle row: the picker is 216 high, so its centre is at 108 and the row
    // starts half a row height above it.
    const double middle = 108 - PickerView::kRowHeight / 2;
    // The 2 points left out at each end keep lines drawn on the row's edges from counting as its
    // title.
    EXPECT_TRUE(inkIn(middle + 2, middle + PickerView::kRowHeight - 2)) << "the resting row's title";
    EXPECT_TRUE(inkIn(middle - PickerView::kRowHeight + 2, middle - 2)) << "the row above it";
}

} // namespace

namespace {

// Two wheels side by side, as a sheet holds them; remembers what the picker told it per wheel.
struct TwoWheels : PickerViewDataSource, PickerViewDelegate {
    // Kept in the order of the calls, so a test can check which wheel was reported as well as how
    // often.
    std::vector<std::pair<int, int>> told; // (component, row)

    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    // Different lengths make the wheels tell apart: row 30 is valid on the second and past the end
    // of the first.
    int pickerViewNumberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 10 : 60; }
    std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override { return std::to_string(row); }
    void pickerViewDidSelectRowInComponent(PickerView&, int row, int component) override { told.emplace_back(component, row); }
};

// The picker starts 50 points down the screen and is 200 high, so its middle is at y 150. Two
// wheels share 320 points, which puts the column centres at x 80 and 240.
class PickerViewFingerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen->addSubview(picker);
        picker->setDataSource(wheels);
        picker->setDelegate(wheels);
        // The source is set before this, since a selection is held within the row counts it gives.
        picker->selectRowInComponent(5, 0, false);
        picker->selectRowInComponent(30, 1, false);
    }
    // A point of the screen on a wheel's column, rows below the picker's middle (y 150).
    static Point onWheel(int component, double rows = 0) { return {80 + 160.0 * component, 150 + rows * PickerView::kRowHeight}; }

    std::shared_ptr<TwoWheels> wheels = std::make_shared<TwoWheels>();
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 0, 320, 300));
    std::shared_ptr<PickerView> picker = std::make_shared<PickerView>(Rect(0, 50, 320, 200));
};

TEST_F(PickerViewFingerTest, ATapOnARowBringsItToTheMiddleOfItsWheel)
{
    struct Case {
        const char* name;
        int component;
        double rowsBelow;
        int rests;
        bool told;
    };
    // The cases run in order and build on each other. The first wheel starts on row 1: the tap one
    // row above takes it to 0, the middle tap leaves it there, and two rows above 0 there is
    // nothing to select.
    const Case cases[] = {
        {"two rows below on the second wheel", 1, 2, 32, true},
        {"a row above on the first", 0, -1, 0, true},
        {"the middle row", 0, 0, 0, false},
        {"above the first row: no row there", 0, -2, 0, false},
    };
    picker->selectRowInComponent(1, 0, false);
    for (const Case& c : cases) {
        const size_t before = wheels->told.size();
        // The picker receives the tap even when no row changes.
        EXPECT_EQ(finger::tapAt(*screen, onWheel(c.component, c.rowsBelow)), picker) << c.name;
        EXPECT_EQ(picker->selectedRowInComponent(c.component), c.rests) << c.name;
        // Stopping on a wrong count also protects the back() below from an empty log.
        ASSERT_EQ(wheels->told.size(), before + (c.told ? 1 : 0)) << c.name;
        if (c.told)
            EXPECT_EQ(wheels->told.back(), std::make_pair(c.component, c.rests)) << c.name;
    }
    EXPECT_EQ(picker->selectedRowInComponent(1), 32) << "each tap moved its own wheel only";

    picker->setUserInteractionEnabled(false);
    finger::tapAt(*screen, onWheel(1, 1));
    EXPECT_EQ(picker->selectedRowInComponent(1), 32);
}

TEST_F(PickerViewFingerTest, AFingerTurnsTheWheelItLandsOn)
{
    // In the picker's own points: the second wheel's column, a row above its middle.
    EXPECT_TRUE(finger::turnWheel(*picker, 3 * PickerView::kRowHeight, Point{240, 68}));
    // The second wheel started on row 30, and a positive distance of three row heights takes it
    // forward to 33.
    EXPECT_EQ(picker->selectedRowInComponent(1), 33);
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    EXPECT_TRUE(finger::turnWheel(*picker, -100, Point{80, 100}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2) << "100 points down is three rows";
    // 640 points is far more than the seven rows left after row 2, given that 100 points made
    // three rows.
    EXPECT_TRUE(finger::turnWheel(*picker, 32 * 20, Point{80, 100}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 9) << "a wheel stops at its last row";
    // One entry per turn, holding the final row; the rows passed on the way are not reported.
    EXPECT_EQ(wheels->told, (std::vector<std::pair<int, int>>{{1, 33}, {0, 2}, {0, 9}}));

    picker->setHidden(true);
    EXPECT_FALSE(finger::turnWheel(*picker, 32, Point{80, 100}));
}

} // namespace
