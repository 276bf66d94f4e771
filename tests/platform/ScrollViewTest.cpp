/*
 * Drives a scroll view by code and by simulated fingers, then compares the ordered delegate calls
 * and the final offset or scale with what is expected. The fixture's delegate turns callbacks into
 * strings, so a whole-journal comparison catches a missing, extra or misordered call. Time comes
 * from a manual clock in the shared main run loop, so an animation's end arrives only when a test
 * advances it. Tests with several phases clear the journal between them, which keeps the set-up
 * moves of one phase out of the next one's expectations.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes every call it hears, with the offset or scale at that moment.
class JournalingScrollDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView& s) override { note("didScroll", s); }
    void scrollViewWillBeginDragging(ScrollView& s) override { note("willBeginDragging", s); }
    // The flag is folded into the event name, so a wrong decelerate value shows up as a different
    // journal line.
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool decelerate) override
    {
        note(decelerate ? "didEndDragging decelerate" : "didEndDragging", s);
    }
    void scrollViewWillBeginDecelerating(ScrollView& s) override { note("willBeginDecelerating", s); }
    void scrollViewDidEndDecelerating(ScrollView& s) override { note("didEndDecelerating", s); }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override { note("didEndScrollingAnimation", s); }
    // Stays null until a test sets it, and a null view means the scroll view has nothing to zoom.
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
    void scrollViewWillBeginZoomingWithView(ScrollView& s, View*) override { journal.push_back("willBeginZooming"); }
    void scrollViewDidZoom(ScrollView& s) override { journal.push_back("didZoom " + describe::number(s.zoomScale())); }
    void scrollViewDidEndZoomingWithViewAtScale(ScrollView&, View* view, double scale) override
    {
        // The view is compared by address with the one handed out for zooming; a "? " in the
        // journal means the callback named another view.
        journal.push_back(std::string("didEndZooming ") + (view == zoomed.get() ? "view " : "? ") + describe::number(scale));
    }

    std::vector<std::string> journal;
    std::shared_ptr<View> zoomed;

private:
    void note(const char* event, ScrollView& s)
    {
        const Point o = s.contentOffset();
        journal.push_back(std::string(event) + " " + describe::number(o.x) + "," + describe::number(o.y));
    }
};

using Journal = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the view and journal start fresh, but the main
// run loop is shared and has to be reset on both sides of a test.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        scrollView->setDelegate(delegate);
        // In a 375 by 500 view this leaves offsets 0 to 1500 vertically and no room sideways. The
        // limits in the tests below follow from these sizes unless a test sets its own.
        scrollView->setContentSize({375, 2000});
    }
    void TearDown() override { RunLoop::main().reset(); }

    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 64, 375, 500));
    std::shared_ptr<JournalingScrollDelegate> delegate = std::make_shared<JournalingScrollDelegate>();
};

TEST_F(ScrollViewTest, TheOffsetIsTheBoundsOriginAndEveryChangeIsHeard)
{
    // The expected screen position adds the view's own top: 64 + 150 - 100 = 114.
    auto row = std::make_shared<View>(Rect(0, 150, 375, 44));
    scrollView->addSubview(row);
    scrollView->setContentOffset({0, 100});
    EXPECT_EQ(scrollView->bounds().origin, (Point{0, 100}));
    // The content moves up by the offset on screen.
    EXPECT_EQ(row->convertPointToView({0, 0}, nullptr), (Point{0, 114}));
    // Setting the offset it already has is silent. Moving the bounds origin is just another way to
    // scroll, so it is reported as well, and the journal holds two entries for three calls.
    scrollView->setContentOffset({0, 100});
    scrollView->setBounds(Rect(0, 30, 375, 500));
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,100", "didScroll 0,30"}));
}

TEST_F(ScrollViewTest, AnAnimatedOffsetArrivesAtOnceAndEndsWhenTheClockGetsThere)
{
    // Only the end callback is delayed: the offset and its did-scroll are there before the clock
    // moves. The two advances place the end at 0.3 seconds, neither earlier nor later.
    scrollView->setContentOffset({0, 200}, true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 200}));
    RunLoop::main().advance(0.29);
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,200"}));
    RunLoop::main().advance(0.01);
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,200", "didEndScrollingAnimation 0,200"}));

    // A second animation before the first ends replaces it: one end, at the second's time.
    delegate->journal.clear();
    // The first animation would end at 0.3, but the second starts at 0.2 and so ends at 0.5. At
    // 0.4 the journal must still hold no end; the last 0.1 brings it.
    scrollView->setContentOffset({0, 300}, true);
    RunLoop::main().advance(0.2);
    scrollView->setContentOffset({0, 400}, true);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,300", "didScroll 0,400"}));
    RunLoop::main().advance(0.1);
    EXPECT_EQ(delegate->journal.back(), "didEndScrollingAnimation 0,400");

    // Animating to where it already is does nothing; a plain set cancels a running animation.
    delegate->journal.clear();
    scrollView->setContentOffset({0, 400}, true);
    scrollView->setContentOffset({0, 500}, true);
    scrollView->setContentOffset({0, 0});
    // Far beyond the 0.3 seconds an animation takes, so a cancelled one that was still pending
    // would show its end here.
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,500", "didScroll 0,0"}));
}

TEST_F(ScrollViewTest, AUserDragScrollsInStepsAndStopsWhereTheFingerLifts)
{
    // The delta is in offset terms, so a positive y moves further down the content. The helper
    // splits it into three equal moves, 40 each here, and each is heard.
    ASSERT_TRUE(finger::drag(*scrollView, {0, 120}));
    EXPECT_EQ(delegate->journal, (Journal{"willBeginDragging 0,0", "didScroll 0,40", "didScroll 0,80", "didScroll 0,120",
                                          "didEndDragging 0,120"}));
    EXPECT_FALSE(scrollView->isDragging());

    delegate->journal.clear();
    // Unlike drag, this takes the offset to reach, not a distance: from 120 it goes to 100 in a
    // single move.
    ASSERT_TRUE(finger::scroll(*scrollView, {0, 100}));
    EXPECT_EQ(delegate->journal, (Journal{"willBeginDragging 0,120", "didScroll 0,100", "didEndDragging 0,100"}));
}

TEST_F(ScrollViewTest, ContentThatShrinksBelowTheOffsetBringsTheViewBackWithinIt)
{
    struct Case {
        const char* name;
        Point offset;
        Size content;
        EdgeInsets inset;
        Point settled;
    };
    // The bottom limit is content height plus bottom inset minus the view's 500, and never less
    // than the top limit: 1500 gives 1000, or 1050 with an inset of 50, while 300 gives 0.
    // Sideways, 500 - 375 = 125. A top inset of 60 makes -60 a valid resting offset.
    const Case cases[] = {
        {"shorter than the offset reaches", {0, 1400}, {375, 1500}, {}, {0, 1000}},
        {"shorter, but still past the bottom of the view", {0, 1400}, {375, 1900}, {}, {0, 1400}},
        {"shorter than the view", {0, 1400}, {375, 300}, {}, {0, 0}},
        {"the bottom inset still shows", {0, 1400}, {375, 1500}, {0, 0, 50, 0}, {0, 1050}},
        {"narrower", {300, 0}, {500, 2000}, {}, {125, 0}},
        {"a pull above the top stays", {0, -60}, {375, 100}, {60, 0, 0, 0}, {0, -60}},
    };
    for (const Case& c : cases) {
        scrollView->setContentSize({375, 2000});
        scrollView->setContentInset(c.inset);
        // A set by code is not held to the range: the "narrower" case starts at x 300 although the
        // content is only as wide as the view at this point. The journal is cleared afterwards so
        // that only the shrink is counted.
        scrollView->setContentOffset(c.offset);
        delegate->journal.clear();
        scrollView->setContentSize(c.content);
        EXPECT_EQ(scrollView->contentOffset(), c.settled) << c.name;
        EXPECT_EQ(delegate->journal.size(), c.settled == c.offset ? 0u : 1u) << c.name << ": did-scroll when it moved";
    }

    // Under the finger the content may shrink: the view settles once the finger lifts.
    scrollView->setContentInset({});
    scrollView->setContentSize({375, 2000});
    scrollView->setContentOffset({0, 1400});
    // The drag is driven by hand because the content has to change between a move and the lift,
    // which the finger helper leaves no room for. dragMoved takes the new offset itself. With 1000
    // of content the limit is 500, yet 1450 holds until dragEnded.
    ASSERT_TRUE(scrollView->dragBegan());
    scrollView->dragMoved({0, 1450});
    scrollView->setContentSize({375, 1000});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 1450}));
    scrollView->dragEnded({0, 1});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 500}));
}

TEST_F(ScrollViewTest, PastTheEndsTheOffsetGoesOutOfRangeThenSettlesBack)
{
    struct Case {
        const char* name;
        Point start;
        Point delta;
        Point farthest;
        Point settled;
    };
    const Case cases[] = {
        {"pulled down at the top", {0, 0}, {0, -80}, {0, -80}, {0, 0}},
        {"pushed up at the bottom", {0, 1400}, {0, 150}, {0, 1550}, {0, 1500}},
        {"sideways on content as wide as the view", {0, 300}, {-30, 0}, {-30, 300}, {0, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentOffset(c.start);
        delegate->journal.clear();
        Point atLift;
        // By the time the drag helper returns the view has already settled, so the farthest offset
        // can only be read inside the end-of-drag callback. The pointer refers to a local of this
        // loop pass, which outlives the drag.
        struct Lift : JournalingScrollDelegate {
            Point* atLift;
            void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool d) override
            {
                *atLift = s.contentOffset();
                JournalingScrollDelegate::scrollViewDidEndDraggingWillDecelerate(s, d);
            }
        };
        auto lift = std::make_shared<Lift>();
        lift->atLift = &atLift;
        scrollView->setDelegate(lift);
        ASSERT_TRUE(finger::drag(*scrollView, c.delta));
        EXPECT_EQ(atLift, c.farthest);
        EXPECT_EQ(scrollView->contentOffset(), c.settled);
        const auto& j = lift->journal;
        // Also protects the index arithmetic below, since an unsigned size smaller than 4 would
        // wrap around.
        ASSERT_GE(j.size(), 4u);
        // Entries are counted from the end because the number of moves before the lift doesn't
        // matter here. Calling rfind with position 0 tests for a prefix, which leaves the offset
        // in the text out of the comparison.
        EXPECT_EQ(j[j.size() - 4].rfind("didEndDragging decelerate", 0), 0u);
        EXPECT_EQ(j[j.size() - 3].rfind("willBeginDecelerating", 0), 0u);
        EXPECT_EQ(j[j.size() - 1].rfind("didEndDecelerating", 0), 0u);
    }
}

TEST_F(ScrollViewTest, WithoutBouncesADragStopsAtTheEnds)
{
    scrollView->setBounces(false);
    // Already at the top, so the offset never changes: the drag begins and ends without a
    // did-scroll or any deceleration.
    ASSERT_TRUE(finger::drag(*scrollView, {0, -80}));
    EXPECT_EQ(delegate->journal, (Journal{"willBeginDragging 0,0", "didEndDragging 0,0"}));
    scrollView->setContentOffset({0, 1450});
    delegate->journal.clear();
    // The first third of the drag already passes the limit, 1450 + 66.7 against 1500, so the
    // offset stops there and the later moves change nothing: one did-scroll in all.
    ASSERT_TRUE(finger::drag(*scrollView, {0, 200}));
    EXPECT_EQ(delegate->journal, (Journal{"willBeginDragging 0,1450", "didScroll 0,1500", "didEndDragging 0,1500"}));
}

TEST_F(ScrollViewTest, PagingSettlesOnTheNextPageInTheDragsDirection)
{
    scrollView->setFrame(Rect(0, 0, 375, 200));
    // Four pages put the boundaries at 0, 375, 750 and 1125. The height equals the frame's, so
    // only sideways movement is possible.
    scrollView->setContentSize({375 * 4, 200});
    scrollView->setPagingEnabled(true);
    struct Case {
        double start;
        double delta;
        double page;
    };
    // The lift point decides: 375 + 400 = 775 lies beyond the boundary at 750, so the next one,
    // 1125, is taken. A lift exactly on a boundary stays there.
    const Case cases[] = {
        {0, 10, 375},      // a short pull forward still turns the page
        {375, -10, 0},     // and backward
        {0, 375, 375},     // from page boundary to page boundary
        {375, 400, 1125},  // past a whole page: the next boundary beyond
        {1125, 200, 1125}, // past the last page: back to it
        {0, -60, 0},       // before the first page: back to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.delta);
        scrollView->setContentOffset({c.start, 0});
        delegate->journal.clear();
        ASSERT_TRUE(finger::drag(*scrollView, {c.delta, 0}));
        EXPECT_EQ(scrollView->contentOffset(), (Point{c.page, 0}));
        // A page turn always decelerates, so screens can count pages in did-end-decelerating.
        const auto& j = delegate->journal;
        ASSERT_GE(j.size(), 3u);
        EXPECT_EQ(j.back(), "didEndDecelerating " + describe::number(c.page) + ",0");
        // Deceleration has to begin where the finger left the content, at start plus delta, before
        // the offset moves to the page.
        EXPECT_NE(std::find(j.begin(), j.end(), "willBeginDecelerating " + describe::number(c.start + c.delta) + ",0"), j.end());
    }
}

TEST_F(ScrollViewTest, AViewThatDoesNotScrollIgnoresTheFingerButNotTheCode)
{
    scrollView->setScrollEnabled(false);
    // The refusal is total: the helper reports false and not even a will-begin-dragging is sent.
    EXPECT_FALSE(finger::drag(*scrollView, {0, 100}));
    EXPECT_TRUE(delegate->journal.empty());
    scrollView->setContentOffset({0, 100});
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,100"}));
}

TEST_F(ScrollViewTest, ZoomingScalesTheDelegatesViewWithinItsLimits)
{
    scrollView->setContentSize({375, 500});
    scrollView->setMinimumZoomScale(0.9);
    scrollView->setMaximumZoomScale(3);
    // Nothing to zoom: nothing happens.
    scrollView->setZoomScale(2);
    // The delegate still returns no view, so the scale stays at 1 even though 2 is within the
    // limits.
    EXPECT_EQ(scrollView->zoomScale(), 1);
    EXPECT_FALSE(finger::zoom(*scrollView, 2));

    auto image = std::make_shared<ImageView>(Rect(0, 0, 375, 500));
    scrollView->addSubview(image);
    delegate->zoomed = image;
    // Clamped to 3, which makes the content 1125 by 1500. The middle, (187.5, 250), moves to
    // (562.5, 750); taking off half the view leaves the offset (375, 500). The did-scroll comes
    // before the did-zoom.
    scrollView->setZoomScale(5);
    EXPECT_EQ(scrollView->zoomScale(), 3);
    EXPECT_EQ(image->transform(), AffineTransform::makeScale(3, 3));
    EXPECT_EQ(scrollView->contentSize(), (Size{1125, 1500}));
    // The view grows from its top left corner; what showed in the middle still does.
    EXPECT_EQ(image->frame(), Rect(0, 0, 1125, 1500));
    EXPECT_EQ(scrollView->contentOffset(), (Point{375, 500}));
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 375,500", "didZoom 3"}));

    // The fingers may pinch past the limit; the view settles back when they lift.
    delegate->journal.clear();
    scrollView->setZoomScale(1);
    // Four steps of 0.125 go down to 0.5, below the minimum of 0.9. The return to 0.9 is one more
    // did-zoom, sent before the end callback, which therefore reports the settled scale.
    ASSERT_TRUE(finger::zoom(*scrollView, 0.5));
    EXPECT_EQ(scrollView->zoomScale(), 0.9);
    EXPECT_EQ(delegate->journal, (Journal{"didScroll 0,0", "didZoom 1", "willBeginZooming", "didZoom 0.875", "didZoom 0.75",
                                          "didZoom 0.625", "didZoom 0.5", "didZoom 0.9", "didEndZooming view 0.9"}));
}

TEST_F(ScrollViewTest, TheDumpShowsOffsetAndContentSize)
{
    // Scrolling changes the bounds, not the frame, so the dump still gives the view's top as 64
    // and lists the offset separately.
    scrollView->setContentOffset({0, 100});
    scrollView->setPagingEnabled(true);
    EXPECT_EQ(dumpViewTree(*scrollView), "ScrollView (0,64,375,500) offset=(0,100) content=(375,2000) paging\n");
}

} // namespace
