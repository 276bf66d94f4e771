/*
 * Sends wheel turns to a point in a window and checks which view takes them and how far it moves.
 * Turns in quick succession form one drag on the chosen view, which ends when the wheel rests:
 * either the manual clock passes kRestSeconds or a test calls rest directly. The wheel,
 * application and run loop are shared between tests, so the fixture puts them back around each
 * one.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollWheel.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Offsets are cut to whole numbers, so a fractional move would not show in these strings.
class WheelJournal : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView& s) override { note("willBeginDragging", s); }
    void scrollViewDidScroll(ScrollView& s) override { note("didScroll", s); }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool decelerate) override
    {
        note(decelerate ? "didEndDragging decelerate" : "didEndDragging", s);
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override { note("didEndDecelerating", s); }

    std::vector<std::string> calls;

private:
    void note(const char* what, ScrollView& s)
    {
        calls.push_back(std::string(what) + " " + std::to_string(int(s.contentOffset().x)) + "," +
                        std::to_string(int(s.contentOffset().y)));
    }
};

// Serves as both data source and delegate for a picker with one column of ten rows, and keeps the
// selected rows in the order they are reported.
class WheelRows : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 10; }
    void pickerViewDidSelectRowInComponent(PickerView&, int row, int) override { rows.push_back(row); }
    std::vector<int> rows;
};

class ScrollWheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        // With a height of 600 this gives the list offsets 0 to 400 and nothing sideways.
        list->setContentSize({375, 1000});
        list->setDelegate(journal);
        window->addSubview(list);
    }
    void TearDown() override
    {
        // Some tests return while the wheel is still turning. Resting it first ends that drag
        // before the application and run loop are reset.
        ScrollWheel::rest();
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    std::shared_ptr<WheelJournal> journal = std::make_shared<WheelJournal>();
};

TEST_F(ScrollWheelTest, TurnsAreOneDragThatEndsWhenTheWheelRests)
{
    EXPECT_TRUE(ScrollWheel::turn(*window, {100, 300}, {0, 40}));
    RunLoop::main().advance(0.05);
    EXPECT_TRUE(ScrollWheel::turn(*window, {100, 300}, {0, 40}));
    // Now 0.15 seconds after the first turn and 0.1 after the second, the drag must still be open,
    // so both turns share one begin and one end.
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(list->isDragging()) << "the wheel is still turning";
    RunLoop::main().advance(ScrollWheel::kRestSeconds);
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"willBeginDragging 0,0", "didScroll 0,40", "didScroll 0,80",
                                                         "didEndDragging 0,80"}));
    EXPECT_FALSE(list->isDragging());
}

TEST_F(ScrollWheelTest, TheWheelStaysWithinTheContent)
{
    ScrollWheel::turn(*window, {100, 300}, {0, -40});
    EXPECT_EQ(list->contentOffset().y, 0);
    // The wheel doesn't pull past the ends as a finger can: the offset stops at 1000 - 600 = 400.
    ScrollWheel::turn(*window, {100, 300}, {0, 5000});
    EXPECT_EQ(list->contentOffset().y, 400);
}

TEST_F(ScrollWheelTest, TheInnermostViewThatScrollsThatWayTakesIt)
{
    // A sideways strip inside the list: the vertical wheel over it still scrolls the list, a
    // sideways wheel scrolls the strip.
    auto strip = std::make_shared<ScrollView>(Rect(0, 100, 375, 100));
    // As tall as its frame, so the strip can only move sideways.
    strip->setContentSize({1200, 100});
    list->addSubview(strip);
    ScrollWheel::turn(*window, {100, 150}, {0, 40});
    // Closes the drag on the list before the sideways turn starts one on the strip.
    ScrollWheel::rest();
    EXPECT_EQ(list->contentOffset().y, 40);
    EXPECT_EQ(strip->contentOffset().x, 0);
    ScrollWheel::turn(*window, {100, 150}, {40, 0});
    EXPECT_EQ(strip->contentOffset().x, 40);

    // Over a view that scrolls only sideways, with nothing around it scrolling up and down, the
    // wheel goes sideways.
    ScrollWheel::rest();
    // Content as tall as the list takes away its vertical range, leaving the strip as the only
    // candidate. The vertical 60 is then added to the strip's x: 40 + 60 = 100.
    list->setContentSize({375, 600});
    ScrollWheel::turn(*window, {100, 150 - 40}, {0, 60});
    EXPECT_EQ(strip->contentOffset().x, 100);
    EXPECT_FALSE(ScrollWheel::turn(*window, {100, 400}, {0, 60})) << "nothing scrolls under the pointer there";
}

TEST_F(ScrollWheelTest, APagingViewTurnsToTheNextPageWhenTheWheelRests)
{
    auto pager = std::make_shared<ScrollView>(Rect(0, 0, 375, 200));
    pager->setContentSize({375 * 3, 200});
    pager->setPagingEnabled(true);
    window->addSubview(pager);
    // Moves only 40 of a 375-wide page; the rest completes the turn to the next boundary.
    ScrollWheel::turn(*window, {100, 100}, {40, 0});
    RunLoop::main().advance(ScrollWheel::kRestSeconds + 0.01);
    EXPECT_EQ(pager->contentOffset().x, 375);
}

TEST_F(ScrollWheelTest, APickerUnderThePointerTurnsARowPerNotch)
{
    auto picker = std::make_shared<PickerView>(Rect(0, 400, 375, 200));
    auto rows = std::make_shared<WheelRows>();
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    window->addSubview(picker);
    // The point lies over both the picker and the list behind it. Starting from row 0, the three
    // turns select 1, 2 and 1, each reported without waiting for a rest, and the list must not
    // move.
    ScrollWheel::turn(*window, {100, 500}, {0, 40});
    ScrollWheel::turn(*window, {100, 500}, {0, 40});
    ScrollWheel::turn(*window, {100, 500}, {0, -40});
    EXPECT_EQ(rows->rows, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(list->contentOffset().y, 0);
}

} // namespace
