/*
 * Moves simulated fingers over a screen of nested views and checks which view takes each drag or
 * pinch and how far it goes. The fixture stacks a sideways list, a pan view, a pinch view and a
 * date wheel inside one scrolling table, and its recognisers' targets write into panned, panEnded
 * and pinchedTo. Coordinates are those of the screen, so the table's offset decides what lies
 * under a point. Offsets and zoom carry over from one case to the next, so the order of the cases
 * matters.
 */
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// A picture that zooms in its scroll view, as the picture pager's pages do.
struct ZoomsItsPicture : ScrollViewDelegate {
    std::shared_ptr<View> picture = std::make_shared<View>(Rect(0, 0, 375, 200));
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return picture; }
};

// A screen as the app's hold them: a table-like scroll view down the whole screen, with a sideways
// list near its top, a view that takes pans (the player's seek and volume), a view that takes
// pinches and a date wheel; beside it, a page that zooms its picture.
class DragAndPinchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the wheel's date is set, as the wheels show hours and minutes in the
        // device's zone.
        ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai"));
        screen->addSubview(table);
        // Taller than the table's 667 points but no wider, so the table has room to scroll down
        // and none sideways.
        table->setContentSize({375, 2000});
        table->addSubview(list);
        list->setContentSize({1000, 100});
        table->addSubview(pannable);
        pan->addTarget(this, [this](GestureRecognizer& r) {
            auto& recognizer = static_cast<PanGestureRecognizer&>(r);
            // Called at every step of a drag, so panned collects the whole course and its last
            // entry is the total movement.
            panned.push_back(recognizer.translationInView(nullptr));
            panEnded = recognizer.state() == GestureRecognizer::State::Ended;
        });
        pannable->addGestureRecognizer(pan);
        table->addSubview(pinchable);
        pinch->addTarget(this, [this](GestureRecognizer& r) { pinchedTo = static_cast<PinchGestureRecognizer&>(r).scale(); });
        pinchable->addGestureRecognizer(pinch);
        table->addSubview(wheels);
        wheels->setDatePickerMode(DatePickerMode::Time);
        // 1800 - 28800 = -27000 seconds, which is 16:30 UTC on the last day of 1969.
        wheels->setDate(30 * 60 - 8 * 3600); // 00:30 in the device's zone
    }
    void TearDown() override { TimeZone::resetDefault(); }

    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 0, 375, 667));
    std::shared_ptr<ScrollView> table = std::make_shared<ScrollView>(Rect(0, 0, 375, 667));
    // The frames inside the table don't overlap: the list covers 100 to 200 down the screen, then
    // come the pan view from 220, the pinch view from 330 and the wheels from 400.
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect(0, 100, 375, 100));
    std::shared_ptr<View> pannable = std::make_shared<View>(Rect(0, 220, 375, 100));
    std::shared_ptr<PanGestureRecognizer> pan = std::make_shared<PanGestureRecognizer>();
    std::shared_ptr<View> pinchable = std::make_shared<View>(Rect(0, 330, 375, 60));
    std::shared_ptr<PinchGestureRecognizer> pinch = std::make_shared<PinchGestureRecognizer>();
    std::shared_ptr<DatePicker> wheels = std::make_shared<DatePicker>(Rect(0, 400, 375, 200));
    std::vector<Point> panned;
    bool panEnded = false;
    std::optional<double> pinchedTo;
};

TEST_F(DragAndPinchTest, ADragGoesToWhatLiesUnderItsFirstPointAlongItsDirection)
{
    struct Case {
        const char* name;
        Point from;
        Point to;
        Point tableOffset;
        Point listOffset;
        size_t pans;
    };
    // Each row gives the offsets after its own drag and those before it. The list keeps its 200
    // throughout, and the second row's 100 on the table is undone by the third. In the fourth, 0.3
    // s is 18 steps of 1/60 s, and the recogniser reports once more than that.
    const Case cases[] = {
        {"sideways on the list scrolls the list", {300, 150}, {100, 150}, {0, 0}, {200, 0}, 0},
        {"upright on the list scrolls the table", {200, 150}, {200, 50}, {0, 100}, {200, 0}, 0},
        {"back down the table", {200, 50}, {200, 150}, {0, 0}, {200, 0}, 0},
        {"on the pan view its recogniser takes it", {100, 270}, {160, 230}, {0, 0}, {200, 0}, 19},
        {"above the list the table takes a sideways drag too, and bounces back", {200, 40}, {100, 40}, {0, 0},
         {200, 0}, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the count below covers one drag.
        panned.clear();
        EXPECT_TRUE(finger::dragAt(*screen, c.from, c.to, 0.3)) << c.name;
        EXPECT_EQ(table->contentOffset(), c.tableOffset) << c.name;
        EXPECT_EQ(list->contentOffset(), c.listOffset) << c.name;
        // Stops the test on a wrong count, so back() isn't called on an empty vector below.
        ASSERT_EQ(panned.size(), c.pans) << c.name << ": Began, a change each 1/60 s, Ended";
        if (c.pans > 0) {
            EXPECT_EQ(panned.back(), Point(c.to.x - c.from.x, c.to.y - c.from.y)) << c.name;
            EXPECT_TRUE(panEnded) << c.name;
        }
    }
    EXPECT_FALSE(list->isDragging());

    // The wheel under the finger turns, the others stay.
    EXPECT_TRUE(finger::dragAt(*screen, {300, 500}, {300, 436}, 0.3));
    // The drag went up by 64 points and moved the minutes from 30 to 32, so one row takes 32
    // points. It began at x = 300, over the minutes, which leaves the hours at 00.
    EXPECT_EQ(wheels->wheelTitle(1, 0), "32");
    EXPECT_EQ(wheels->wheelTitle(0, 0), "00");
    EXPECT_EQ(table->contentOffset(), Point(0, 0)) << "the wheel took the drag, not the table";

    // Nothing scrolls or pans on a bare screen.
    auto bare = std::make_shared<View>(Rect(0, 0, 375, 667));
    // The result says whether anything took the drag; a plain view without recognisers takes none.
    EXPECT_FALSE(finger::dragAt(*bare, {100, 100}, {100, 300}, 0.3));
}

TEST_F(DragAndPinchTest, ASlowDragMovesThePanAsSlowly)
{
    std::vector<Point> speeds;
    // A second target beside the fixture's own. GoogleTest builds a new fixture for each test, so
    // this handler, which refers to a local, isn't carried into another.
    pan->addTarget(nullptr, [&](GestureRecognizer& r) { speeds.push_back(static_cast<PanGestureRecognizer&>(r).velocityInView(nullptr)); });
    ASSERT_TRUE(finger::dragAt(*screen, {100, 270}, {100, 230}, 2));
    // Two seconds are 120 steps of 1/60 s, and again there is one report more than steps.
    ASSERT_EQ(panned.size(), 121u);
    EXPECT_EQ(panned.back(), Point(0, -40));
    EXPECT_NEAR(speeds.back().y, -20, 1e-6) << "40 points in 2 seconds";
}

TEST_F(DragAndPinchTest, APinchGoesToItsRecognisersElseToAZoomingScrollView)
{
    // The point lies in the pinch view, whose recogniser comes before the scroll view around it.
    ASSERT_TRUE(finger::pinchAt(*screen, {187, 360}, 2));
    ASSERT_TRUE(pinchedTo);
    EXPECT_DOUBLE_EQ(*pinchedTo, 2);

    auto zooms = std::make_shared<ZoomsItsPicture>();
    auto page = std::make_shared<ScrollView>(Rect(0, 0, 375, 667));
    page->addSubview(zooms->picture);
    page->setDelegate(zooms);
    page->setMaximumZoomScale(3);
    auto pager = std::make_shared<View>(Rect(0, 0, 375, 667));
    pager->addSubview(page);
    struct Case {
        const char* name;
        double scale;
        double zoom;
    };
    // Each scale multiplies the zoom left by the row before, and the result is then held between 1
    // and 3: 1 * 2 = 2, 2 * 2 = 4 cut to 3, 3 * 0.5 = 1.5, and 1.5 * 0.1 = 0.15 raised to 1.
    const Case cases[] = {
        {"fingers apart", 2, 2},
        {"apart again, from the zoom it had, up to the maximum", 2, 3},
        {"together", 0.5, 1.5},
        {"together past the minimum", 0.1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(finger::pinchAt(*pager, {187, 100}, c.scale)) << c.name;
        EXPECT_DOUBLE_EQ(page->zoomScale(), c.zoom) << c.name;
    }
    // The table has nothing to zoom, nor does a pinch on the list.
    EXPECT_FALSE(finger::pinchAt(*screen, {187, 150}, 2));
    // The table was given no delegate, so the refused pinch must leave its zoom at 1.
    EXPECT_EQ(table->zoomScale(), 1);
}

} // namespace
