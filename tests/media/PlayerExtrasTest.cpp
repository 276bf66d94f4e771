/*
 * Checks what the app lays over its video player and what the player reports: scrolling comments,
 * the order of overlay views, and the handler's event blocks. SetUp puts a comment overlay on a
 * cloud player, and the comment tests feed it items and step the clock with advance, so each count
 * of views belongs to an exact moment. The mask test adds further overlays to the same player. The
 * event test leaves that player alone and builds the fixture's own, which SetUp does not create.
 */
#include "tests/media/PlayerFixture.h"

#include "media/TCBarrageItem.h"
#include "media/TCBarrageItemView.h"
#include "media/TCBarrageView.h"
#include "media/TCCloudPlayerView.h"
#include "media/TCPlayerActionHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>
#include <set>

using platform::Rect;

namespace {

class PlayerExtrasTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it registers the bottom bar and control classes and makes the
        // window used below.
        PlayerFixture::SetUp();
        cloudPlayer = platform::PlayerCoreView::create<TCCloudPlayerView>(Rect(0, 64, 375, 300));
        window->addSubview(cloudPlayer);
        cloudPlayer->layoutIfNeeded();
        barrage = TCBarrageView::initWithFrame();
        cloudPlayer->showMask(barrage);
        // Lets the overlay's drop-in finish, so the tests start from its resting position.
        advance(0.3);
    }
    std::shared_ptr<TCBarrageItem> comment(const std::string& text, double delay, double crossing)
    {
        // A new item comes with random times; both are replaced here so that the clock steps in a
        // test can be exact.
        auto item = TCBarrageItem::create();
        item->setText(text);
        item->setShowDelay(delay);
        item->setShowTime(crossing);
        return item;
    }
    std::vector<std::shared_ptr<TCBarrageItemView>> crossing()
    {
        // The content view may hold other views as well, so only the comment views are picked out.
        std::vector<std::shared_ptr<TCBarrageItemView>> found;
        for (auto& view : barrage->contentView()->subviews()) {
            if (auto item = std::dynamic_pointer_cast<TCBarrageItemView>(view))
                found.push_back(item);
        }
        return found;
    }

    std::shared_ptr<TCCloudPlayerView> cloudPlayer;
    std::shared_ptr<TCBarrageView> barrage;
};

TEST_F(PlayerExtrasTest, APlainCommentWaitsTwoToFiveSecondsAndCrossesInThreeToSeven)
{
    std::set<double> delays;
    std::set<double> times;
    // Equal sets prove both that no value falls outside the range and that each one turns up. If
    // the five crossing times are equally likely, the chance that a given one is missing after 200
    // draws is 0.8 to the power 200, below 1e-19.
    for (int i = 0; i < 200; ++i) {
        auto item = TCBarrageItem::create();
        delays.insert(item->showDelay());
        times.insert(item->showTime());
    }
    EXPECT_EQ(delays, (std::set<double>{2, 3, 4, 5}));
    EXPECT_EQ(times, (std::set<double>{3, 4, 5, 6, 7}));
}

TEST_F(PlayerExtrasTest, ACommentShowsAfterItsDelayCrossesAndGoes)
{
    EXPECT_EQ(barrage->contentView()->frame(), Rect(0, 0, 375, 200));
    // The button sits 10 points from the right edge: 375 - 10 - 30 = 335.
    EXPECT_EQ(barrage->closeButton()->frame(), Rect(335, 10, 30, 30));

    barrage->showBarrage(comment("好功夫", 0, 4));
    ASSERT_EQ(crossing().size(), 1u) << "a delay of 0 shows it at once";
    auto first = crossing().front();
    // The frame already holds the end of the animation, even though the crossing has only just
    // begun.
    EXPECT_EQ(first->frame().x(), -first->frame().width()) << "it leaves on the left";
    EXPECT_LE(first->frame().maxY(), 200);

    barrage->showBarrage(comment("再来一遍", 3, 4));
    // Only the waiting comment is in this list; the one already crossing is not.
    EXPECT_EQ(barrage->itemsView().size(), 1u);
    barrage->reset();
    EXPECT_TRUE(barrage->itemsView().empty());
    // At 3 seconds the second comment starts while the first, which takes 4, is still crossing. At
    // 4 the first is gone, and at 7 (3 + 4) so is the second.
    advance(3);
    EXPECT_EQ(crossing().size(), 2u) << "a scheduled comment still comes after a reset";
    advance(1);
    EXPECT_EQ(crossing().size(), 1u);
    advance(3);
    EXPECT_TRUE(crossing().empty());
}

TEST_F(PlayerExtrasTest, ACommentIsAsLargeAsItsTextPlusEight)
{
    auto view = TCBarrageItemView::initWith(comment("Kung fu!", 0, 3));
    const platform::Font font = view->label()->font();
    EXPECT_GE(font.pointSize, 12);
    EXPECT_LE(font.pointSize, 16);
    // The font size may differ from one view to the next, so the text is measured with the font
    // this view really got. The size is rounded down before the 8 is added: a width of 50.6 gives
    // 58.
    const platform::Size text = platform::TextMeasure::current().boundingSize("Kung fu!", font);
    const platform::Size size = view->textSizeIn({platform::TextMeasure::unlimited, 30});
    EXPECT_EQ(size.width, std::floor(text.width) + 8);
    EXPECT_EQ(size.height, std::floor(text.height) + 8);
    EXPECT_EQ(view->layer().cornerRadius, 2);
    EXPECT_EQ(view->layer().borderWidth, 1);
}

TEST_F(PlayerExtrasTest, TheOverlayDropsInAndItsCloseButtonTakesItAway)
{
    EXPECT_FALSE(barrage->closeButton()->isHidden());
    EXPECT_EQ(barrage->backgroundView()->backgroundColor(), platform::Color::blackColor().withAlpha(0.1));
    platform::finger::tap(*barrage->closeButton());
    EXPECT_TRUE(barrage->closeButton()->isHidden());
    // The frame jumps to its end value at once, but the overlay stays in the player until the
    // animation is over.
    EXPECT_EQ(barrage->contentView()->frame().y(), -200);
    EXPECT_EQ(barrage->superview(), cloudPlayer);
    advance(0.3);
    EXPECT_FALSE(barrage->superview());
}

TEST_F(PlayerExtrasTest, AMaskGoesInFrontBehindOrJustBelowTheBar)
{
    // Position 7 stands for an unknown value, which is treated like 0 and goes in front. The
    // expected index is a function because it depends on the list of subviews after the mask has
    // been added.
    const struct {
        int position;
        std::function<size_t()> expected;
    } cases[] = {
        {0, [&] { return cloudPlayer->subviews().size() - 1; }},
        {1, [] { return size_t(0); }},
        {2, [&] {
             const auto& subviews = cloudPlayer->subviews();
             // The bar's index is read after the insertion, so the mask belongs exactly one place
             // before it.
             return size_t(std::find(subviews.begin(), subviews.end(), cloudPlayer->bottomBar()) - subviews.begin()) - 1;
         }},
        {7, [&] { return cloudPlayer->subviews().size() - 1; }},
    };
    // The masks of earlier rounds stay in the player, so the list grows with each case.
    for (const auto& c : cases) {
        auto mask = TCBarrageView::initWithFrame();
        cloudPlayer->showMaskAt(mask, c.position);
        const auto& subviews = cloudPlayer->subviews();
        EXPECT_EQ(size_t(std::find(subviews.begin(), subviews.end(), mask) - subviews.begin()), c.expected()) << c.position;
        // This list follows the order of adding, whatever the place in front or behind.
        EXPECT_EQ(cloudPlayer->playerSubviews().back(), mask);
        EXPECT_EQ(mask->frame(), Rect(0, 0, 375, 300));
    }
    // Below the bar only when there is a bar.
    platform::PlayerCore::shared().setBottomBarClass("", nullptr);
    // Created after the bar class was cleared, so this player has no bar and position 2 falls back
    // to the front. The shared core keeps that setting until the fixture's SetUp registers the bar
    // again.
    auto bare = platform::PlayerCoreView::create<TCCloudPlayerView>(Rect(0, 0, 200, 100));
    auto mask = TCBarrageView::initWithFrame();
    bare->showMaskAt(mask, 2);
    EXPECT_EQ(bare->subviews().back(), mask);
}

TEST_F(PlayerExtrasTest, TheCoreReportsItsEventsToTheHandlersBlocks)
{
    auto handler = std::make_shared<TCPlayerActionHandler>();
    std::vector<std::string> events;
    handler->setReadyBlock([&](platform::PlayerCoreView&) { events.push_back("ready"); });
    handler->setBeginBlock([&](platform::PlayerCoreView&) { events.push_back("begin"); });
    handler->setPauseBlock([&](platform::PlayerCoreView&) { events.push_back("pause"); });
    handler->setEndBlock([&](platform::PlayerCoreView&) { events.push_back("end"); });
    handler->setFailedBlock([&](platform::PlayerCoreView&, int) { events.push_back("failed"); });
    handler->setFullScreenBlock([&](platform::PlayerCoreView&) { events.push_back("full screen"); });
    handler->setBottomBarBlock([&](platform::PlayerCoreView&) { events.push_back("bar"); });
    makePlayer();
    // Set before anything plays, or the ready and begin events would be missed.
    player->setActionHandler(handler);
    playMovie(3);
    player->playOrPause();
    player->playOrPause();
    // Longer than the 3 second movie, so the end is sure to be reached.
    advance(4);
    player->toggleFullScreen();
    advance(0.25);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "begin", "pause", "begin", "bar", "end", "full screen"}));
    events.clear();
    // There is no file at this path, so the failure is the only event: neither ready nor begin
    // comes first.
    play({item("标清", home() + "/none.mp4")});
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
}

} // namespace
