#include "platform/ui/Renderer.h"

#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PangoTextMeasure.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/PixelBounds.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform;

namespace {

// Renders at 2 pixels per point, as the screen does; probes take points.
constexpr double kScale = 2;

const Color kWhite = Color::whiteColor();
const Color kRed = Color::redColor();
const Color kGreen = Color::greenColor();
const Color kBlue = Color::blueColor();

Color at(const Image& image, double x, double y)
{
    return image.pixelAt(int(std::floor(x * image.scale())), int(std::floor(y * image.scale())));
}

// Within 2/255 per channel: antialiasing never touches the probed pixels, rounding may.
::testing::AssertionResult near(Color actual, Color expected, double tolerance = 2.0 / 255)
{
    const double d = std::max({std::fabs(actual.red - expected.red), std::fabs(actual.green - expected.green),
                                std::fabs(actual.blue - expected.blue), std::fabs(actual.alpha - expected.alpha)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.hexDescription() << " is not " << expected.hexDescription();
}

std::shared_ptr<View> canvas(double width, double height, Color color = kWhite)
{
    auto view = std::make_shared<View>(Rect(0, 0, width, height));
    view->setBackgroundColor(color);
    return view;
}

std::shared_ptr<View> box(Rect frame, Color color)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

bool isInk(Color c, Color background = kWhite) { return !(c == background); }

bool hasInk(const Image& image, Rect area, Color background)
{
    for (double y = area.minY(); y < area.maxY(); y += 0.5) {
        for (double x = area.minX(); x < area.maxX(); x += 0.5) {
            if (isInk(at(image, x, y), background))
                return true;
        }
    }
    return false;
}

// The bounding box, in points, of the pixels that differ from the background; empty if none.
Rect inkBounds(const Image& image, Color background = kWhite)
{
    return pixelBoundsWhere(image, [background](Color c) { return isInk(c, background); });
}

std::shared_ptr<Label> label(const std::string& text, Rect frame, Font font = Font::systemFont(17))
{
    auto l = std::make_shared<Label>(frame);
    l->setFont(font);
    l->setText(text);
    return l;
}

// Puts a measurer in place for one test and the fixed model back afterwards.
class ScopedMeasurer {
public:
    explicit ScopedMeasurer(std::shared_ptr<TextMeasure> measurer) { TextMeasure::setMeasurer(std::move(measurer)); }
    ~ScopedMeasurer() { TextMeasure::setMeasurer(nullptr); }
};

TEST(RendererTest, DrawsAColouredViewALabelAndARoundedBorderedButton)
{
    auto root = canvas(200, 120);
    root->addSubview(box(Rect(10, 10, 30, 20), kRed));
    auto text = label("Hello", Rect(10, 40, 80, 24));
    root->addSubview(text);
    auto button = std::make_shared<Button>(Rect(100, 20, 80, 60));
    button->setBackgroundColor(kGreen);
    button->layer().cornerRadius = 12;
    button->layer().borderWidth = 3;
    button->layer().borderColor = kBlue;
    button->setTitle("OK");
    root->addSubview(button);

    auto image = Renderer::renderViewToImage(*root, kScale);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 400);
    EXPECT_EQ(image->pixelHeight(), 240);

    EXPECT_TRUE(near(at(*image, 25, 20), kRed)) << "inside the coloured view";
    EXPECT_TRUE(near(at(*image, 45, 20), kWhite)) << "beside it";
    EXPECT_TRUE(near(at(*image, 25, 32), kWhite)) << "below it";

    EXPECT_TRUE(near(at(*image, 110, 50), kGreen)) << "the button's fill";
    EXPECT_TRUE(near(at(*image, 101, 50), kBlue)) << "its left border";
    EXPECT_TRUE(near(at(*image, 140, 78.5), kBlue)) << "its bottom border";
    EXPECT_TRUE(near(at(*image, 98, 50), kWhite)) << "outside it";
    EXPECT_TRUE(near(at(*image, 100.5, 20.5), kWhite)) << "the rounded corner shows what is behind";
    EXPECT_TRUE(near(at(*image, 179.5, 79.5), kWhite)) << "every corner is rounded";
    EXPECT_TRUE(near(at(*image, 104, 24), kBlue)) << "the border follows the curve";

    const Rect title = button->convertRectToView(button->titleLabel()->frame(), root.get());
    EXPECT_TRUE(hasInk(*image, title, kGreen)) << "the white title over the green fill";
    EXPECT_TRUE(hasInk(*image, text->frame(), kWhite)) << "the label's text";
}

TEST(RendererTest, MaskedCornersRoundOnlyTheirCorners)
{
    auto root = canvas(100, 60);
    auto left = box(Rect(10, 10, 80, 40), kRed);
    left->layer().cornerRadius = 10;
    left->layer().maskedCorners = Layer::MinXMinY | Layer::MinXMaxY;
    root->addSubview(left);

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 10.5, 10.5), kWhite)) << "top left is rounded";
    EXPECT_TRUE(near(at(*image, 10.5, 49.5), kWhite)) << "bottom left is rounded";
    EXPECT_TRUE(near(at(*image, 89.5, 10.5), kRed)) << "top right stays square";
    EXPECT_TRUE(near(at(*image, 89.5, 49.5), kRed)) << "bottom right stays square";
}

TEST(RendererTest, ARoundedParentThatMasksClipsItsChildren)
{
    struct Case {
        const char* name;
        bool masks;
        Color corner;
        Color outside;
    };
    const Case cases[] = {
        {"masking clips to the rounded shape", true, kWhite, kWhite},
        {"without masking children overhang", false, kGreen, kGreen},
    };
    for (const auto& c : cases) {
        auto root = canvas(120, 120);
        auto parent = box(Rect(20, 20, 80, 80), kRed);
        parent->layer().cornerRadius = 20;
        parent->setClipsToBounds(c.masks);
        parent->addSubview(box(Rect(-10, -10, 60, 60), kGreen));
        root->addSubview(parent);

        auto image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, 21, 21), c.corner)) << c.name;
        EXPECT_TRUE(near(at(*image, 15, 40), c.outside)) << c.name;
        EXPECT_TRUE(near(at(*image, 40, 40), kGreen)) << c.name << ": the child inside";
        EXPECT_TRUE(near(at(*image, 80, 80), kRed)) << c.name << ": the parent beyond the child";
    }
}

TEST(RendererTest, AlphaMultipliesDownTheTreeAndBlends)
{
    struct Case {
        const char* name;
        double parentAlpha;
        double childAlpha;
        double layerOpacity;
        Color expected; // blue over red
    };
    const Case cases[] = {
        {"half-transparent view", 1, 0.5, 1, Color::rgb(0.5, 0, 0.5)},
        {"half-transparent parent", 0.5, 1, 1, Color::rgb(0.5, 0, 0.5)},
        {"both halves", 0.5, 0.5, 1, Color::rgb(0.75, 0, 0.25)},
        {"layer opacity counts too", 1, 0.5, 0.5, Color::rgb(0.75, 0, 0.25)},
        {"transparent view is not drawn", 1, 0, 1, kRed},
    };
    for (const auto& c : cases) {
        auto root = canvas(40, 40, kRed);
        auto parent = std::make_shared<View>(Rect(0, 0, 40, 40));
        parent->setAlpha(c.parentAlpha);
        auto child = box(Rect(10, 10, 20, 20), kBlue);
        child->setAlpha(c.childAlpha);
        child->layer().opacity = c.layerOpacity;
        parent->addSubview(child);
        root->addSubview(parent);

        auto image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, 20, 20), c.expected, 3.0 / 255)) << c.name;
        EXPECT_TRUE(near(at(*image, 5, 5), kRed)) << c.name;
    }
}

TEST(RendererTest, AHalfTransparentParentFadesItsSubtreeAsOneLayer)
{
    // Overlapping children of a faded parent do not show through each other.
    auto root = canvas(40, 40, kWhite);
    auto parent = std::make_shared<View>(Rect(0, 0, 40, 40));
    parent->setAlpha(0.5);
    parent->addSubview(box(Rect(0, 0, 30, 30), kRed));
    parent->addSubview(box(Rect(10, 10, 30, 30), kBlue));
    root->addSubview(parent);

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 20, 20), Color::rgb(0.5, 0.5, 1), 3.0 / 255));
}

TEST(RendererTest, HiddenViewsAndTheirSubtreesAreNotDrawn)
{
    auto root = canvas(60, 60);
    auto hidden = box(Rect(0, 0, 60, 30), kRed);
    hidden->setHidden(true);
    hidden->addSubview(box(Rect(10, 10, 10, 10), kGreen));
    root->addSubview(hidden);
    root->addSubview(box(Rect(0, 30, 60, 30), kBlue));

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 5, 5), kWhite));
    EXPECT_TRUE(near(at(*image, 15, 15), kWhite)) << "the visible child of a hidden view";
    EXPECT_TRUE(near(at(*image, 15, 45), kBlue));

    root->setHidden(true);
    EXPECT_TRUE(near(at(*Renderer::renderViewToImage(*root, kScale), 15, 45), Color::clear()));
}

TEST(RendererTest, SubviewsShowAtTheBoundsOriginAsScrolledContent)
{
    auto root = canvas(100, 100);
    auto scroller = std::make_shared<View>(Rect(0, 20, 100, 60));
    scroller->setClipsToBounds(true);
    scroller->addSubview(box(Rect(0, 0, 100, 50), kRed));
    scroller->addSubview(box(Rect(0, 50, 100, 100), kBlue));
    scroller->setBounds(Rect(0, 40, 100, 60));
    root->addSubview(scroller);

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 50, 25), kRed)) << "content y 45 shows at 25";
    EXPECT_TRUE(near(at(*image, 50, 35), kBlue)) << "content y 55 shows at 35";
    EXPECT_TRUE(near(at(*image, 50, 15), kWhite)) << "content above the window is clipped";
    EXPECT_TRUE(near(at(*image, 50, 85), kWhite)) << "content below the window is clipped";
}

TEST(RendererTest, ScrollViewsAndTablesClipTheirContentByDefault)
{
    for (std::shared_ptr<ScrollView> scroller : {std::make_shared<ScrollView>(Rect(0, 20, 100, 60)),
                                                 std::shared_ptr<ScrollView>(std::make_shared<TableView>(Rect(0, 20, 100, 60)))}) {
        auto root = canvas(100, 100);
        auto header = box(Rect(0, 0, 100, 20), kGreen);
        root->addSubview(header);
        // A pull-down header sits above the content, rows run past the bottom.
        scroller->addSubview(box(Rect(0, -20, 100, 20), kRed));
        scroller->addSubview(box(Rect(0, 0, 100, 200), kBlue));
        root->addSubview(scroller);
        EXPECT_TRUE(scroller->clipsToBounds()) << scroller->typeName();

        auto image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, 50, 10), kGreen)) << scroller->typeName() << ": the pull-down header stays hidden";
        EXPECT_TRUE(near(at(*image, 50, 90), kWhite)) << scroller->typeName() << ": rows below the bottom stay hidden";
        scroller->setContentOffset(Point(0, 40));
        image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, 50, 10), kGreen)) << scroller->typeName() << ": scrolled rows stay under the header";
        EXPECT_TRUE(near(at(*image, 50, 30), kBlue));
        // What does not show cannot be touched either.
        EXPECT_EQ(root->hitTest(Point(50, 10)), header);

        scroller->setClipsToBounds(false);
        image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, 50, 10), kBlue)) << scroller->typeName() << ": unclipped when the app says so";
    }
}

TEST(RendererTest, TransformsTurnAndScaleAboutTheCentre)
{
    auto root = canvas(100, 100);
    auto bar = box(Rect(40, 10, 20, 80), kRed); // a tall bar through the centre
    bar->setTransform(AffineTransform::makeRotation(M_PI / 2));
    root->addSubview(bar);

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 15, 50), kRed)) << "now lying across";
    EXPECT_TRUE(near(at(*image, 50, 15), kWhite));
}

TEST(RendererTest, LabelTextStaysInsideTheSizeTheMeasureReported)
{
    struct Case {
        const char* name;
        std::string text;
        Font font;
        int lines;
        double wrapWidth; // 0: one line, sized to fit
    };
    const Case cases[] = {
        {"latin", "Hello, world", Font::systemFont(17), 1, 0},
        {"wide capitals", "WWWWMMMM", Font::boldSystemFont(20), 1, 0},
        {"chinese", "武术培训课程", Font::systemFont(15), 1, 0},
        {"mixed with digits", "教练 Vellin 2016年", Font::systemFont(13), 1, 0},
        {"wrapped paragraph", "一对一私教课程，每周三次 with Coach Wang at the gym", Font::systemFont(14), 0, 120},
        {"named bold face", "Balance 100.00", Font::named("HelveticaNeue-Bold", 18), 1, 0},
    };
    const std::pair<const char*, std::shared_ptr<TextMeasure>> measurers[] = {
        {"fixed model", nullptr},
        {"pango", std::make_shared<PangoTextMeasure>()},
    };
    for (const auto& [measurerName, measurer] : measurers) {
        ScopedMeasurer scoped(measurer);
        for (const auto& c : cases) {
            auto l = label(c.text, Rect(0, 0, c.wrapWidth, 0), c.font);
            l->setNumberOfLines(c.lines);
            l->sizeToFit();
            if (c.wrapWidth > 0)
                l->setFrame(Rect(0, 0, c.wrapWidth, l->sizeThatFits({c.wrapWidth, 0}).height));
            const Rect frame = l->frame();
            // A margin round the label shows any ink that overflows it.
            auto root = canvas(frame.width() + 40, frame.height() + 40);
            l->setFrame(Rect(20, 20, frame.width(), frame.height()));
            root->addSubview(l);

            const Rect ink = inkBounds(*Renderer::renderViewToImage(*root, kScale));
            const std::string what = std::string(measurerName) + ", " + c.name;
            ASSERT_FALSE(ink.isEmpty()) << what;
            EXPECT_GE(ink.minX(), 20) << what;
            EXPECT_GE(ink.minY(), 20) << what;
            EXPECT_LE(ink.maxX(), 20 + frame.width()) << what;
            EXPECT_LE(ink.maxY(), 20 + frame.height()) << what;
            // Drawn at size, not squeezed into a corner.
            EXPECT_GT(ink.width(), frame.width() * 0.8) << what;
        }
    }
}

TEST(RendererTest, ThePangoMeasureIsWhatTheRendererDraws)
{
    // With the fonts' own metrics installed, a sized-to-fit line is drawn at its natural width:
    // the ink reaches the measured edge instead of stopping short or being squeezed.
    ScopedMeasurer scoped(std::make_shared<PangoTextMeasure>());
    for (const std::string text : {"WWWW", "iiii mmmm", "课程表"}) {
        auto l = label(text, Rect(10, 10, 0, 0), Font::systemFont(20));
        l->sizeToFit();
        auto root = canvas(l->frame().maxX() + 10, l->frame().maxY() + 10);
        root->addSubview(l);
        const Rect ink = inkBounds(*Renderer::renderViewToImage(*root, kScale));
        EXPECT_NEAR(ink.minX(), l->frame().minX(), 2.5) << text;
        EXPECT_NEAR(ink.maxX(), l->frame().maxX(), 2.5) << text;
    }
}

TEST(RendererTest, LabelAlignmentPlacesTheLineInTheBounds)
{
    struct Case {
        TextAlignment alignment;
        double inkCentre;
    };
    // "HHHHH" measures 52 points at 16.
    const Case cases[] = {{TextAlignment::Left, 26}, {TextAlignment::Center, 100}, {TextAlignment::Right, 174}};
    for (const auto& c : cases) {
        auto root = canvas(200, 40);
        auto l = label("HHHHH", Rect(0, 0, 200, 40), Font::systemFont(16));
        l->setTextAlignment(c.alignment);
        root->addSubview(l);
        const Rect ink = inkBounds(*Renderer::renderViewToImage(*root, kScale));
        EXPECT_NEAR(ink.midX(), c.inkCentre, 4) << int(c.alignment);
        EXPECT_NEAR(ink.midY(), 20, 3) << "lines are centred vertically";
    }
}

TEST(RendererTest, LabelTruncationPutsTheEllipsisWhereTheModeSays)
{
    // The tops of the "W"s have ink at either end of a "W"; the dots of "…" are lower down. So
    // the row just under the tops has ink at an end of the line unless the ellipsis is there.
    struct Case {
        LineBreakMode mode;
        bool inkAtLeftMiddle;
        bool inkAtRightMiddle;
    };
    const Case cases[] = {
        {LineBreakMode::TruncateTail, true, false},
        {LineBreakMode::TruncateHead, false, true},
        {LineBreakMode::TruncateMiddle, true, true},
    };
    for (const auto& c : cases) {
        auto root = canvas(120, 40);
        auto l = label("WWWWWWWWWWWWWWWWWWWW", Rect(10, 0, 100, 40), Font::systemFont(20));
        l->setLineBreakMode(c.mode);
        root->addSubview(l);
        auto image = Renderer::renderViewToImage(*root, kScale);
        const Rect ink = inkBounds(*image);
        auto rowHasInk = [&](double from, double to) {
            for (double x = from; x < to; x += 0.5) {
                if (isInk(at(*image, x, ink.minY() + 1.5)))
                    return true;
            }
            return false;
        };
        EXPECT_EQ(rowHasInk(ink.minX(), ink.minX() + 6), c.inkAtLeftMiddle) << int(c.mode);
        EXPECT_EQ(rowHasInk(ink.maxX() - 6, ink.maxX()), c.inkAtRightMiddle) << int(c.mode);
        EXPECT_GE(ink.minX(), 10);
        EXPECT_LE(ink.maxX(), 110);
    }
}

TEST(RendererTest, AnEmptyLineAfterAFinalBreakIsNoTextCutOff)
{
    // Two lines high: the break that ends the text leaves nothing unseen, a third line does.
    const double height = TextMeasure::current().boundingSize("HH\nHH", Font::systemFont(16), 100).height;
    auto draw = [&](const std::string& text) {
        auto root = canvas(100, height);
        auto l = label(text, Rect(0, 0, 100, height), Font::systemFont(16));
        l->setNumberOfLines(0);
        root->addSubview(l);
        return Renderer::renderViewToImage(*root, kScale);
    };
    const auto whole = draw("HH\nHH");
    EXPECT_EQ(draw("HH\nHH\n")->pixels(), whole->pixels()) << "no ellipsis after the last line";
    EXPECT_NE(draw("HH\nHH\nHH")->pixels(), whole->pixels()) << "the third line is cut with an ellipsis";
}

TEST(RendererTest, ChineseTextIsSetInRealGlyphs)
{
    // Two different characters draw differently: neither is a missing-glyph box.
    auto draw = [](const std::string& text) {
        auto root = canvas(40, 40);
        root->addSubview(label(text, Rect(0, 0, 40, 40), Font::systemFont(30)));
        return Renderer::renderViewToImage(*root, kScale);
    };
    auto one = draw("武");
    auto other = draw("术");
    ASSERT_FALSE(inkBounds(*one).isEmpty());
    ASSERT_FALSE(inkBounds(*other).isEmpty());
    EXPECT_NE(one->pixels(), other->pixels());
}

TEST(RendererTest, StyledRunsKeepTheirOwnColours)
{
    auto root = canvas(200, 40);
    auto l = std::make_shared<Label>(Rect(0, 0, 200, 40));
    l->setFont(Font::boldSystemFont(30));
    AttributedText text;
    text.runs.push_back({"3", kRed, {}, false});
    text.runs.push_back({"/12", {}, {}, false});
    l->setAttributedText(text);
    l->setTextColor(kBlue);
    root->addSubview(l);

    auto image = Renderer::renderViewToImage(*root, kScale);
    bool red = false, blue = false;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = image->pixelAt(x, y);
            red |= c == kRed && x < 40;
            blue |= c == kBlue && x > 40;
        }
    }
    EXPECT_TRUE(red) << "the run's own colour";
    EXPECT_TRUE(blue) << "the label's colour for the rest";
}

TEST(RendererTest, ImageViewsPlaceTheirImageByContentMode)
{
    // A 20 x 20 red image in a 100 x 50 view over green.
    struct Case {
        const char* name;
        ContentMode mode;
        bool clips;
        Point red;
        Point green;
    };
    const Case cases[] = {
        {"aspect fit leaves bands at the sides", ContentMode::ScaleAspectFit, false, {50, 25}, {20, 25}},
        {"aspect fit fills the height", ContentMode::ScaleAspectFit, false, {26, 48}, {76, 2}},
        {"scale to fill stretches", ContentMode::ScaleToFill, false, {2, 2}, {50, 60}},
        {"aspect fill covers the width", ContentMode::ScaleAspectFill, false, {2, 25}, {110, 25}},
        {"aspect fill spills unless clipped", ContentMode::ScaleAspectFill, false, {50, 60}, {110, 25}},
        {"aspect fill clipped", ContentMode::ScaleAspectFill, true, {50, 45}, {50, 60}},
        {"centre keeps the size", ContentMode::Center, false, {50, 25}, {38, 25}},
        {"left", ContentMode::Left, false, {10, 25}, {30, 25}},
        {"right", ContentMode::Right, false, {90, 25}, {70, 25}},
    };
    for (const auto& c : cases) {
        auto root = canvas(120, 120, kGreen);
        auto view = std::make_shared<ImageView>(Rect(0, 0, 100, 50));
        view->setImage(Image::solidColor(kRed, {20, 20}, 2));
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        root->addSubview(view);
        auto image = Renderer::renderViewToImage(*root, kScale);
        EXPECT_TRUE(near(at(*image, c.red.x, c.red.y), kRed)) << c.name;
        EXPECT_TRUE(near(at(*image, c.green.x, c.green.y), kGreen)) << c.name;
    }
}

TEST(RendererTest, ResizableImagesStretchBetweenTheirCaps)
{
    // A 12 x 12 bubble: a 4-point blue frame round a red middle.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
            pixels.insert(pixels.end(), {uint8_t(frame ? 0 : 255), 0, uint8_t(frame ? 255 : 0), 255});
        }
    }
    auto bubble = Image::create(12, 12, 1, ImageOrientation::Up, pixels)->resizableImageWithCapInsets({4, 4, 4, 4});
    auto view = std::make_shared<ImageView>(Rect(0, 0, 120, 60));
    view->setImage(bubble);

    auto image = Renderer::renderViewToImage(*view, kScale);
    EXPECT_TRUE(near(at(*image, 2, 2), kBlue)) << "the corner cap keeps its size";
    EXPECT_TRUE(near(at(*image, 60, 2), kBlue)) << "the top cap stretches along";
    EXPECT_TRUE(near(at(*image, 118, 30), kBlue)) << "the right cap";
    EXPECT_TRUE(near(at(*image, 6, 30), kRed)) << "the middle starts right after the cap";
    EXPECT_TRUE(near(at(*image, 60, 30), kRed));
}

TEST(RendererTest, CapsSqueezedIntoAShortViewLeaveNoSeamBetweenTheBands)
{
    // An opaque picture whose caps (35 of 45 points high) do not fit the view: squeezed, the
    // bands meet inside a device pixel, which must still come out opaque.
    auto bubble = Image::solidColor(kRed, {40, 45}, 2)->stretchableImageWithLeftCapWidthTopCapHeight(5, 35);
    for (const double height : {40.0, 41.0, 43.25}) {
        SCOPED_TRACE(height);
        auto root = canvas(80, 60);
        root->setBackgroundColor(Color::whiteColor());
        auto view = std::make_shared<ImageView>(Rect(0, 0.5, 77.5, height));
        view->setImage(bubble);
        root->addSubview(view);
        auto image = Renderer::renderViewToImage(*root, kScale);
        for (double y = 1.25; y < height; y += 0.5) {
            for (const double x : {2.0, 20.0, 76.0})
                ASSERT_TRUE(near(at(*image, x, y), kRed)) << x << ", " << y;
        }
    }
}

TEST(RendererTest, OrientedImagesShowTurned)
{
    // 2 x 1 pixels, red then blue: shown "Right" they stand upright, red on top.
    auto stored = Image::create(2, 1, 1, ImageOrientation::Right, {255, 0, 0, 255, 0, 0, 255, 255});
    auto view = std::make_shared<ImageView>(Rect(0, 0, 10, 20));
    view->setImage(stored);
    auto image = Renderer::renderViewToImage(*view, kScale);
    EXPECT_TRUE(near(at(*image, 5, 2), kRed));
    EXPECT_TRUE(near(at(*image, 5, 18), kBlue));
}

TEST(RendererTest, ButtonsDrawTheirCurrentState)
{
    auto root = canvas(100, 60);
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 60));
    button->setBackgroundImage(Image::solidColor(kRed, {1, 1}), ControlStateNormal);
    button->setBackgroundImage(Image::solidColor(kGreen, {1, 1}), ControlStateSelected);
    button->setImage(Image::solidColor(kBlue, {10, 10}, 2));
    root->addSubview(button);

    EXPECT_TRUE(near(at(*Renderer::renderViewToImage(*root, kScale), 5, 5), kRed));
    button->setSelected(true);
    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 5, 5), kGreen)) << "the selected background image";
    EXPECT_TRUE(near(at(*image, 50, 30), kBlue)) << "the image above it, centred";
}

TEST(RendererTest, TextFieldsShowTheirTextOrAGreyPlaceholder)
{
    auto root = canvas(200, 40);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setPlaceholder("请输入手机号");
    field->setTextColor(kRed);
    root->addSubview(field);

    auto darkest = [](const Image& image) {
        Color result = kWhite;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const Color c = image.pixelAt(x, y);
                if (c.red + c.green + c.blue < result.red + result.green + result.blue)
                    result = c;
            }
        }
        return result;
    };
    const Color placeholder = darkest(*Renderer::renderViewToImage(*root, kScale));
    EXPECT_TRUE(near(placeholder, field->placeholderColor(), 8.0 / 255)) << "grey placeholder";

    field->setText("13800138000");
    const Color text = darkest(*Renderer::renderViewToImage(*root, kScale));
    EXPECT_GT(text.red, 0.9);
    EXPECT_LT(text.green, 0.3) << "the text in its own colour";
}

// The caret is drawn in the phone's default tint (isTint); black text is dark in every channel.
bool isDark(Color c) { return std::max({c.red, c.green, c.blue}) < 0.6; }

TEST(RendererTest, AnInputBeingEditedShowsItsCaretInTheTintAtTheInsertionPoint)
{
    auto root = canvas(200, 120);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setText("abc");
    root->addSubview(field);
    auto caretIn = [&](Rect within) { return pixelBoundsWhere(*Renderer::renderViewToImage(*root, kScale), isTint, within); };
    const Rect fieldArea(0, 0, 200, 40);
    EXPECT_TRUE(caretIn(fieldArea).isEmpty()) << "no caret unless editing";

    ASSERT_TRUE(field->becomeFirstResponder());
    const Rect text = pixelBoundsWhere(*Renderer::renderViewToImage(*root, kScale), isDark);
    Rect caret = caretIn(fieldArea);
    ASSERT_FALSE(caret.isEmpty()) << "the caret shows while editing";
    EXPECT_LE(caret.width(), 2.5) << "a thin line";
    EXPECT_GE(caret.height(), 18) << "as tall as the line";
    EXPECT_NEAR(caret.midY(), 20, 1.5);
    EXPECT_NEAR(caret.midX(), text.maxX() + 1, 1.5) << "after the text, at its end";
    field->setSelectedRange({0, 0});
    EXPECT_LE(caretIn(fieldArea).maxX(), text.minX() + 2) << "before the text";
    field->setSelectedRange({1, 0});
    caret = caretIn(fieldArea);
    EXPECT_GT(caret.minX(), text.minX() + 3);
    EXPECT_LT(caret.maxX(), text.maxX() - 3) << "between the letters";

    // An empty centred field shows it in the middle, where typing starts, over the placeholder.
    field->setText("");
    field->setPlaceholder("请输入手机号");
    field->setTextAlignment(TextAlignment::Center);
    EXPECT_NEAR(caretIn(fieldArea).midX(), 100, 1.5);
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_TRUE(caretIn(fieldArea).isEmpty()) << "gone when editing ends";

    // A text view: past its 8-point top inset and 5-point side insets, on the line it is in.
    auto view = std::make_shared<TextView>(Rect(0, 40, 200, 80));
    view->setBackgroundColor(kWhite);
    view->setText("ab\ncdef");
    root->addSubview(view);
    const Rect viewArea(0, 40, 200, 80);
    ASSERT_TRUE(view->becomeFirstResponder());
    const double line = TextMeasure::current().lineHeight(view->font());
    const double secondLine = 40 + 8 + line;
    const Rect firstText = pixelBoundsWhere(*Renderer::renderViewToImage(*root, kScale), isDark, Rect(0, 40, 200, 8 + line));
    const Rect secondText = pixelBoundsWhere(*Renderer::renderViewToImage(*root, kScale), isDark, Rect(0, secondLine, 200, line));
    caret = caretIn(viewArea);
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_GE(caret.minY(), secondLine - 0.5) << "on the second line";
    EXPECT_NEAR(caret.midX(), secondText.maxX() + 1, 1.5) << "after its last letter";
    view->setSelectedRange({2, 0});
    caret = caretIn(viewArea);
    EXPECT_LE(caret.maxY(), secondLine + 0.5) << "on the first line";
    EXPECT_NEAR(caret.midX(), firstText.maxX() + 1, 1.5) << "before its line break";
    view->setText("ab\n");
    caret = caretIn(viewArea);
    EXPECT_GE(caret.minY(), secondLine - 0.5) << "a line break typed last: the new line";
    EXPECT_NEAR(caret.minX(), 5, 0.5) << "at its start";
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_TRUE(caretIn(viewArea).isEmpty());
}

TEST(RendererTest, ATextViewScrolledToItsCaretShowsTheCaretsLine)
{
    auto root = canvas(200, 80);
    auto view = std::make_shared<TextView>(Rect(0, 0, 200, 80));
    view->setBackgroundColor(kWhite);
    root->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "行\n";
    view->insertText(text + "末");
    ASSERT_GT(view->contentOffset().y, 0) << "the eleventh line lies below the view";

    // Where the caret was kept, less the offset, is where it is drawn: after the last line's text.
    const auto picture = Renderer::renderViewToImage(*root, kScale);
    const Rect kept = view->caretRect();
    const double y = kept.y() - view->contentOffset().y;
    const Rect caret = pixelBoundsWhere(*picture, isTint, Rect(0, 0, 200, 80));
    ASSERT_FALSE(caret.isEmpty()) << "the caret shows";
    EXPECT_NEAR(caret.midY(), y + kept.height() / 2, 1.5);
    EXPECT_NEAR(caret.midX(), kept.x() + 1, 1.5);
    const Rect lastLine = pixelBoundsWhere(*picture, isDark, Rect(0, y, 200, kept.height()));
    ASSERT_FALSE(lastLine.isEmpty()) << "the last line shows";
    EXPECT_NEAR(caret.midX(), lastLine.maxX() + 1, 1.5);
    EXPECT_FALSE(pixelBoundsWhere(*picture, isDark, Rect(0, 0, 200, y - 1)).isEmpty()) << "and the lines above it";
}

// A view type that draws itself, as the app's own views do.
class DotView : public View {
public:
    using View::View;
    void drawRect(Rect rect) const override
    {
        auto* context = GraphicsContext::current();
        context->setFillColor(kRed);
        context->fillEllipseInRect(rect);
    }
};

// A ring drawn up to a fraction, like the circular progress view's shape layer.
class RingLayer : public Layer {
public:
    double strokeEnd = 0.25;
    void drawInContext(GraphicsContext& context) const override
    {
        context.setStrokeColor(kBlue);
        context.setLineWidth(6);
        context.setLineCap(GraphicsContext::LineCap::Round);
        context.beginPath();
        context.addArc({50, 50}, 40, -M_PI / 2, -M_PI / 2 + 2 * M_PI * strokeEnd, true);
        context.strokePath();
    }
};

TEST(RendererTest, ViewsAndLayersOfTheirOwnDrawThroughTheirHooks)
{
    auto root = canvas(100, 100);
    root->addSubview(std::make_shared<DotView>(Rect(30, 30, 40, 40)));
    root->layer().addSublayer(std::make_shared<RingLayer>());

    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*image, 50, 50), kRed)) << "drawRect's dot";
    EXPECT_TRUE(near(at(*image, 31, 31), kWhite)) << "round, not square";
    EXPECT_TRUE(near(at(*image, 50 + 40 * std::cos(-M_PI / 4), 50 + 40 * std::sin(-M_PI / 4)), kBlue))
        << "the ring's first quarter, clockwise from the top";
    EXPECT_TRUE(near(at(*image, 10, 50), kWhite)) << "the rest of the ring is not drawn yet";
    EXPECT_EQ(GraphicsContext::current(), nullptr) << "no context outside drawing";
}

TEST(RendererTest, DatePickersShowTheirValueOnTheMiddleRowOfEachWheel)
{
    auto draw = [](DatePickerMode mode, double date) {
        auto root = canvas(300, 200);
        auto picker = std::make_shared<DatePicker>(Rect(0, 0, 300, 200));
        picker->setDatePickerMode(mode);
        picker->setDate(date);
        root->addSubview(picker);
        return Renderer::renderViewToImage(*root, kScale);
    };
    const double morning = 1710037800; // 10:30 one March day
    auto time = draw(DatePickerMode::Time, morning);
    // Two wheels, hours and minutes, each with its value between the hairlines.
    for (Rect column : {Rect(0, 85, 150, 30), Rect(150, 85, 150, 30)})
        EXPECT_TRUE(hasInk(*time, column, kWhite));
    EXPECT_NE(time->pixels(), draw(DatePickerMode::Time, morning + 60)->pixels());
    auto date = draw(DatePickerMode::Date, morning);
    for (Rect column : {Rect(0, 85, 100, 30), Rect(100, 85, 100, 30), Rect(200, 85, 100, 30)})
        EXPECT_TRUE(hasInk(*date, column, kWhite));
    EXPECT_NE(date->pixels(), draw(DatePickerMode::Date, morning + 86400)->pixels());
}

TEST(RendererTest, WindowsRenderAtTheScreenSizeToPNG)
{
    TemporaryHome home;
    Screen::main().resetForTesting();
    auto window = std::make_shared<Window>();
    window->setHidden(false);
    window->setBackgroundColor(kWhite);
    window->addSubview(box(Rect(0, 0, 375, 64), Color::rgb255(0x24, 0xC3, 0xBE)));

    const std::string path = home / "screen.png";
    ASSERT_TRUE(Renderer::renderWindowToPNG(*window, path));
    auto image = Image::imageWithContentsOfFile(path, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    EXPECT_TRUE(near(at(*image, 10, 10), Color::rgb255(0x24, 0xC3, 0xBE)));
    EXPECT_TRUE(near(at(*image, 10, 300), kWhite));

    window->setHidden(true);
    EXPECT_TRUE(near(at(*Renderer::renderWindowToImage(*window), 10, 10), Color::blackColor())) << "an unshown window";
    EXPECT_FALSE(Renderer::renderWindowToPNG(*window, home / "missing-folder/screen.png"));
    EXPECT_FALSE(Renderer::renderViewToImage(*std::make_shared<View>(Rect(0, 0, 0, 10))));
}

TEST(RendererTest, AWindowsShotReadBackHasTheWindowsPixels)
{
    // Text edges and a translucent layer give many colours; the file must keep every one of them.
    TemporaryHome home;
    Screen::main().resetForTesting();
    auto window = std::make_shared<Window>();
    window->setHidden(false);
    window->setBackgroundColor(kWhite);
    window->addSubview(box(Rect(0, 0, 375, 64), Color::rgb255(0x24, 0xC3, 0xBE)));
    window->addSubview(label("训练 Training 1234", Rect(20, 100, 300, 40), Font::systemFont(23)));
    window->addSubview(box(Rect(40, 120, 200, 300), Color::rgb255(200, 30, 90).withAlpha(0.4)));

    const std::string path = home / "screen.png";
    ASSERT_TRUE(Renderer::renderWindowToPNG(*window, path));
    auto shot = Image::imageWithContentsOfFile(path, 2);
    auto drawn = Renderer::renderWindowToImage(*window);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(shot->pixelWidth(), drawn->pixelWidth());
    ASSERT_EQ(shot->pixelHeight(), drawn->pixelHeight());
    EXPECT_TRUE(shot->pixels() == drawn->pixels());
}

TEST(RendererTest, AViewsPNGReadBackHasTheViewsPixelsAtAnOddSizeAndThroughItsAlpha)
{
    // Widths that are no multiple of four pixels leave pixels after the last whole group of a
    // row; a see-through view keeps its alpha (straight, not premultiplied) in the file.
    TemporaryHome home;
    struct Case {
        const char* name;
        Rect frame;
        Color background;
    };
    const Case cases[] = {
        {"opaque, 67 pixels wide", Rect(0, 0, 33.5, 21), kWhite},
        {"see-through, 75 pixels wide", Rect(0, 0, 37.5, 30), Color::clear()},
        {"half see-through, one pixel", Rect(0, 0, 0.5, 0.5), Color::rgb255(200, 30, 90).withAlpha(0.4)},
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<View>(c.frame);
        view->setBackgroundColor(c.background);
        view->addSubview(label("训练 12", Rect(1, 1, 40, 20), Font::systemFont(13)));
        view->addSubview(box(Rect(5, 3, 20, 12), Color::rgb255(0x24, 0xC3, 0xBE).withAlpha(0.6)));
        // A colour at the right edge, where the last pixels of each row lie.
        view->addSubview(box(Rect(c.frame.width() - 1.5, 0, 1.5, c.frame.height()), Color::rgb255(250, 120, 10)));
        const std::string path = home / "view.png";
        ASSERT_TRUE(Renderer::renderViewToPNG(*view, path)) << c.name;
        auto read = Image::imageWithContentsOfFile(path, 2);
        auto drawn = Renderer::renderViewToImage(*view);
        ASSERT_TRUE(read && drawn) << c.name;
        ASSERT_EQ(read->pixelWidth(), drawn->pixelWidth()) << c.name;
        ASSERT_EQ(read->pixelHeight(), drawn->pixelHeight()) << c.name;
        EXPECT_TRUE(read->pixels() == drawn->pixels()) << c.name;
    }
}

TEST(RendererTest, TheKeyboardShowsAsAPanelWhereItsModelPutsIt)
{
    Screen::main().resetForTesting();
    Application::shared().resetForTesting();
    Keyboard::shared().resetForTesting();
    auto window = std::make_shared<Window>();
    window->setBackgroundColor(kWhite);
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect(20, 100, 300, 44));
    window->addSubview(field);
    const Color panel = Color::rgb255(0xD1, 0xD4, 0xDA);

    EXPECT_TRUE(near(at(*Renderer::renderWindowToImage(*window), 100, 600), kWhite)) << "no keyboard while nothing is edited";
    ASSERT_TRUE(finger::tap(*field));
    Keyboard::shared().setHeight(250);
    auto image = Renderer::renderWindowToImage(*window);
    EXPECT_TRUE(near(at(*image, 100, 667 - 249), panel));
    EXPECT_TRUE(near(at(*image, 100, 667 - 251), kWhite));
    field->resignFirstResponder();
    EXPECT_TRUE(near(at(*Renderer::renderWindowToImage(*window), 100, 600), kWhite));
    Keyboard::shared().resetForTesting();
    Application::shared().resetForTesting();
}

TEST(RendererTest, BundlePlaceholdersComeAtTheSizesTheScreensShowThem)
{
    Paths::setBundle("");
    struct Case {
        const char* name;
        Size size;
    };
    const Case cases[] = {
        {"menu_but", {44, 44}},   {"back_icon", {44, 44}},        {"tabbar_1", {49, 49}},
        {"tabbar_3", {49, 49}},   {"tabbar_5_en", {60, 60}},      {"menu_img_0", {24, 24}},
        {"menu_img_12", {24, 24}}, {"loading_6.jpg", {375, 667}}, {"error.png", {28, 28}},
        {"shareImg", {44, 44}},
    };
    for (const auto& c : cases) {
        auto image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
    }

    // A header button shows its artwork on the header's teal; a name with no file shows nothing,
    // as a missing image.
    const Color header = Color::rgb255(0x24, 0xC3, 0xBE);
    auto root = canvas(100, 44, header);
    auto menu = std::make_shared<Button>(Rect(0, 0, 44, 44));
    menu->setBackgroundImage(Image::named("menu_but"));
    root->addSubview(menu);
    auto missing = std::make_shared<ImageView>(Rect(50, 0, 44, 44));
    missing->setImage(Image::named("no_such_artwork"));
    root->addSubview(missing);
    auto image = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(hasInk(*image, menu->frame(), header));
    EXPECT_FALSE(hasInk(*image, missing->frame(), header));
}

// ---- Kept drawings: a picture drawn once is kept at its size on screen; nothing kept may show
// once what it was drawn from has changed.

// w x 1 pixels at 1 pixel per point: red on the left half, blue on the right.
std::shared_ptr<Image> halves(int width = 2)
{
    std::vector<uint8_t> pixels;
    for (int x = 0; x < width; ++x)
        pixels.insert(pixels.end(), {uint8_t(x < width / 2 ? 255 : 0), 0, uint8_t(x < width / 2 ? 0 : 255), 255});
    return Image::create(width, 1, 1, ImageOrientation::Up, pixels);
}

TEST(RendererTest, AnImageViewShowsItsNewPictureOnceChanged)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 20));
    view->setImage(halves());
    auto first = Renderer::renderViewToImage(*view, kScale);
    EXPECT_TRUE(near(at(*first, 5, 10), kRed));
    EXPECT_TRUE(near(at(*first, 35, 10), kBlue));

    // Each picture in turn, some of them made where the one before was freed.
    const Color colours[] = {kGreen, kRed, kBlue, kGreen, kWhite};
    for (const Color& colour : colours) {
        view->setImage(Image::solidColor(colour, {4, 2}, 1));
        auto shown = Renderer::renderViewToImage(*view, kScale);
        EXPECT_TRUE(near(at(*shown, 5, 10), colour)) << colour.hexDescription();
        EXPECT_TRUE(near(at(*shown, 35, 10), colour)) << colour.hexDescription();
    }
    view->setHighlightedImage(Image::solidColor(kRed, {4, 2}, 1));
    view->setHighlighted(true);
    EXPECT_TRUE(near(at(*Renderer::renderViewToImage(*view, kScale), 35, 10), kRed)) << "the highlighted picture";
}

TEST(RendererTest, AKeptPictureFollowsItsViewsSizeModeAndScale)
{
    struct Case {
        const char* name;
        std::function<void(ImageView&)> change;
        double scale;
        Point red;
        Point blue;
        Point green; // the background, where the picture no longer reaches
    };
    const Case cases[] = {
        {"wider", [](ImageView& v) { v.setFrame(Rect(0, 0, 80, 20)); }, kScale, {30, 10}, {70, 10}, {90, 10}},
        {"narrower", [](ImageView& v) { v.setFrame(Rect(0, 0, 20, 20)); }, kScale, {5, 10}, {15, 10}, {30, 10}},
        {"moved", [](ImageView& v) { v.setFrame(Rect(10.5, 5, 40, 20)); }, kScale, {14, 10}, {46, 10}, {5, 10}},
        {"centred at its own size", [](ImageView& v) { v.setContentMode(ContentMode::Center); }, kScale, {15, 10},
         {25, 10}, {5, 3}},
        {"at three pixels a point", [](ImageView&) {}, 3, {5, 10}, {35, 10}, {45, 10}},
        {"at one pixel a point", [](ImageView&) {}, 1, {5, 10}, {35, 10}, {45, 10}},
    };
    for (const auto& c : cases) {
        auto root = canvas(100, 30, kGreen);
        auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 20));
        view->setImage(halves(40));
        root->addSubview(view);
        Renderer::renderViewToImage(*root, kScale);
        c.change(*view);
        auto shown = Renderer::renderViewToImage(*root, c.scale);
        ASSERT_EQ(shown->pixelWidth(), int(100 * c.scale)) << c.name;
        EXPECT_TRUE(near(at(*shown, c.red.x, c.red.y), kRed)) << c.name;
        EXPECT_TRUE(near(at(*shown, c.blue.x, c.blue.y), kBlue)) << c.name;
        EXPECT_TRUE(near(at(*shown, c.green.x, c.green.y), kGreen)) << c.name;
    }

    // Moved by half a pixel, its left edge covers half of the pixel it starts in.
    auto root = canvas(100, 30, kGreen);
    auto view = std::make_shared<ImageView>(Rect(10, 5, 40, 20));
    view->setImage(halves(40));
    root->addSubview(view);
    Renderer::renderViewToImage(*root, kScale);
    view->setFrame(Rect(10.25, 5, 40, 20));
    auto shown = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*shown, 10, 10), Color::rgb(0.5, 0.5, 0), 0.05)) << "half red, half green";
}

TEST(RendererTest, KeptPicturesDrawAsTheFirstDrawingDid)
{
    // A picture kept from one frame is put down again, pixel for pixel, in the next, and a
    // stretched bubble keeps its caps when its button grows.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
            pixels.insert(pixels.end(), {uint8_t(frame ? 0 : 255), 0, uint8_t(frame ? 255 : 0), 255});
        }
    }
    auto bubble = Image::create(12, 12, 1, ImageOrientation::Up, pixels)->resizableImageWithCapInsets({4, 4, 4, 4});
    auto root = canvas(200, 100);
    auto button = std::make_shared<Button>(Rect(10, 10, 60, 30));
    button->setBackgroundImage(bubble);
    root->addSubview(button);
    auto picture = std::make_shared<ImageView>(Rect(100, 10, 33, 17));
    picture->setImage(halves(6));
    root->addSubview(picture);

    auto first = Renderer::renderViewToImage(*root, kScale);
    auto second = Renderer::renderViewToImage(*root, kScale);
    EXPECT_EQ(first->pixels(), second->pixels());

    button->setFrame(Rect(10, 10, 120, 60));
    auto grown = Renderer::renderViewToImage(*root, kScale);
    EXPECT_TRUE(near(at(*grown, 12, 12), kBlue)) << "the corner cap keeps its size";
    EXPECT_TRUE(near(at(*grown, 70, 40), kRed)) << "the middle stretches over the new size";
    EXPECT_TRUE(near(at(*grown, 128, 40), kBlue)) << "the right cap moves out";
}

} // namespace

TEST(RendererTest, ACellDrawsItsBuiltInAccessoryAtItsRightEdge)
{
    const auto render = [](TableViewCellAccessoryType type) {
        auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "Cell");
        cell->setFrame(Rect(0, 0, 320, 44));
        cell->setBackgroundColor(kWhite);
        cell->textLabel()->setText("夜间开启");
        cell->setAccessoryType(type);
        cell->layoutIfNeeded();
        return Renderer::renderViewToImage(*cell, kScale);
    };
    // The strip the layout keeps free for the accessory, right of the text.
    const Rect strip(320 - 33, 0, 33, 44);
    EXPECT_FALSE(hasInk(*render(TableViewCellAccessoryType::None), strip, kWhite));

    const auto checked = render(TableViewCellAccessoryType::Checkmark);
    const Rect tick = inkBounds(*checked);
    EXPECT_TRUE(hasInk(*checked, strip, kWhite));
    EXPECT_GT(tick.maxX(), 300) << "at the right edge";
    EXPECT_LT(tick.maxX(), 320);
    EXPECT_TRUE(near(at(*checked, 320 - 15 - 9, 22 + 5), Color::rgb255(0, 122, 255), 0.1)) << "the tick's blue point";

    const auto opens = render(TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_TRUE(hasInk(*opens, strip, kWhite));
    EXPECT_FALSE(near(at(*opens, 320 - 15 - 9, 22 + 5), Color::rgb255(0, 122, 255), 0.1)) << "a grey chevron, no tick";

    // A cell with a view of its own as accessory shows that view, not a built-in mark.
    auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "Cell");
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->setBackgroundColor(kWhite);
    cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    cell->setAccessoryView(std::make_shared<View>(Rect(0, 0, 20, 20)));
    cell->layoutIfNeeded();
    EXPECT_FALSE(hasInk(*Renderer::renderViewToImage(*cell, kScale), strip, kWhite));

    // A row being edited leaves the strip to its editing controls.
    auto editing = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "Cell");
    editing->setFrame(Rect(0, 0, 320, 44));
    editing->setBackgroundColor(kWhite);
    editing->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    editing->setEditing(true, false);
    editing->layoutIfNeeded();
    EXPECT_FALSE(hasInk(*Renderer::renderViewToImage(*editing, kScale), strip, kWhite));
}
