/*
 * Checks which picture an image view shows, what size it asks for, and how its frame animation
 * runs. The animation tests put a manual clock in the main run loop and move it with advance, so
 * no real time passes and frame changes fall at exact moments. That run loop is shared, so the
 * fixture resets it before and after each test.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ImageViewTest, ShowsTheHighlightedImageOnlyWhenHighlightedAndSet)
{
    auto normal = Image::solidColor(Color::grayColor(), {25, 25});
    auto lit = Image::solidColor(Color::redColor(), {30, 30});
    auto view = ImageView::initWithImage(normal);
    EXPECT_EQ(view->frame(), Rect(0, 0, 25, 25));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // No highlighted image is set yet, so the view falls back to the normal one.
    view->setHighlighted(true);
    EXPECT_EQ(view->currentImage(), normal);
    view->setHighlightedImage(lit);
    EXPECT_EQ(view->currentImage(), lit);
    EXPECT_EQ(view->sizeThatFits({}), (Size{30, 30}));
    view->setHighlighted(false);
    EXPECT_EQ(view->currentImage(), normal);
    view->setImage(nullptr);
    // Without an image the answer is zero, whatever space is offered.
    EXPECT_EQ(view->sizeThatFits({100, 100}), (Size{0, 0}));
}

class ImageViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        for (int i = 0; i < 4; ++i)
            frames.push_back(Image::solidColor(Color::white(i / 4.0, 1), {10, 10}));
    }
    void TearDown() override { RunLoop::main().reset(); }

    std::vector<std::shared_ptr<Image>> frames;
};

TEST_F(ImageViewAnimationTest, FramesFollowTheClockAndACountedAnimationEnds)
{
    auto voice = std::make_shared<ImageView>();
    voice->setAnimationImages(frames);
    voice->setAnimationDuration(0.4);
    voice->setAnimationRepeatCount(1);
    EXPECT_EQ(voice->currentAnimationFrame(), -1);
    voice->startAnimating();
    // Four frames in 0.4 seconds last 0.1 each. The first number is an advance, not a time: the
    // clock stands at 0, 0.1, 0.25 and 0.35, which gives frames 0 to 3. The further 0.05 completes
    // the one run, and the frame returns to -1.
    const std::pair<double, int> steps[] = {{0, 0}, {0.1, 1}, {0.15, 2}, {0.1, 3}};
    for (auto [advance, frame] : steps) {
        RunLoop::main().advance(advance);
        EXPECT_EQ(voice->currentAnimationFrame(), frame);
        EXPECT_TRUE(voice->isAnimating());
    }
    RunLoop::main().advance(0.05);
    EXPECT_FALSE(voice->isAnimating());
    EXPECT_EQ(voice->currentAnimationFrame(), -1);
}

TEST_F(ImageViewAnimationTest, AnEndlessAnimationLoopsUntilStopped)
{
    auto voice = std::make_shared<ImageView>();
    voice->setAnimationImages(frames);
    voice->setAnimationDuration(0.4);
    voice->startAnimating();
    // Two runs of 0.4 leave 0.05, halfway through frame 0 of the third run.
    RunLoop::main().advance(0.85);
    EXPECT_EQ(voice->currentAnimationFrame(), 0);
    voice->stopAnimating();
    EXPECT_FALSE(voice->isAnimating());

    // No frames, nothing to animate.
    auto empty = std::make_shared<ImageView>();
    empty->startAnimating();
    EXPECT_FALSE(empty->isAnimating());
}

TEST(ImageViewTest, DescribeNamesTheImageOnShow)
{
    auto view = ImageView::initWithImage(Image::solidColor(Color::grayColor(), {12, 8}));
    view->setContentMode(ContentMode::ScaleAspectFill);
    std::vector<std::string> properties;
    view->describe(properties);
    // The nameless image is described by its size, followed by the content mode.
    EXPECT_EQ(properties, (std::vector<std::string>{"image=12x8", "aspectFill"}));
}

} // namespace
