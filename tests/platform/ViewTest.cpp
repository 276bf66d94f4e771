/*
 * Checks how views form a tree and how geometry, touches, tags and animation work on it, using
 * small trees whose results can be worked out by hand. Each test makes its own views, and where
 * parents and children meet, the order of subviews runs from back to front. The animation test
 * also drives the main run loop, which is shared, so it resets the loop before and after.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(ViewTest, ViewWithTagSearchesDepthFirstInSubviewOrder)
{
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto a = std::make_shared<View>();
    auto aChild = std::make_shared<View>();
    auto b = std::make_shared<View>();
    aChild->setTag(7);
    b->setTag(7);
    a->addSubview(aChild);
    root->addSubview(a);
    root->addSubview(b);
    // Both views carry tag 7. The match inside a wins although b is nearer the root; a search
    // level by level would return b.
    EXPECT_EQ(root->viewWithTag(7), aChild);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(ViewTest, HitTestSkipsHiddenTransparentAndUntouchableViewsAndRespectsBounds)
{
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto under = std::make_shared<View>(Rect(10, 10, 50, 50));
    auto over = std::make_shared<View>(Rect(10, 10, 50, 50));
    root->addSubview(under);
    root->addSubview(over);
    // The point lies in both views, and the one added later is in front. Each state set on it
    // below is undone before the next, so a single cause at a time sends the touch to the view
    // under it.
    EXPECT_EQ(root->hitTest({20, 20}), over);
    over->setHidden(true);
    EXPECT_EQ(root->hitTest({20, 20}), under);
    over->setHidden(false);
    over->setAlpha(0);
    EXPECT_EQ(root->hitTest({20, 20}), under);
    over->setAlpha(1);
    over->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({20, 20}), under);
    // A child sticking out of its parent cannot be touched outside the parent.
    auto small = std::make_shared<View>(Rect(0, 0, 10, 10));
    // Covers 20 to 30 in the root's coordinates, while its parent ends at 10. The point (25, 25)
    // is therefore inside the child but outside the parent.
    auto outside = std::make_shared<View>(Rect(20, 20, 10, 10));
    small->addSubview(outside);
    root->addSubview(small);
    EXPECT_NE(root->hitTest({25, 25}), outside);
}

TEST(ViewTest, AddingToAnotherParentMovesTheViewAndFrontOrderCanChange)
{
    auto p1 = std::make_shared<View>();
    auto p2 = std::make_shared<View>();
    auto v = std::make_shared<View>();
    auto w = std::make_shared<View>();
    p1->addSubview(v);
    // No removal comes first: adding to p2 must itself take the view out of p1, as a view has one
    // parent at most.
    p2->addSubview(v);
    EXPECT_TRUE(p1->subviews().empty());
    EXPECT_EQ(v->superview(), p2);
    p2->addSubview(w);
    // Turns v, w into w, v; the last subview is the front one.
    p2->bringSubviewToFront(*v);
    EXPECT_EQ(p2->subviews().back(), v);
    // w is already a subview here, so inserting it again must place it without leaving a second
    // entry.
    p2->insertSubviewBelowSubview(w, *v);
    EXPECT_EQ(p2->subviews(), (std::vector<std::shared_ptr<View>>{w, v}));
    v->removeFromSuperview();
    EXPECT_EQ(v->superview(), nullptr);
    EXPECT_EQ(p2->subviews().size(), 1u);
}

TEST(ViewTest, FlexibleMarginsKeepAChildCentredWhenTheParentGrows)
{
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<View>(Rect(40, 40, 20, 20));
    child->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    parent->addSubview(child);
    // The mask has to be set before this resize. The width grows by 100 and the height by 200,
    // shared equally by opposite margins: 40 + 50 = 90 across and 40 + 100 = 140 down, with the
    // size kept.
    parent->setFrame(Rect(0, 0, 200, 300));
    EXPECT_EQ(child->frame(), Rect(90, 140, 20, 20));
}

TEST(ViewTest, ConvertsPointsAcrossBranchesAndScrollOffsets)
{
    auto root = std::make_shared<View>(Rect(0, 0, 300, 300));
    auto a = std::make_shared<View>(Rect(10, 20, 100, 100));
    auto b = std::make_shared<View>(Rect(50, 60, 100, 100));
    root->addSubview(a);
    root->addSubview(b);
    // Goes up to the common root and down again: (5, 5) in a is (15, 25) in root, and less b's
    // origin (50, 60) that is (-35, -35).
    EXPECT_EQ(a->convertPointToView({5, 5}, b.get()), (Point{-35, -35}));
    a->setBounds(Rect(0, 30, 100, 100)); // content scrolled up by 30
    // With the bounds starting at y 30, content point (0, 30) sits at a's top left corner, which
    // is (10, 20) in the root. A null target means the top of the tree.
    EXPECT_EQ(a->convertPointToView({0, 30}, nullptr), (Point{10, 20}));
}

TEST(ViewTest, AnimationAppliesAtOnceAndCompletesOnTheClock)
{
    RunLoop::main().reset();
    // With a manual clock the test decides when the 0.2 seconds have passed and needs no real
    // waiting.
    RunLoop::main().setClock(std::make_shared<ManualClock>());
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    bool done = false;
    // The closures capture locals by reference, so the loop must not run the completion after the
    // test has returned.
    View::animate(0.2, [&] { v->setFrame(Rect(50, 0, 10, 10)); }, [&](bool) { done = true; });
    EXPECT_EQ(v->frame().x(), 50);
    RunLoop::main().advance(0.1);
    EXPECT_FALSE(done);
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(done);
    RunLoop::main().reset();
}

TEST(ViewTest, ATransformedViewsFrameIsTheBoxAroundItsTransformedBounds)
{
    auto view = std::make_shared<View>(Rect(100, 100, 40, 20));
    view->setTransform(AffineTransform::makeScale(2, 3));
    // Scaling is about the centre, which stays at (120, 110). The 40 by 20 bounds become 80 by 60,
    // so the box starts at 120 - 40 = 80 and 110 - 30 = 80.
    EXPECT_EQ(view->frame(), Rect(80, 80, 80, 60));
    EXPECT_EQ(view->bounds().size, (Size{40, 20}));
    EXPECT_EQ(view->center(), (Point{120, 110}));
    // Setting a frame under a scale sets the centre and the bounds that give that box.
    view->setFrame(Rect(0, 0, 100, 90));
    // The box is divided by the scale: 100 / 2 = 50 and 90 / 3 = 30.
    EXPECT_EQ(view->bounds().size, (Size{50, 30}));
    EXPECT_EQ(view->center(), (Point{50, 45}));
    EXPECT_EQ(view->frame(), Rect(0, 0, 100, 90));

    // A quarter turn swaps the box's sides; a frame set then moves the centre only.
    view->setTransform(AffineTransform::makeRotation(M_PI / 2));
    const Rect turned = view->frame();
    // Compared with a tolerance because the cosine of M_PI / 2 is not exactly zero in floating
    // point.
    EXPECT_NEAR(turned.width(), 30, 1e-9);
    EXPECT_NEAR(turned.height(), 50, 1e-9);
    view->setFrame(Rect(0, 0, 10, 10));
    EXPECT_EQ(view->bounds().size, (Size{50, 30}));
    EXPECT_EQ(view->center(), (Point{5, 5}));

    view->setTransform(AffineTransform::identity());
    // The bounds are still 50 by 30 around (5, 5), so the origin is 5 - 25 = -20 and 5 - 15 = -10.
    EXPECT_EQ(view->frame(), Rect(-20, -10, 50, 30));
}

namespace {

// A card that builds its inside while it is being made, before anything owns it.
class CardBuiltInItsConstructor : public View {
public:
    explicit CardBuiltInItsConstructor(Rect frame) : View(frame)
    {
        inside->setFrame(Rect(10, 20, 100, 40));
        addSubview(inside);
    }
    // Initialised before the constructor's body runs, so the body can use it although it is
    // declared below.
    std::shared_ptr<View> inside = std::make_shared<View>();
};

} // namespace

TEST(ViewTest, SubviewsAddedWhileTheirParentIsMadeKnowIt)
{
    auto window = std::make_shared<Window>();
    auto card = std::make_shared<CardBuiltInItsConstructor>(Rect(0, 100, 375, 200));
    window->addSubview(card);
    EXPECT_EQ(card->inside->superview(), card);
    EXPECT_EQ(card->inside->window(), window.get());
    const Point inWindow = card->inside->convertPointToView({1, 1}, nullptr);
    // Adds up the origins on the way to the window: 1 + 10 + 0 = 11 and 1 + 20 + 100 = 121.
    EXPECT_EQ(inWindow, Point(11, 121));
    auto detached = card->inside;
    // The window still holds the card, so the card goes only when the window does; the detached
    // pointer keeps the inner view alive past both.
    card.reset();
    window.reset();
    EXPECT_EQ(detached->superview(), nullptr) << "a parent that went lets go of its subviews";
}
