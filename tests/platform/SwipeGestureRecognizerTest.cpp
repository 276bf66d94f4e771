#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class Refuses : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

class SwipeGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        r->addTarget(this, [this, label](GestureRecognizer&) { fired.push_back(label); });
        view.addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> content = std::make_shared<View>(Rect(0, 0, 375, 667));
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
    EXPECT_EQ(inner->state(), GestureRecognizer::State::Failed);
    content->gestureRecognizers()[0]->setDelegate(refuses);
    EXPECT_FALSE(finger::swipe(*shade, SwipeDirectionLeft));
}

TEST_F(SwipeGestureRecognizerTest, ACoveredViewsRecognisersGetNothing)
{
    recognizer(*shade, SwipeDirectionLeft, "shade");
    auto cover = std::make_shared<View>(Rect(0, 0, 375, 667));
    window->addSubview(cover);
    EXPECT_FALSE(finger::swipe(*shade, SwipeDirectionLeft));
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(finger::swipe(*shade, SwipeDirectionLeft));
    EXPECT_EQ(fired, (std::vector<std::string>{"shade"}));
}

} // namespace
