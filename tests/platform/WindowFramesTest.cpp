#include "platform/ui/WindowFrames.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualLoopClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

const Color kWhite = Color::whiteColor();

// The differing pixels between two pictures of the same size, for the failure message.
::testing::AssertionResult samePixels(const Image& actual, const Image& expected)
{
    if (actual.pixelWidth() != expected.pixelWidth() || actual.pixelHeight() != expected.pixelHeight())
        return ::testing::AssertionFailure() << "the sizes differ";
    if (actual.pixels() == expected.pixels())
        return ::testing::AssertionSuccess();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.pixelHeight(); ++y) {
        for (int x = 0; x < actual.pixelWidth(); ++x) {
            if (!(actual.pixelAt(x, y) == expected.pixelAt(x, y)) && differing++ == 0)
                firstX = x, firstY = y;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << firstX << "," << firstY << ": "
                                         << actual.pixelAt(firstX, firstY).hexDescription() << " instead of "
                                         << expected.pixelAt(firstX, firstY).hexDescription();
}

// A picture of one colour, new each time (another may be made where a freed one was).
std::shared_ptr<Image> solid(Color color) { return Image::solidColor(color, {8, 8}, 1); }

// A list of rows whose labels come from the strings.
class Rows : public TableViewDataSource {
public:
    std::vector<std::string> titles;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return int(titles.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(titles[size_t(indexPath.row)]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// A view of the app's own that paints a dot in its colour.
class DotView : public View {
public:
    using View::View;
    Color color = Color::redColor();
    void drawRect(Rect rect) const override
    {
        auto* context = GraphicsContext::current();
        context->setFillColor(color);
        context->fillEllipseInRect(rect);
    }
};

// A layer of its own kind: a bar filled up to a fraction.
class BarLayer : public Layer {
public:
    double filled = 0.25;
    void drawInContext(GraphicsContext& context) const override
    {
        context.setFillColor(Color::blueColor());
        context.fillRect(Rect(0, 0, 100 * filled, 10));
    }
};

// A screen with something of every kind the frames must notice changing.
struct Scene {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    // Off the pixel grid, where a move by a fraction of a pixel covers the same pixels.
    std::shared_ptr<View> card = std::make_shared<View>(Rect(20.2, 80.2, 200, 120));
    std::shared_ptr<Label> title = std::make_shared<Label>(Rect(10, 10, 180, 24));
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>(Rect(10, 50, 60, 60));
    std::shared_ptr<View> badge = std::make_shared<View>(Rect(50, 40, 30, 30));
    // Views and layers that paint on their own, away from the rest: drawn in every frame.
    std::shared_ptr<View> painters = std::make_shared<View>(Rect(250, 610, 100, 50));
    std::shared_ptr<DotView> dot = std::make_shared<DotView>(Rect(50, 5, 40, 40));
    std::shared_ptr<BarLayer> bar = std::make_shared<BarLayer>();
    std::shared_ptr<ScrollView> scroller = std::make_shared<ScrollView>(Rect(240, 80, 120, 200));
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 300, 375, 300));
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(20, 220, 200, 36));

    Scene()
    {
        Screen::main().resetForTesting();
        Application::shared().resetForTesting();
        Keyboard::shared().resetForTesting();
        window->setBackgroundColor(kWhite);
        window->makeKeyAndVisible();

        card->setBackgroundColor(Color::rgb255(0xF2, 0xE8, 0xD8));
        card->layer().cornerRadius = 12;
        card->setClipsToBounds(true);
        title->setText("太极拳入门二十四式");
        card->addSubview(title);
        badge->setBackgroundColor(Color::redColor());
        card->addSubview(badge);
        picture->setImage(solid(Color::greenColor()));
        card->addSubview(picture);
        window->addSubview(card);
        painters->addSubview(dot);
        painters->layer().addSublayer(bar);
        window->addSubview(painters);

        scroller->setContentSize({120, 1000});
        for (int i = 0; i < 10; ++i) {
            auto stripe = std::make_shared<Label>(Rect(0, i * 100, 120, 100));
            stripe->setBackgroundColor(i % 2 ? Color::rgb255(0x24, 0xC3, 0xBE) : Color::rgb255(0xFF, 0xCC, 0x00));
            stripe->setText("第" + std::to_string(i) + "行");
            scroller->addSubview(stripe);
        }
        // Scrolled by a fraction already: a further fraction may leave every view on the same pixels.
        scroller->setContentOffset({0, 0.1});
        window->addSubview(scroller);

        for (int i = 0; i < 30; ++i)
            rows->titles.push_back("课程 " + std::to_string(i));
        table->setDataSource(rows);
        window->addSubview(table);
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setPlaceholder("输入手机号码");
        window->addSubview(field);
        window->layoutIfNeeded();
    }

    ~Scene()
    {
        Keyboard::shared().resetForTesting();
        Application::shared().resetForTesting();
    }

    std::shared_ptr<TableViewCell> firstRow() const
    {
        for (const auto& cell : table->visibleCells())
            if (table->indexPathForCell(*cell) && table->indexPathForCell(*cell)->row == 0)
                return cell;
        return nullptr;
    }
};

TEST(WindowFramesTest, EachFrameShowsWhatAWholeDrawingShows)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool shows = true; // the change is seen
        std::function<void(Scene&)> prepare = {}; // before the first frame
    };
    // A sheet over the card, opaque or not, and in a parent that may clip it round.
    auto sheetOver = [](double alpha, double radius) {
        return [alpha, radius](Scene& s) {
            auto holder = std::make_shared<View>(Rect(25.5, 85.25, 240, 160));
            holder->layer().cornerRadius = radius;
            holder->setClipsToBounds(true);
            auto sheet = std::make_shared<View>(Rect(0, 0, 240, 160));
            sheet->setBackgroundColor(Color::rgb255(0x33, 0x66, 0x99, alpha));
            holder->addSubview(sheet);
            s.window->addSubview(holder);
            s.window->layoutIfNeeded();
        };
    };
    const Case cases[] = {
        {"a label's text", [](Scene& s) { s.title->setText("咏春小念头精讲"); }},
        {"a label's colour", [](Scene& s) { s.title->setTextColor(Color::redColor()); }},
        {"a row's label", [](Scene& s) { s.firstRow()->textLabel()->setText("少儿长拳周末班"); }},
        {"a row's accessory, the same width", [](Scene& s) { s.firstRow()->setAccessoryType(TableViewCellAccessoryType::Checkmark); }},
        {"the rows reloaded", [](Scene& s) {
             s.rows->titles[1] = "奥森公园晨练八段锦";
             s.table->reloadData();
         }},
        {"a picture replaced", [](Scene& s) { s.picture->setImage(solid(Color::blueColor())); }},
        {"a picture replaced by one of the same colour", [](Scene& s) { s.picture->setImage(solid(Color::greenColor())); }, false},
        {"a picture's mode", [](Scene& s) {
             s.picture->setImage(Image::solidColor(Color::blueColor(), {20, 10}, 1));
             s.picture->setContentMode(ContentMode::Center);
         }},
        {"a scroll by a fraction of a pixel", [](Scene& s) { s.scroller->setContentOffset({0, 0.2}); }},
        {"a scroll by a fraction of a point", [](Scene& s) { s.scroller->setContentOffset({0, 0.35}); }},
        {"a scroll by 40 points and a half", [](Scene& s) { s.scroller->setContentOffset({0, 40.5}); }},
        {"the list scrolled", [](Scene& s) { s.table->setContentOffset({0, 37.5}); }},
        {"a parent turned", [](Scene& s) { s.card->setTransform(AffineTransform::makeRotation(0.1)); }},
        {"a parent scaled", [](Scene& s) { s.card->setTransform(AffineTransform::makeScale(0.8, 0.8)); }},
        {"a parent moved by a fraction of a point", [](Scene& s) { s.card->setFrame(Rect(20.7, 80.6, 200, 120)); }},
        {"a parent moved by a tenth of a pixel", [](Scene& s) { s.card->setFrame(Rect(20.25, 80.25, 200, 120)); }},
        {"a parent faded", [](Scene& s) { s.card->setAlpha(0.5); }},
        {"a parent's corners", [](Scene& s) { s.card->layer().cornerRadius = 30; }},
        {"a parent's border", [](Scene& s) {
             s.card->layer().borderWidth = 3;
             s.card->layer().borderColor = Color::redColor();
         }},
        {"a parent narrowed over its clipped children", [](Scene& s) { s.card->setFrame(Rect(20.2, 80.2, 80, 120)); }},
        {"a view hidden", [](Scene& s) { s.picture->setHidden(true); }},
        {"a view removed", [](Scene& s) { s.title->removeFromSuperview(); }},
        {"a view brought to the front", [](Scene& s) { s.card->bringSubviewToFront(*s.badge); }},
        {"a view of its own painting anew", [](Scene& s) { s.dot->color = Color::blueColor(); }},
        {"a layer of its own painting anew", [](Scene& s) { s.bar->filled = 0.75; }},
        {"a label changed under an opaque sheet", [](Scene& s) { s.title->setText("咏春小念头精讲"); }, false, sheetOver(1, 0)},
        {"a view changed under an opaque sheet that hides it", [](Scene& s) { s.badge->setBackgroundColor(Color::blueColor()); },
         false, sheetOver(1, 0)},
        {"a label changed under a see-through sheet", [](Scene& s) { s.title->setText("咏春小念头精讲"); }, true, sheetOver(0.5, 0)},
        {"a label changed under a sheet clipped round", [](Scene& s) { s.title->setText("咏春小念头精讲"); }, true, sheetOver(1, 40)},
        {"a field typed in, with the keyboard up", [](Scene& s) {
             ASSERT_TRUE(finger::tap(*s.field));
             Keyboard::shared().setHeight(250);
             finger::type(*s.field, "138");
         }},
    };
    for (const auto& c : cases) {
        Scene scene;
        if (c.prepare)
            c.prepare(scene);
        WindowFrames frames;
        auto before = frames.draw(*scene.window);
        ASSERT_TRUE(before);
        c.change(scene);
        scene.window->layoutIfNeeded();
        auto after = frames.draw(*scene.window);
        auto whole = Renderer::renderWindowToImage(*scene.window);
        ASSERT_TRUE(after && whole) << c.name;
        EXPECT_TRUE(samePixels(*after, *whole)) << c.name;
        if (c.shows)
            EXPECT_NE(before->pixels(), whole->pixels()) << c.name << " shows";
        // And the frame after it, with nothing changed, is still the same.
        EXPECT_TRUE(samePixels(*frames.draw(*scene.window), *whole)) << c.name << ", a frame later";
    }
}

// Whether every rect drawn lies within the area, in points (drawn rects are in pixels, at 2 a point).
::testing::AssertionResult drawnWithin(const WindowFrames& frames, Rect area)
{
    if (frames.lastDrawn().empty())
        return ::testing::AssertionFailure() << "nothing was drawn";
    for (const Rect& drawn : frames.lastDrawn()) {
        const Rect points(drawn.x() / 2, drawn.y() / 2, drawn.width() / 2, drawn.height() / 2);
        if (points.minX() < area.minX() || points.minY() < area.minY() || points.maxX() > area.maxX() || points.maxY() > area.maxY())
            return ::testing::AssertionFailure() << "drew " << points.x() << "," << points.y() << " " << points.width() << "x"
                                                 << points.height();
    }
    return ::testing::AssertionSuccess();
}

TEST(WindowFramesTest, OnlyWhatChangedIsDrawnAgain)
{
    Scene scene;
    scene.painters->removeFromSuperview();
    WindowFrames frames;
    auto first = frames.draw(*scene.window);
    ASSERT_EQ(frames.lastDrawn().size(), 1u);
    EXPECT_EQ(frames.lastDrawn()[0], Rect(0, 0, 750, 1334)) << "the first frame is drawn whole";

    EXPECT_EQ(frames.draw(*scene.window), first) << "nothing changed: the same picture";
    EXPECT_TRUE(frames.lastDrawn().empty());

    // A label's text: in the card that clips it (and a pixel around its edge).
    const Rect card(19, 79, 202, 122);
    scene.title->setText("咏春");
    frames.draw(*scene.window);
    EXPECT_TRUE(drawnWithin(frames, card));

    // The list scrolled: its own area, not the field or the card above it.
    scene.table->setContentOffset({0, 40});
    scene.window->layoutIfNeeded();
    frames.draw(*scene.window);
    EXPECT_TRUE(drawnWithin(frames, Rect(0, 298, 375, 304)));

    // Views and layers that paint on their own are drawn in every frame, and only they.
    scene.window->addSubview(scene.painters);
    frames.draw(*scene.window);
    for (int frame = 0; frame < 2; ++frame) {
        frames.draw(*scene.window);
        EXPECT_TRUE(drawnWithin(frames, Rect(240, 600, 120, 70))) << "the dot and the bar";
    }
}

TEST(WindowFramesTest, EachBlinkOfTheCaretDrawsTheFieldAgainAndOnlyIt)
{
    const ManualLoopClock clock;
    {
        Scene scene;
        scene.painters->removeFromSuperview();
        ASSERT_TRUE(finger::tap(*scene.field));
        ASSERT_TRUE(finger::type(*scene.field, "138"));
        scene.window->layoutIfNeeded();
        WindowFrames frames;
        const auto lit = frames.draw(*scene.window)->pixels();
        // The field's text may reach a line's height beyond it.
        const Rect around(20 - 30, 220 - 30, 200 + 60, 36 + 60);
        for (const bool shown : {false, true, false}) {
            RunLoop::main().advance(TextEditing::kCaretBlinkInterval);
            ASSERT_EQ(scene.field->caretShown(), shown);
            auto frame = frames.draw(*scene.window);
            EXPECT_TRUE(drawnWithin(frames, around)) << (shown ? "lit again" : "gone out");
            EXPECT_TRUE(samePixels(*frame, *Renderer::renderWindowToImage(*scene.window)));
            EXPECT_EQ(frame->pixels() == lit, shown);
        }
    }
}

TEST(WindowFramesTest, FramesHeldOnToKeepTheirPixelsWhileLaterOnesShowTheirWindow)
{
    // The title and the list change by turns, so a frame's pixels kept from two frames back lack
    // what each of the frames since drew. Some frames are held on to for a while, some at once
    // let go, some held to the end: each must show its own window throughout.
    Scene scene;
    scene.painters->removeFromSuperview();
    WindowFrames frames;
    struct Held {
        std::shared_ptr<Image> frame;
        std::vector<uint8_t> expected;
        int step;
    };
    std::vector<Held> held;
    for (int step = 0; step < 14; ++step) {
        if (step % 2)
            scene.title->setText("第" + std::to_string(step) + "课");
        else
            scene.table->setContentOffset({0, 17.5 * step});
        scene.window->layoutIfNeeded();
        auto frame = frames.draw(*scene.window);
        auto whole = Renderer::renderWindowToImage(*scene.window);
        ASSERT_TRUE(frame && whole) << "step " << step;
        EXPECT_TRUE(samePixels(*frame, *whole)) << "step " << step;
        if (step % 3 == 0 || step == 7 || step == 8)
            held.push_back({frame, whole->pixels(), step});
        // Those held a while go back, and their buffers come round again some frames behind.
        if (step == 9)
            std::erase_if(held, [](const Held& h) { return h.step == 7 || h.step == 8; });
        for (const Held& h : held)
            EXPECT_TRUE(h.frame->pixels() == h.expected) << "the frame of step " << h.step << " changed by step " << step;
    }
}

TEST(WindowFramesTest, AFramesBufferUsedAgainNeverShowsAnEarlierFramesPicture)
{
    // A frame shown in a picture view is kept as drawn at its size; a later frame in the same
    // buffer, shown there, must show its own pixels and not that drawing.
    Scene scene;
    scene.painters->removeFromSuperview();
    auto shown = std::make_shared<ImageView>(Rect(0, 0, 375, 667));
    auto showing = [&shown](std::shared_ptr<Image> image) {
        shown->setImage(std::move(image));
        return Renderer::renderViewToImage(*shown);
    };

    WindowFrames frames;
    auto first = frames.draw(*scene.window);
    ASSERT_TRUE(first);
    const uint8_t* buffer = first->pixels().data();
    ASSERT_TRUE(showing(first));
    shown->setImage(nullptr);
    first.reset();

    scene.title->setText("咏春小念头精讲");
    frames.draw(*scene.window);
    scene.table->setContentOffset({0, 120});
    scene.window->layoutIfNeeded();
    auto third = frames.draw(*scene.window);
    ASSERT_TRUE(third);
    ASSERT_EQ(third->pixels().data(), buffer) << "the first frame's buffer is drawn into again once it is let go";

    auto copy = Image::create(third->pixelWidth(), third->pixelHeight(), third->scale(), ImageOrientation::Up, third->pixels());
    auto fromBuffer = showing(third);
    auto fromCopy = showing(copy);
    ASSERT_TRUE(fromBuffer && fromCopy);
    EXPECT_TRUE(samePixels(*fromBuffer, *fromCopy));
}

TEST(WindowFramesTest, TextSetOnceIsSetAgainWhenTheMeasurerChanges)
{
    // Every character 40 points wide: the label's text wraps where the default model keeps it on one line.
    class WideMeasure : public TextMeasure {
    public:
        double width(std::string_view text, const Font&) const override { return 40.0 * double(text.size()); }
    };
    auto root = std::make_shared<View>(Rect(0, 0, 200, 100));
    root->setBackgroundColor(kWhite);
    auto text = std::make_shared<Label>(Rect(0, 0, 200, 100));
    text->setNumberOfLines(0);
    text->setText("ab cd ef");
    root->addSubview(text);

    auto plain = Renderer::renderViewToImage(*root);
    TextMeasure::setMeasurer(std::make_shared<WideMeasure>());
    auto wide = Renderer::renderViewToImage(*root);
    TextPainter::clearCache();
    auto wideFresh = Renderer::renderViewToImage(*root);
    TextMeasure::setMeasurer(nullptr);
    auto plainAgain = Renderer::renderViewToImage(*root);
    TextPainter::clearCache();
    auto plainFresh = Renderer::renderViewToImage(*root);

    EXPECT_NE(plain->pixels(), wideFresh->pixels()) << "the measurers set the text differently";
    EXPECT_TRUE(samePixels(*wide, *wideFresh));
    EXPECT_TRUE(samePixels(*plainAgain, *plainFresh));
    EXPECT_TRUE(samePixels(*plain, *plainFresh));
}

} // namespace
