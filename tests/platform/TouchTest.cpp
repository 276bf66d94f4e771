/*
 * Plays finger strokes on a window and checks what buttons, scroll views, gesture recognizers,
 * tables, pickers and text fields make of them. A touch begins at a window point, moves and ends,
 * while helper delegates and targets write what they hear into string logs that the tests compare
 * in order. Time comes from a manual clock that moves only on advance, so speeds, glides, long
 * presses and double taps come out the same on each run. Anything that happens over time therefore
 * stands still until a test advances the clock.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

using EventLog = std::vector<std::string>;

// Writes down the control events a button sends, by name.
void logControlEvents(Control& control, EventLog& log)
{
    const std::map<ControlEvent, const char*> names = {
        {TouchDown, "down"},           {TouchDragInside, "drag inside"}, {TouchDragOutside, "drag outside"},
        {TouchDragEnter, "enter"},     {TouchDragExit, "exit"},          {TouchUpInside, "up inside"},
        {TouchUpOutside, "up outside"}, {TouchCancel, "cancel"},
    };
    // The handler is given only the control, not the event that fired, so each event gets its own
    // target carrying its own name. The log is captured by reference and must outlive the events
    // the control sends.
    for (auto [event, name] : names)
        control.addTarget(&log, [&log, name = std::string(name)](Control&) { log.push_back(name); }, event);
}

// Every recogniser state change it hears, with the pan's translation.
void logStates(GestureRecognizer& recognizer, EventLog& log, const std::string& name)
{
    // The state's number indexes the table of names, so the table must keep the order of the
    // recognizer's state enum. A pan adds its translation cut to whole points, as in "pan began
    // 30,0"; others log just the name and state, as in "press began".
    recognizer.addTarget(&log, [&log, name](GestureRecognizer& r) {
        static const char* states[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        std::string line = name + " " + states[int(r.state())];
        if (auto* pan = dynamic_cast<PanGestureRecognizer*>(&r)) {
            const Point t = pan->translationInView(nullptr);
            line += " " + std::to_string(int(t.x)) + "," + std::to_string(int(t.y));
        }
        log.push_back(line);
    });
}

// Keeps the drag and glide callbacks in the order they arrive, and whether the release announced a
// glide. Scroll callbacks are only counted, so they don't crowd the list the tests compare.
class GlideJournal : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) override
    {
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }

    EventLog calls;
    int scrolls = 0;
};

// Ten deletable rows of 50 points, each selection and deletion written down.
class SwipeRows : public TableViewDataSource, public TableViewDelegate {
public:
    // The row count follows the titles, so a test can lengthen the list by adding titles before
    // the table loads.
    int tableViewNumberOfRowsInSection(TableView&, int) override { return int(titles.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(titles[size_t(p.row)]);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        log.push_back("select " + std::to_string(p.row));
    }
    bool respondsToCommitEditingStyle() const override { return true; }
    // Only logs the request: the title stays in place, so row numbers in later log lines do not
    // shift.
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, const IndexPath& p) override
    {
        log.push_back("delete " + std::to_string(p.row));
    }

    std::vector<std::string> titles = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    EventLog log;
};

// Two wheels of 20 rows, each row titled with its own number. A selection is logged as component,
// then row, so "1:3" is the right wheel resting on row 3.
class NumberWheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 20; }
    std::string pickerViewTitleForRowForComponent(PickerView&, int row, int) override { return std::to_string(row); }
    void pickerViewDidSelectRowInComponent(PickerView&, int row, int component) override
    {
        told.push_back(std::to_string(component) + ":" + std::to_string(row));
    }
    EventLog told;
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The first responder is reached through a static call, so a field left editing by one
        // test would still hold the keyboard in the next.
        if (auto* responder = Responder::firstResponder())
            responder->resignFirstResponder();
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    // The finger goes down at the first point, moves through the others a frame apart, and
    // lifts at the last; the clock moves with it.
    void stroke(const std::vector<Point>& points, double stepSeconds = 1.0 / 60)
    {
        // A null touch means nothing was hit. The assertion then leaves only this helper, not the
        // test that called it, which goes on to its own checks.
        auto touch = Touch::begin(*window, points.front());
        ASSERT_TRUE(touch);
        // The clock moves before each move, so the speed of a step is its distance divided by
        // stepSeconds, and n points take n - 1 steps. No time passes between the last move and the
        // lift. A single point skips the loop and becomes a click that takes no time at all.
        for (size_t i = 1; i < points.size(); ++i) {
            RunLoop::main().advance(stepSeconds);
            touch->move(points[i]);
        }
        touch->end(points.back());
    }
    void click(Point at) { stroke({at}); }

    std::shared_ptr<Window> window = std::make_shared<Window>();
};

TEST_F(TouchTest, AButtonTracksTheFingerFromDownToUp)
{
    struct Case {
        const char* name;
        std::vector<Point> path;
        EventLog events;
    };
    // The button covers y from 100 to 144. Crossing its edge logs the exit or enter first and then
    // the drag for the same move, so the step from 122 to 160 gives "exit" and "drag outside". The
    // lift repeats the last point and adds no drag of its own.
    const std::vector<Case> cases = {
        {"a click", {{60, 122}}, {"down", "up inside"}},
        {"a wobble within the slop", {{60, 122}, {64, 125}, {61, 122}}, {"down", "drag inside", "drag inside", "up inside"}},
        {"out and lifted outside",
         {{60, 122}, {60, 160}, {60, 200}},
         {"down", "exit", "drag outside", "drag outside", "up outside"}},
        {"out and back in", {{60, 122}, {60, 200}, {60, 120}}, {"down", "exit", "drag outside", "enter", "drag inside", "up inside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = std::make_shared<Button>(Rect(20, 100, 100, 44));
        window->addSubview(button);
        EventLog events;
        logControlEvents(*button, events);
        auto touch = Touch::begin(*window, c.path.front());
        EXPECT_TRUE(button->isHighlighted());
        for (size_t i = 1; i < c.path.size(); ++i)
            touch->move(c.path[i]);
        touch->end(c.path.back());
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(button->isHighlighted());
        // The next case puts its button on the same spot, so this one must be out of the way to
        // leave the touch to it.
        button->removeFromSuperview();
    }
}

TEST_F(TouchTest, AScrollViewTakesTheDragFromTheButtonUnderTheFinger)
{
    auto scrollView = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    scrollView->setContentSize({375, 3000});
    window->addSubview(scrollView);
    auto button = std::make_shared<Button>(Rect(20, 100, 300, 44));
    scrollView->addSubview(button);
    EventLog events;
    logControlEvents(*button, events);

    // The first move is 6 points and still belongs to the button. The second brings the travel to
    // 32, where the scroll view takes over and the button hears a cancel; later moves and the lift
    // no longer reach it.
    stroke({{60, 122}, {60, 116}, {60, 90}, {60, 42}}, 0.1);
    EXPECT_EQ(events, (EventLog{"down", "drag inside", "cancel"}));
    // The offset is the whole travel, 122 - 42 = 80, including the points spent before the scroll
    // view took over. The clock has not moved since the lift, so no glide is mixed in.
    EXPECT_NEAR(scrollView->contentOffset().y, 80, 0.01);
}

TEST_F(TouchTest, AReleasedListGlidesOnOverTimeAndSettles)
{
    auto scrollView = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    scrollView->setContentSize({375, 20000});
    auto journal = std::make_shared<GlideJournal>();
    scrollView->setDelegate(journal);
    window->addSubview(scrollView);

    // A quick flick up: 300 points in 0.1 s.
    stroke({{200, 500}, {200, 450}, {200, 400}, {200, 350}, {200, 300}, {200, 250}, {200, 200}}, 1.0 / 60);
    // Seven points make six steps of 50 points, 3000 points a second at the lift. The offset is
    // read before the clock moves again, so it holds the drag alone, 500 - 200 = 300, though the
    // glide has already been announced.
    const double released = scrollView->contentOffset().y;
    EXPECT_NEAR(released, 300, 0.01);
    EXPECT_EQ(journal->calls, (EventLog{"willBeginDragging", "didEndDragging decelerate", "willBeginDecelerating"}));
    EXPECT_TRUE(scrollView->isDecelerating());

    RunLoop::main().advance(0.25);
    const double gliding = scrollView->contentOffset().y;
    EXPECT_GT(gliding, released + 300);
    RunLoop::main().advance(10);
    const double settled = scrollView->contentOffset().y;
    EXPECT_GT(settled, gliding);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(journal->calls.back(), "didEndDecelerating");
    // The end of the glide must be told once, however many ticks the long advance covers.
    EXPECT_EQ(std::count(journal->calls.begin(), journal->calls.end(), "didEndDecelerating"), 1);
    RunLoop::main().advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, settled);
}

TEST_F(TouchTest, AFingerOnAGlidingListHoldsItAndTapsNothing)
{
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 600));
    auto rows = std::make_shared<SwipeRows>();
    // Ten rows of 50 points fill only 500 of the table's 600 and leave nothing to scroll; with 100
    // more the content is 5500 points tall.
    for (int i = 0; i < 100; ++i)
        rows->titles.push_back("more");
    table->setRowHeight(50);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();

    stroke({{200, 500}, {200, 400}, {200, 300}, {200, 200}});
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(table->isDecelerating());
    // Click does not advance the clock, so the offset read here is the one the finger catches. The
    // list has to stay there for the second that follows, and the touch that stopped it must not
    // count as a selection.
    const double held = table->contentOffset().y;
    click({200, 300});
    EXPECT_FALSE(table->isDecelerating());
    RunLoop::main().advance(1);
    EXPECT_EQ(table->contentOffset().y, held);
    EXPECT_TRUE(rows->log.empty());
    // The next click on the resting list selects the row under it.
    click({200, 310});
    ASSERT_EQ(rows->log.size(), 1u);
    // The table starts at the window's top, so adding the offset to the click's y gives its place
    // in the content. Held at 420, for example, (420 + 310) / 50 = 14.6, which is row 14.
    EXPECT_EQ(rows->log[0], "select " + std::to_string(int((held + 310) / 50)));
}

TEST_F(TouchTest, PulledPastAnEndTheContentFollowsLessAndSpringsBackOverTime)
{
    auto scrollView = std::make_shared<ScrollView>(Rect(0, 0, 375, 600));
    scrollView->setContentSize({375, 1200});
    auto journal = std::make_shared<GlideJournal>();
    scrollView->setDelegate(journal);
    window->addSubview(scrollView);

    auto touch = Touch::begin(*window, {200, 100});
    RunLoop::main().advance(0.1);
    touch->move({200, 300});
    // The finger pulls down 200 points from the top. An offset that followed it fully would be
    // -200; here it has to lie between that and 0.
    const double pulled = scrollView->contentOffset().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200) << "past the end the content lags the finger";
    // The finger rests half a second before lifting, so the way back starts from a standstill and
    // not from a flick.
    RunLoop::main().advance(0.5);
    touch->end({200, 300});
    EXPECT_EQ(scrollView->contentOffset().y, pulled) << "it springs back over time, not at once";
    RunLoop::main().advance(0.1);
    EXPECT_GT(scrollView->contentOffset().y, pulled);
    EXPECT_LT(scrollView->contentOffset().y, 0);
    RunLoop::main().advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, 0);
    // Springing back counts as decelerating, so the delegate hears the same ending as after a
    // glide.
    EXPECT_EQ(journal->calls.back(), "didEndDecelerating");
}

TEST_F(TouchTest, APagingViewGlidesToTheNearestPageOrOnToTheNextWhenFlicked)
{
    struct Case {
        const char* name;
        std::vector<Point> path;
        double stepSeconds;
        double page;
    };
    // Half a page is 187.5 points. The first drag covers 50 and the second 210, both ending at a
    // slow 10 points in 0.2 s, so distance decides. The third covers only 40, but at 20 points a
    // frame, 1200 a second, and its speed carries it on to the next page.
    const std::vector<Case> cases = {
        {"a slow short drag goes back", {{300, 100}, {280, 100}, {260, 100}, {250, 100}}, 0.2, 0},
        {"a slow drag past half goes on", {{350, 100}, {250, 100}, {150, 100}, {140, 100}}, 0.2, 375},
        {"a quick short flick goes on", {{300, 100}, {280, 100}, {260, 100}}, 1.0 / 60, 375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pager = std::make_shared<ScrollView>(Rect(0, 0, 375, 200));
        pager->setContentSize({375 * 3, 200});
        pager->setPagingEnabled(true);
        auto journal = std::make_shared<GlideJournal>();
        pager->setDelegate(journal);
        window->addSubview(pager);
        stroke(c.path, c.stepSeconds);
        RunLoop::main().advance(1);
        EXPECT_EQ(pager->contentOffset().x, c.page);
        // A return to the starting page is a glide too and ends with the same callback.
        EXPECT_EQ(journal->calls.back(), "didEndDecelerating");
        pager->removeFromSuperview();
    }
}

TEST_F(TouchTest, GestureRecognizersHearTheTouchAsItHappens)
{
    auto pad = std::make_shared<View>(Rect(0, 0, 375, 400));
    window->addSubview(pad);
    auto pan = std::make_shared<PanGestureRecognizer>();
    EventLog log;
    logStates(*pan, log, "pan");
    pad->addGestureRecognizer(pan);

    auto touch = Touch::begin(*window, {100, 100});
    touch->move({104, 100});
    EXPECT_TRUE(log.empty()) << "within the slop nothing pans yet";
    RunLoop::main().advance(0.1);
    touch->move({130, 100});
    RunLoop::main().advance(0.1);
    touch->move({160, 120});
    // The last step is 30 points in 0.1 s, hence 300 points a second across.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 300, 1);
    touch->end({160, 120});
    // The translation counts from where the finger went down, not from where the slop was passed:
    // 130 - 100 = 30 when the pan begins. The lift at the last point repeats 60,20 and brings no
    // further change.
    EXPECT_EQ(log, (EventLog{"pan began 30,0", "pan changed 60,20", "pan ended 60,20"}));
}

TEST_F(TouchTest, ALongPressBeginsOnTheClockUnlessTheFingerWanders)
{
    auto pad = std::make_shared<View>(Rect(0, 0, 375, 400));
    window->addSubview(pad);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    EventLog log;
    logStates(*press, log, "press");
    pad->addGestureRecognizer(press);

    auto held = Touch::begin(*window, {100, 100});
    // The finger stays still, so only the clock can start the press: nothing at 0.4 s, begun by
    // 0.6 s, without any move or lift.
    RunLoop::main().advance(0.4);
    EXPECT_TRUE(log.empty());
    RunLoop::main().advance(0.2);
    EXPECT_EQ(log, EventLog{"press began"});
    held->end({100, 100});
    EXPECT_EQ(log, (EventLog{"press began", "press ended"}));

    log.clear();
    auto wandering = Touch::begin(*window, {100, 100});
    RunLoop::main().advance(0.2);
    // The 40-point move comes before the press is due and rules it out. The extra second and the
    // lift then have to pass without any state reaching the log, not even a failure.
    wandering->move({100, 140});
    RunLoop::main().advance(1);
    wandering->end({100, 140});
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, AQuickStrokeIsASwipeOfItsDirectionAndASlowOneIsNot)
{
    struct Case {
        const char* name;
        Point to;
        double seconds;
        EventLog swipes;
    };
    // Quick left covers 100 points in 0.2 s; the slow case is the same path in 0.9 s, so only time
    // sets them apart. The short one travels just 30 points. Each pad carries both recognizers, so
    // a case also shows that the other direction keeps quiet.
    const std::vector<Case> cases = {
        {"quick left", {100, 200}, 0.2, {"left ended"}},
        {"quick up", {200, 120}, 0.2, {"up ended"}},
        {"too slow", {100, 200}, 0.9, {}},
        {"too short", {170, 200}, 0.1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = std::make_shared<View>(Rect(0, 0, 375, 400));
        window->addSubview(pad);
        EventLog log;
        auto left = std::make_shared<SwipeGestureRecognizer>();
        left->setDirection(SwipeDirectionLeft);
        logStates(*left, log, "left");
        auto up = std::make_shared<SwipeGestureRecognizer>();
        up->setDirection(SwipeDirectionUp);
        logStates(*up, log, "up");
        pad->addGestureRecognizer(left);
        pad->addGestureRecognizer(up);
        // The midpoint makes three points and two steps, so each step takes half the case's time.
        // Quick left runs through x = 200, 150 and 100.
        stroke({{200, 200}, {(200 + c.to.x) / 2, (200 + c.to.y) / 2}, c.to}, c.seconds / 2);
        EXPECT_EQ(log, c.swipes);
        pad->removeFromSuperview();
    }
}

TEST_F(TouchTest, TwoQuickTapsAreADoubleTapAndOneTapWaitsForIt)
{
    auto pad = std::make_shared<View>(Rect(0, 0, 375, 400));
    window->addSubview(pad);
    EventLog log;
    auto single = std::make_shared<TapGestureRecognizer>();
    auto twice = std::make_shared<TapGestureRecognizer>();
    twice->setNumberOfTapsRequired(2);
    // Without this the single tap would not wait, and the first click of a double tap would
    // already report one.
    single->requireGestureRecognizerToFail(twice);
    logStates(*single, log, "single");
    logStates(*twice, log, "double");
    pad->addGestureRecognizer(single);
    pad->addGestureRecognizer(twice);

    click({100, 100});
    RunLoop::main().advance(0.15);
    click({104, 102});
    // Gives a held-back single tap the time to show up wrongly, and lets the tap count lapse so
    // that the next click starts afresh.
    RunLoop::main().advance(1);
    EXPECT_EQ(log, EventLog{"double ended"});

    log.clear();
    click({100, 100});
    EXPECT_TRUE(log.empty()) << "the single tap waits for a second one";
    // Just past the double-tap limit, the double tap can no longer succeed, which releases the
    // waiting single tap.
    RunLoop::main().advance(Touch::kDoubleTapSeconds + 0.01);
    EXPECT_EQ(log, EventLog{"single ended"});
}

TEST_F(TouchTest, ARowIsSelectedByAClickAndSwipedLeftToShowItsDeleteButton)
{
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 600));
    auto rows = std::make_shared<SwipeRows>();
    table->setRowHeight(50);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();

    // With 50-point rows, y = 130 falls in row 2 (100 to 150), and the stroke at 175 in row 3 (150
    // to 200). The stroke goes 80 points left and drifts only 2 down.
    click({200, 130});
    EXPECT_EQ(rows->log, EventLog{"select 2"});
    stroke({{300, 175}, {280, 176}, {250, 176}, {220, 177}});
    ASSERT_TRUE(table->deleteConfirmationIndexPath());
    EXPECT_EQ(table->deleteConfirmationIndexPath()->row, 3);
    auto button = table->cellForRowAtIndexPath({0, 3})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    // Touches take window points, so the button's bounds are converted out of its cell before the
    // click aims at their centre.
    const Rect frame = button->convertRectToView(button->bounds(), nullptr);
    click({frame.midX(), frame.midY()});
    // No "select 3" stands between the two entries: neither the swipe nor the click on the button
    // selects the row.
    EXPECT_EQ(rows->log, (EventLog{"select 2", "delete 3"}));
}

TEST_F(TouchTest, DraggingAPickerWheelTurnsItAndTellsWhereItCameToRest)
{
    auto picker = std::make_shared<PickerView>(Rect(0, 400, 375, 216));
    auto wheel = std::make_shared<NumberWheel>();
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);
    window->addSubview(picker);

    // The right wheel, three rows up.
    auto touch = Touch::begin(*window, {300, 500});
    // The wheel follows the finger at once: 500 - 440 = 60 points up shows row 2, and the full 96
    // bring it to row 3.
    touch->move({300, 480});
    touch->move({300, 440});
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_TRUE(wheel->told.empty()) << "the delegate hears where the wheel rests, not each row it passes";
    touch->move({300, 404});
    touch->end({300, 404});
    // Told on the lift itself, with no advance of the clock. The touch was at x = 300, in the
    // right half, so component 0 keeps row 0.
    EXPECT_EQ(wheel->told, EventLog{"1:3"});
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
}

TEST_F(TouchTest, AClickOnATextFieldGivesItTheKeyboard)
{
    auto field = std::make_shared<TextField>(Rect(20, 100, 300, 44));
    window->addSubview(field);
    click({100, 120});
    EXPECT_TRUE(field->isFirstResponder());
    // Beginning a touch can give null, so callers have to check it before moving or ending it, as
    // stroke does.
    EXPECT_EQ(Touch::begin(*window, {-10, 100}), nullptr) << "nothing is under a point off the screen";
}

} // namespace
