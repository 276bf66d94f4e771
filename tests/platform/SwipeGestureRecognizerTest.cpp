/*
 * Sends simulated strokes through finger::swipe into a small view tree and checks which recogniser
 * answers. The fixture nests a shade inside a content view and puts another view beside the
 * content in the same window. Recognisers made by the helper append their label to one shared
 * vector, so comparing that whole vector shows who fired and also that nobody else did. A test
 * that compares it after several strokes clears it in between. The shared Application is reset
 * around each test because the window is registered with it.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Holds no state, so one instance can serve as the delegate of several recognisers, as the refusal
// test does.
class Refuses : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

class SwipeGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the window is made key, since a reset lets go of the key window.
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(content);
        content->addSubview(shade);
        window->addSubview(other);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    std::shared_ptr<SwipeGestureRecognizer> recognizer(View& view, unsigned directions, const std::string& label)
    {
        auto r = std::make_shared<SwipeGestureRecognizer>();
        r->setDirection(directions);
        // The label is captured by value because the parameter is a reference that may end with
        // the call, while the target runs later.
        r->addTarget(this, [this, label](GestureRecognizer&) { fired.push_back(label); });
        view.addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> content = std::make_shared<View>(Rect(0, 0, 375, 667));
    // Covers y 100 to 400 of the content, which leaves room above it for a stroke that touches the
    // content alone.
    std::shared_ptr<View> shade = std::make_shared<View>(Rect(0, 100, 375, 300));
    // A sibling beside the content, not above the shade.
    std::shared_ptr<View> other = std::make_shared<View>(Rect(0, 600, 375, 67));
    std::vector<std::string> fired;
};

TEST_F(SwipeGestureRecognizerTest, ASwipeReachesOnlyRecognisersOfItsDirectionOnTheWayUp)
{
    recognizer(*shade, SwipeDirectionLeft, "shade left");
    recognizer(*content, SwipeDirectionRight, "content right");
    recognizer(*content, SwipeDirectionUp | SwipeDirectionDown, "content vertical");
    // Accepts left and right as well, so its label would turn up if a swipe on the shade were
    // offered to views that are not its ancestors.
    recognizer(*other, SwipeDirectionLeft | SwipeDirectionRight, "other");
    struct Case {
        SwipeDirection direction;
        const char* expected;
    };
    const Case cases[] = {
        {SwipeDirectionLeft, "shade left"},
        {SwipeDirectionRight, "content right"},
        {SwipeDirectionUp, "content vertical"},
        {SwipeDirectionDown, "content vertical"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        fired.clear();
        EXPECT_TRUE(finger::swipe(*shade, c.direction));
        EXPECT_EQ(fired, (std::vector<std::string>{c.expected}));
    }
    // Nothing on the way up takes a left swipe outside the shade.
    fired.clear();
    // The stroke starts at y 50, above the shade's top edge at 100, and the content has
    // recognisers for right and vertical only.
    EXPECT_FALSE(finger::swipe(*content, SwipeDirectionLeft, Point{10, 50}));
    EXPECT_TRUE(fired.empty());
}

TEST_F(SwipeGestureRecognizerTest, ARefusedSwipeGoesToTheNextRecogniserOfItsDirection)
{
    auto inner = recognizer(*shade, SwipeDirectionLeft, "shade");
    recognizer(*content, SwipeDirectionLeft, "content");
    auto refuses = std::make_shared<Refuses>();
    inner->setDelegate(refuses);
    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft));
    EXPECT_EQ(fired, (std::vector<std::string>{"content"}));
    // The refused recogniser still reads as Failed after the stroke is over.
    EXPECT_EQ(inner->state(), GestureRecognizer::State::Failed);
    // Index 0 is the content's only recogniser; once it refuses too, nobody is left and the swipe
    // reports false.
    content->gestureRecognizers()[0]->setDelegate(refuses);
    EXPECT_FALSE(finger::swipe(*shade, SwipeDirectionLeft));
}

TEST_F(SwipeGestureRecognizerTest, ACoveredViewsRecognisersGetNothing)
{
    recognizer(*shade, SwipeDirectionLeft, "shade");
    auto cover = std::make_shared<View>(Rect(0, 0, 375, 667));
    // Added to the window last, so it lies in front of the content and the shade inside it.
    window->addSubview(cover);
    EXPECT_FALSE(finger::swipe(*shade, SwipeDirectionLeft));
    // A view without user interaction is passed over when the touch looks for its target, so the
    // same stroke reaches the shade again.
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft));
    EXPECT_EQ(fired, (std::vector<std::string>{"shade"}));
}

// A pan that leaves the right edge to a swipe, as a player's controls do.
class LeavesRightEdge : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& r, View&) override
    {
        // Measured in the recogniser's own view: a start at x 100 is accepted, one at x 350 is
        // not.
        return r.locationInView(r.view().get()).x < 300;
    }
};

TEST_F(SwipeGestureRecognizerTest, ASwipeThatWaitsForAPanLosesTheStrokeWhereThePanTakesIt)
{
    auto swipe = recognizer(*shade, SwipeDirectionLeft, "swipe");
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(this, [this](GestureRecognizer& g) {
        // Writing down the Ended state alone gives one entry per stroke, carrying the total
        // distance. The cast holds because this target is added to the pan only.
        if (g.state() == GestureRecognizer::State::Ended)
            fired.push_back("pan " + std::to_string(int(static_cast<PanGestureRecognizer&>(g).translationInView(nullptr).x)));
    });
    auto edge = std::make_shared<LeavesRightEdge>();
    pan->setDelegate(edge);
    shade->addGestureRecognizer(pan);

    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft, Point{100, 100}));
    EXPECT_EQ(fired, (std::vector<std::string>{"swipe"})) << "without waiting, the swipe takes it";

    // From here the swipe has to wait for the pan to fail. At x 100 the pan accepts the touch and
    // wins with a translation of -100; at x 350 its delegate keeps the touch from it, so the swipe
    // goes ahead.
    swipe->requireGestureRecognizerToFail(pan);
    fired.clear();
    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft, Point{100, 100}));
    EXPECT_EQ(fired, (std::vector<std::string>{"pan -100"}));
    fired.clear();
    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft, Point{350, 100}));
    EXPECT_EQ(fired, (std::vector<std::string>{"swipe"}));
}

} // namespace
