/*
 * Checks a circular progress badge at three levels: the fraction it computes, the state of its
 * layers, and pixels of a rendered image. The badge keeps two nested layers, a grey ring and
 * inside it the tinted arc, whose stroke end is the fraction filled. A new fraction reaches the
 * arc's model value at once but its presented value over one second, so a test has to advance the
 * clock before it reads or renders the finished arc.
 */
#include "common/CircleProgressView.h"
#include "tests/support/AppTest.h"

#include "platform/ui/Renderer.h"

using platform::Color;
using platform::Font;
using platform::Rect;

namespace {

class CircleProgressViewTest : public AppTest {
protected:
    // As every caller makes it: a 50-point badge with a limit of 1.
    std::shared_ptr<CircleProgressView> makeBadge(double fraction)
    {
        auto view = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
        view->setTimeLimit(1);
        view->setElapsedTime(fraction);
        view->layoutIfNeeded();
        return view;
    }
    // The outer progressLayer() strokes the grey ring; its own progressLayer() strokes the arc.
    const platform::ShapeLayer& arc(const CircleProgressView& view) { return view.progressLayer()->progressLayer(); }

    static bool isRed(const platform::Image& image, double x, double y)
    {
        // Callers pass points and the image holds two pixels to a point, so x = 49.2 reads column
        // 98.
        const Color c = image.pixelAt(int(x * 2), int(y * 2));
        return c.alpha > 0.5 && c.red > 0.8 && c.green < 0.3 && c.blue < 0.3;
    }
    static bool isLightGrey(const platform::Image& image, double x, double y)
    {
        const Color c = image.pixelAt(int(x * 2), int(y * 2));
        return c.alpha > 0.5 && c.red > 0.7 && std::abs(c.red - c.green) < 0.05 && std::abs(c.red - c.blue) < 0.05;
    }
};

TEST_F(CircleProgressViewTest, TheArcFillsElapsedOverLimitAtMostTheWholeRing)
{
    struct Case {
        double timeLimit;
        double elapsedTime;
        double percent;
    };
    // The fraction is clamped to 0..1: 1.5 of 1 fills the ring, -0.2 of 1 leaves it empty. A limit
    // of zero or less gives 0 instead of a division.
    const std::vector<Case> cases = {
        {1, 0.3, 0.3}, {1, 0, 0}, {1, 1, 1}, {1, 1.5, 1}, {1, -0.2, 0}, {0, 0.5, 0}, {-1, 0.5, 0}, {4, 1, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsedTime << " of " << c.timeLimit);
        auto view = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
        view->setTimeLimit(c.timeLimit);
        view->setElapsedTime(c.elapsedTime);
        // The elapsed time is kept as given, even out of range; the clamp touches just the percent
        // and the arc.
        EXPECT_DOUBLE_EQ(view->elapsedTime(), c.elapsedTime);
        EXPECT_DOUBLE_EQ(view->percent(), c.percent);
        EXPECT_DOUBLE_EQ(arc(*view).strokeEnd, c.percent);
    }
}

TEST_F(CircleProgressViewTest, EveryChangeAnimatesTheArcOverOneSecondFromTheLastFraction)
{
    auto view = makeBadge(0.3);
    // The first change starts from an empty ring.
    EXPECT_DOUBLE_EQ(arc(*view).presentationStrokeEnd(), 0);
    advance(1);
    EXPECT_DOUBLE_EQ(arc(*view).presentationStrokeEnd(), 0.3);
    EXPECT_TRUE(arc(*view).animationKeys.empty());

    view->setElapsedTime(0.6);
    // The new animation starts where the last one ended, so the arc does not fall back to empty.
    EXPECT_DOUBLE_EQ(view->progressLayer()->initialProgress(), 0.3);
    EXPECT_EQ(arc(*view).animationKeys, std::vector<std::string>{"strokeEnd"});
    EXPECT_NEAR(arc(*view).presentationStrokeEnd(), 0.3, 1e-6);
    advance(0.5);
    // Half the second covers half the way, 0.3 + 0.5 * 0.3 = 0.45, so the motion is linear.
    EXPECT_NEAR(arc(*view).presentationStrokeEnd(), 0.45, 1e-6);
    advance(0.5);
    EXPECT_NEAR(arc(*view).presentationStrokeEnd(), 0.6, 1e-6);
    EXPECT_TRUE(arc(*view).animationKeys.empty());
}

TEST_F(CircleProgressViewTest, HalfARingIsRedOnTheRightAndGreyOnTheLeft)
{
    auto view = makeBadge(0.5);
    // Before the animation moves, the arc is still empty.
    auto image = platform::Renderer::renderViewToImage(*view);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(isRed(*image, 49.2, 25));

    advance(1);
    image = platform::Renderer::renderViewToImage(*view);
    ASSERT_NE(image, nullptr);
    // The arc runs clockwise from twelve o'clock. This point lies 24.2 from the centre at (25,
    // 25), just inside the ring's radius of 25.
    EXPECT_TRUE(isRed(*image, 49.2, 25));  // three o'clock
    EXPECT_TRUE(isRed(*image, 42.7, 7.3)); // half past one
    EXPECT_FALSE(isRed(*image, 0.8, 25));  // nine o'clock: only the grey ring
    EXPECT_TRUE(isLightGrey(*image, 0.8, 25));
    EXPECT_FALSE(isRed(*image, 25, 25));   // the centre stays clear
}

TEST_F(CircleProgressViewTest, TheRingAndLabelsFollowTheBounds)
{
    auto view = makeBadge(0);
    // The caption is wider than the badge and centred on it: -30 + 110 / 2 = 25. It shows whole
    // because the view does not clip.
    EXPECT_EQ(view->captionLabel()->frame(), Rect(-30, 0, 110, 40));
    EXPECT_EQ(view->progressLayer()->frame(), Rect(0, 0, 50, 50));
    EXPECT_EQ(view->progressLabel()->center(), platform::Point(25, 25));
    EXPECT_EQ(view->progressLabel()->numberOfLines(), 4);
    EXPECT_FALSE(view->clipsToBounds());

    view->setFrame(Rect(10, 10, 80, 80));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->progressLayer()->frame(), Rect(0, 0, 80, 80));
    EXPECT_EQ(view->progressLabel()->center(), platform::Point(40, 40));
    // A new layout replaces the path instead of adding to it, and the radius is half the new
    // width: 80 / 2 = 40.
    ASSERT_EQ(arc(*view).path.size(), 1u);
    EXPECT_DOUBLE_EQ(arc(*view).path.front().radius, 40);
}

TEST_F(CircleProgressViewTest, TheCaptionFontShrinksWithItsLengthUpToTwentyFivePoints)
{
    // The size is the caption's width of 110 over its length, at most 25: 11 letters give 10, and
    // 22 Chinese characters give 5. Length counts characters, as the bytes of the last caption
    // would give a far smaller font.
    const std::vector<std::pair<std::string, double>> cases = {
        {"", 25}, {"完成", 25}, {"abcdefghijk", 10}, {"完成度完成度完成度完成度完成度完成度完成度完", 5},
    };
    for (const auto& [caption, size] : cases) {
        SCOPED_TRACE(caption);
        auto view = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
        view->setCaptionText(caption);
        view->setElapsedTime(0.5);
        EXPECT_EQ(view->captionLabel()->text(), caption);
        EXPECT_EQ(view->captionLabel()->font(), Font::named("HelveticaNeue-Bold", size));
    }
}

TEST_F(CircleProgressViewTest, TheTintColoursTheArcAndTheCentreLabel)
{
    auto view = makeBadge(0.5);
    const Color blue = Color::rgb255(0x24, 0xC3, 0xBE);
    view->setTintColor(blue);
    EXPECT_EQ(arc(*view).strokeColor, blue);
    EXPECT_EQ(view->progressLabel()->textColor(), blue);
    // The grey ring keeps its colour.
    EXPECT_EQ(view->progressLayer()->strokeColor, Color::rgb(0.86, 0.86, 0.86, 0.8));
}

TEST_F(CircleProgressViewTest, TheCarriedFormattersWriteClockTextsAndTheStatusSentence)
{
    auto view = CircleProgressView::initWithFrame(Rect(0, 0, 50, 50));
    // 3725.9 seconds are 1 h 2 min 5.9 s. The fraction is cut off, not rounded, and true leaves
    // out the seconds.
    EXPECT_EQ(view->stringFromTimeIntervalShortDate(3725.9, true), "01:02");
    EXPECT_EQ(view->stringFromTimeIntervalShortDate(3725.9, false), "01:02:05");
    EXPECT_EQ(view->stringFromTimeIntervalShortDate(59, false), "00:00:59");

    auto plain = view->formatProgressStringFromTimeInterval(0);
    EXPECT_EQ(plain.text(), "打败了全国");
    ASSERT_EQ(plain.runs.size(), 1u);
    EXPECT_EQ(plain.runs[0].font, Font::named("HelveticaNeue-Bold", 18));

    // The status alone turns the single run into three; the interval passed is the same in both
    // calls.
    view->setStatus("90%");
    auto sentence = view->formatProgressStringFromTimeInterval(0);
    EXPECT_EQ(sentence.text(), "打败了全国\n90%\n的男人");
    ASSERT_EQ(sentence.runs.size(), 3u);
    EXPECT_EQ(sentence.runs[1].font, Font::named("HelveticaNeue-thin", 30));
    EXPECT_EQ(sentence.runs[2].font, Font::named("HelveticaNeue-thin", 18));
}

} // namespace
