/*
 * Drives a movie player's bottom bar with simulated taps and drags and a clock the tests advance
 * by hand, then checks the bar's labels, buttons and slider against the player's own state. Most
 * tests build a player, start a movie of known length and compare seconds with slider fractions,
 * where the slider's value is elapsed time over duration. The traffic runs both ways: playback
 * moves the labels and slider, and a touch on the slider seeks the player. Where loading must stay
 * unfinished, the sample server holds its reply until the test releases it.
 */
#include "tests/media/PlayerFixture.h"
#include "tests/support/BundleArt.h"

#include "media/TCPlayerSlider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::Point;
using platform::Rect;
using sampleserver::SampleReply;

namespace {

class BottomBarTest : public PlayerFixture {
protected:
    // The helpers here reach through bar() to its parts, so a test calls makePlayer() before using
    // them.
    TCPlayerSlider& slider() { return *bar().movieTimeControl(); }
    std::string elapsed() { return platform::finger::textOf(*bar().curPlayTimeLabel()); }
    std::string total() { return platform::finger::textOf(*bar().durationTimeLabel()); }
    // A point at a fraction of the slider's track, in the slider's own coordinates.
    Point onTrack(double fraction) { return {slider().trackLength() * fraction, 17}; }
};

TEST_F(BottomBarTest, TheBarLiesAlongTheFootOfA320PointPlayer)
{
    makePlayer(Rect(0, 64, 320, 240));
    EXPECT_EQ(bar().frame(), Rect(0, 240 - 46, 320, 46));
    EXPECT_EQ(bar().playPauseButton()->frame(), Rect(8, 8, 30, 30));
    EXPECT_FLOAT_EQ(float(bar().curPlayTimeLabel()->frame().x()), 41.6f);
    // The right side is laid out from the edge inwards: the quality button ends 16 points from it,
    // the duration label 16 points before that button, and the slider takes what is left between
    // the two time labels, with a gap of 5 on each side.
    EXPECT_NEAR(bar().videoTypeSelButn()->frame().maxX(), 320 - 16, 1e-4);
    EXPECT_NEAR(bar().durationTimeLabel()->frame().maxX(), bar().videoTypeSelButn()->frame().x() - 16, 1e-4);
    EXPECT_EQ(bar().fullScreenButton()->frame(), Rect(320, 8, 10, 10)) << "just beyond the right edge";
    // Half of this height is the y of 17 that onTrack() touches.
    EXPECT_EQ(slider().frame().height(), 34);
    EXPECT_EQ(slider().frame().y(), 6);
    EXPECT_NEAR(slider().frame().x(), bar().curPlayTimeLabel()->frame().maxX() + 5, 1e-4);
    EXPECT_NEAR(slider().frame().maxX(), bar().durationTimeLabel()->frame().x() - 5, 1e-4);
    // The title has a space on each side until an item plays; afterwards it is the bare quality
    // name.
    EXPECT_EQ(platform::finger::textOf(*bar().videoTypeSelButn()), " 标清 ");
    EXPECT_FALSE(bar().playPauseButton()->isEnabled());
    EXPECT_FALSE(slider().isEnabled());
}

TEST_F(BottomBarTest, TimesShowAsHoursMinutesAndSeconds)
{
    makePlayer();
    const struct {
        // Fractions of a second are dropped, not rounded: 75.9 becomes 75, shown as 00:01:15.
        // Hours are not wrapped or cut to two digits, so 360000 / 3600 shows as 100.
        double seconds;
        const char* shown;
    } cases[] = {{59, "00:00:59"}, {3600, "01:00:00"}, {360000, "100:00:00"}, {75.9, "00:01:15"}};
    for (const auto& c : cases)
        EXPECT_EQ(TCPlayerBottomView::getTimeShowText(c.seconds), c.shown) << c.seconds;
    bar().setDuration(95);
    // Zero, negative and NaN durations must leave the earlier 95 seconds standing. Zero is a
    // proper elapsed time, so -1 takes its place for setCurPlayTime().
    for (double ignored : {0.0, -3.0, std::nan("")}) {
        bar().setDuration(ignored);
        bar().setCurPlayTime(ignored == 0 ? -1 : ignored);
    }
    EXPECT_EQ(total(), "00:01:35");
    EXPECT_EQ(elapsed(), "00:00:00");
}

TEST_F(BottomBarTest, APlayingItemEnablesTheBarAndKeepsItCurrent)
{
    makePlayer();
    playMovie(40);
    EXPECT_TRUE(bar().playPauseButton()->isEnabled());
    EXPECT_TRUE(bar().playPauseButton()->isSelected());
    EXPECT_TRUE(slider().isEnabled());
    EXPECT_EQ(total(), "00:00:40");
    EXPECT_EQ(platform::finger::textOf(*bar().videoTypeSelButn()), "标清");
    EXPECT_EQ(slider().loadValue(), 1);
    advance(10);
    EXPECT_EQ(elapsed(), "00:00:10");
    EXPECT_FLOAT_EQ(float(slider().value()), 0.25f);

    platform::finger::tap(control());
    platform::finger::tap(*bar().playPauseButton());
    EXPECT_EQ(player->state(), platform::PlayerCoreView::Paused);
    EXPECT_FALSE(bar().playPauseButton()->isSelected());
    platform::finger::tap(*bar().playPauseButton());
    // Ten seconds have already played, so 31 more would make 41; the label must stop at the
    // movie's 40.
    advance(31);
    EXPECT_EQ(elapsed(), "00:00:40");
    EXPECT_EQ(slider().loadValue(), 0) << "the end empties the load track";
}

// The play button shows "playing" in the teal look and "paused" in the grey one; the full-screen
// button likewise shows full screen teal.
TEST_F(BottomBarTest, ThePlayAndFullScreenButtonsShowTheirStateInTheirPictures)
{
    makePlayer();
    playMovie(40);
    auto lookOf = [](const std::shared_ptr<platform::Button>& button) { return stateLookOf(pictureOf(*button)); };
    ASSERT_EQ(player->state(), platform::PlayerCoreView::Playing);
    EXPECT_EQ(lookOf(bar().playPauseButton()), ArtLook::On);
    EXPECT_EQ(lookOf(bar().fullScreenButton()), ArtLook::Off);
    platform::finger::tap(control());
    platform::finger::tap(*bar().playPauseButton());
    ASSERT_EQ(player->state(), platform::PlayerCoreView::Paused);
    EXPECT_EQ(lookOf(bar().playPauseButton()), ArtLook::Off);

    player->toggleFullScreen();
    advance(0.25);
    ASSERT_TRUE(player->isFullScreen());
    EXPECT_EQ(lookOf(bar().fullScreenButton()), ArtLook::On);
    platform::finger::doubleTap(control());
    advance(0.25);
    ASSERT_FALSE(player->isFullScreen());
    EXPECT_EQ(lookOf(bar().fullScreenButton()), ArtLook::Off);
}

TEST_F(BottomBarTest, BeforeTheLengthIsKnownTheBarStaysOffButNamesTheQuality)
{
    makePlayer();
    // The held reply keeps the movie's length unknown, so duration() stays 0 while the bar is
    // updated by hand.
    SampleReply held = SampleReply::text("", 200, "video/mp4");
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/media/held.mp4", held);
    auto resource = TCPlayResItem::create();
    resource->items().push_back(item("高清", server().url("/media/held.mp4")));
    player->playResource(resource, 0, 0);
    ASSERT_EQ(player->duration(), 0);
    bar().updateOnWillPlay();
    EXPECT_FALSE(bar().playPauseButton()->isEnabled());
    EXPECT_EQ(platform::finger::textOf(*bar().videoTypeSelButn()), "高清");
    // With a length of 0 there is no fraction to work out: the label still takes the 5 seconds,
    // but the slider stays at 0.
    bar().updateOnCurrentTime(5);
    EXPECT_EQ(elapsed(), "00:00:05");
    EXPECT_EQ(slider().value(), 0);
    server().server().releaseHeld();
}

TEST_F(BottomBarTest, ATimePastTheEndLeavesTheSliderWhereItWas)
{
    makePlayer();
    playMovie(20);
    bar().updateOnCurrentTime(5);
    // 5 of 20 seconds puts the slider at 0.25. 30 of 20 would be 1.5, outside its range, so it
    // keeps 0.25 while the label still shows the time it was given.
    bar().updateOnCurrentTime(30);
    EXPECT_FLOAT_EQ(float(slider().value()), 0.25f);
    EXPECT_EQ(elapsed(), "00:00:30");
}

TEST_F(BottomBarTest, ATapOnTheTrackSeeksThereUnlessItIsPastTheLimit)
{
    makePlayer();
    playMovie(40);
    platform::finger::tap(control());
    // An empty list of moves makes this a plain tap. 0.4 of 40 seconds is 16, and the seek stays
    // pending until the clock moves on.
    platform::finger::track(slider(), onTrack(0.4), {});
    EXPECT_DOUBLE_EQ(slider().value(), 0.4);
    EXPECT_EQ(elapsed(), "00:00:16");
    EXPECT_EQ(player->currentTime(), 16);
    EXPECT_TRUE(player->isSeeking());
    advance(0.5);
    EXPECT_FALSE(player->isSeeking());

    // Starting from 0 shows that a tap beyond the limit is ignored altogether, rather than pulled
    // back to 0.3; the player also stays at 16.
    slider().setValue(0);
    slider().setLimitValue(0.3);
    platform::finger::track(slider(), onTrack(0.4), {});
    EXPECT_EQ(slider().value(), 0);
    EXPECT_EQ(player->currentTime(), 16);
}

TEST_F(BottomBarTest, DraggingTheThumbPastTheEndStopsAtTheMaximumOrTheLimit)
{
    makePlayer();
    playMovie(40);
    platform::finger::tap(control());
    // A limit of 0 means no limit, so the first drag runs to 1.0 and seeks to 40; the second stops
    // at 0.6 and seeks to 24.
    for (double limit : {0.0, 0.6}) {
        slider().setLimitValue(limit);
        slider().setValue(0.1);
        // The thumb's centre is read next, so the layout has to catch up with the new value first,
        // or the drag would start away from the thumb.
        slider().layoutIfNeeded();
        const Point thumb = slider().thumb()->center();
        platform::finger::track(slider(), thumb, {{thumb.x + 40, thumb.y}, {thumb.x + 900, thumb.y}});
        EXPECT_DOUBLE_EQ(slider().value(), limit > 0 ? limit : 1.0) << limit;
        EXPECT_TRUE(slider().isInLimitState() == (limit > 0)) << limit;
        EXPECT_EQ(player->currentTime(), int64_t(float(slider().value()) * 40)) << "a drag released outside still seeks";
    }
}

TEST_F(BottomBarTest, PlaybackGoingOnDuringADragDoesNotPullTheThumbBack)
{
    makePlayer();
    playMovie(40);
    platform::finger::tap(control());
    slider().setValue(0.5);
    slider().layoutIfNeeded();
    const Point thumb = slider().thumb()->center();
    // Two steps of a tenth of the track take the thumb from 0.5 to 0.7, and 0.7 of 40 seconds is
    // 28. The clock advances during the drag, so a slider still following playback would end near
    // the start instead.
    const double step = 0.1 * slider().trackLength();
    platform::finger::track(slider(), thumb, {{thumb.x + step, thumb.y}, {thumb.x + 2 * step, thumb.y}},
                            [this] { advance(2); });
    EXPECT_NEAR(slider().value(), 0.7, 1e-6);
    EXPECT_EQ(player->currentTime(), 28);
    EXPECT_EQ(elapsed(), "00:00:28");
}

TEST_F(BottomBarTest, ANewResourceShowsNothingOfTheLastOne)
{
    makePlayer();
    playMovie(40);
    advance(10);
    ASSERT_EQ(elapsed(), "00:00:10");
    // This item never supplies a length or a time, so any leftover 10 or 40 seconds from the
    // previous movie would still be on show.
    play({item("标清", home() + "/movies/missing.mp4")});
    EXPECT_EQ(elapsed(), "00:00:00");
    EXPECT_EQ(total(), "00:00:00");
    EXPECT_EQ(slider().value(), 0);
    EXPECT_FALSE(slider().isEnabled());
}

TEST_F(BottomBarTest, TheSliderIsAlways34PointsTallAndAtLeast100Wide)
{
    // Both limits act at once: the width grows from 20 to 100 and the height shrinks from 80 to
    // 34, while the origin stays. Later changes through setFrame() and setBounds() are held to the
    // same height.
    auto small = TCPlayerSlider::initWithFrame(Rect(5, 6, 20, 80));
    EXPECT_EQ(small->frame(), Rect(5, 6, 100, 34));
    small->setFrame(Rect(0, 0, 250, 10));
    EXPECT_EQ(small->frame(), Rect(0, 0, 250, 34));
    small->setBounds(Rect(0, 0, 250, 60));
    EXPECT_EQ(small->bounds().height(), 34);
    // The track is 24 points shorter than the slider, so touch positions are worked out from
    // trackLength(), not from the frame's width.
    EXPECT_EQ(small->trackLength(), 250 - 24);
}

TEST_F(BottomBarTest, TheQualityButtonOpensTheChooserEvenWhileLoading)
{
    makePlayer();
    SampleReply held = SampleReply::text("", 200, "video/mp4");
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/media/held.mp4", held);
    auto resource = TCPlayResItem::create();
    resource->setItems({item("标清", server().url("/media/held.mp4")), item("高清", movie(10))});
    player->playResource(resource, 0, 0);
    // Confirms the first item is still loading when the button is tapped; the reply is released
    // only after the chooser has been checked.
    ASSERT_TRUE(player->isBuffering());
    platform::finger::tap(*bar().videoTypeSelButn());
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->videos().size(), 2u);
    server().server().releaseHeld();
}

} // namespace
