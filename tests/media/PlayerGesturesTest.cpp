/*
 * Drives the player's control layer with simulated fingers and checks what each gesture does to
 * the brightness, the volume, the playing position, the bar and full screen. SetUp makes one
 * player that fills the space below the header, and the tests act on its control view. A pan is
 * turned into whole units of travel: its direction picks between seeking and adjusting, and for an
 * upright pan the side of the screen picks brightness or volume. Movie time moves by advance, so
 * positions in seconds can be compared exactly.
 */
#include "tests/media/PlayerFixture.h"

#include "media/TCPlayerActionHandler.h"
#include "platform/av/MusicPlayer.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::Point;
using sampleserver::SampleReply;

namespace {

class PlayerGesturesTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // The base must come first, since the player is added to the window it makes.
        PlayerFixture::SetUp();
        makePlayer();
    }
    // A pan on the control view from a point of it: the finger starts to move (by a point
    // sideways, which the pan counts from), then travels by the whole offset.
    void panFrom(Point at, Point offset)
    {
        // An offset of {50, 5} sends the finger through {1, 0}, {26, 2.5} and {51, 5}, of which
        // the pan counts 50 points.
        platform::finger::pan(control(), {{1, 0}, {1 + offset.x / 2, offset.y / 2}, {1 + offset.x, offset.y}}, at);
    }
    std::string timeText() { return platform::finger::textOf(*control().timeLabel()); }

    // The player is 375 x 603: left half from x 0, right half from x 187.5.
    const Point left{100, 300};
    const Point right{300, 300};
};

TEST_F(PlayerGesturesTest, AVerticalPanChangesBrightnessOnTheLeftAndVolumeOnTheRightByWholeUnits)
{
    ASSERT_EQ(control().unitPixel(), 10) << "a unit is five pixels of a 2x screen";
    auto& music = platform::MusicPlayer::applicationMusicPlayer();
    const struct {
        const char* name;
        double up;
        double change;
    } cases[] = {
        {"9 points", 9, 0},
        {"25 points", 25, 0.1},
        {"25 points down", -25, -0.1},
    };
    // Parts of a unit are dropped: 9 points are no unit, and 25 are two units of 10, each worth
    // 0.05, which makes 0.1. Both values start from the middle in each case, so neither end can
    // cut the change short.
    for (const auto& c : cases) {
        control().setLuminance(0.5);
        music.setVolume(0.5f);
        // Screen y grows downwards, so an upward movement is negative.
        panFrom(left, {0, -c.up});
        EXPECT_NEAR(control().luminance(), 0.5 + c.change, 1e-9) << c.name;
        panFrom(right, {0, -c.up});
        EXPECT_NEAR(music.volume(), 0.5 + c.change, 1e-6) << c.name;
        // The kind chosen for one pan must be cleared at its end, or the next pan could not choose
        // its own.
        EXPECT_EQ(control().operationKind(), TCPlayerBaseControlView::OperationNone) << c.name;
    }
}

TEST_F(PlayerGesturesTest, BrightnessAndVolumeStopAtTheirEnds)
{
    auto& music = platform::MusicPlayer::applicationMusicPlayer();
    // 400 points are 40 units, or 2.0 in all, which is more than the whole range from any starting
    // value. The overlay darkens the picture, so its alpha runs against the brightness: 0.9 at the
    // floor and 0 at full brightness.
    panFrom(left, {0, 400});
    EXPECT_NEAR(control().brightnessView()->alpha(), 0.9, 1e-9) << "the floor is minLumina";
    panFrom(left, {0, -400});
    EXPECT_EQ(control().brightnessView()->alpha(), 0);
    panFrom(right, {0, 400});
    EXPECT_EQ(music.volume(), 0);
    panFrom(right, {0, -400});
    EXPECT_EQ(music.volume(), 1);
    EXPECT_EQ(control().brightnessView()->alpha(), 0) << "the overlay keeps its alpha after the pan";
}

TEST_F(PlayerGesturesTest, ASidewaysPanSeeksFromWhereItBeganWithinTheMovie)
{
    // One frame a second keeps a movie of over an hour cheap to make; the length is needed for the
    // hours in the label.
    play({item("标清", movie(4000, 1))});
    advance(30);
    ASSERT_EQ(player->currentTime(), 30);
    // One unit is one second: 50 points move 5 seconds from 30 to 35, while -400 would reach -10
    // and stops at 0. Either half of the screen seeks, as the side matters only to upright pans.
    const struct {
        Point at;
        double dx;
        const char* shown;
        int64_t target;
    } cases[] = {
        {left, 50, "00:00:35", 35},
        {right, -50, "00:00:25", 25},
        {left, -400, "00:00:00", 0},
    };
    for (const auto& c : cases) {
        player->seekTo(30);
        panFrom(c.at, {c.dx, 5});
        // The label is hidden once the pan ends but keeps its last text, which is what is read
        // here.
        EXPECT_EQ(timeText(), c.shown);
        EXPECT_EQ(player->currentTime(), c.target);
        EXPECT_TRUE(control().timeLabel()->isHidden());
    }
    // The label shows while the finger moves, counting from the start of the pan.
    player->seekTo(30);
    control().changeUnitPixel(0.01);
    // With a unit of 0.01 points this is 3695.5 units, so 3695 seconds are added to 30, giving
    // 3725 or 01:02:05. The spare half unit keeps rounding errors away from a whole number.
    panFrom(left, {36.955, 0});
    EXPECT_EQ(timeText(), "01:02:05");
    EXPECT_EQ(player->currentTime(), 3725);
    // The encoded length may differ a little from 4000. At 3990 or more the seconds after 01:06:00
    // have two digits, which the text built below relies on.
    ASSERT_GE(player->duration(), 3990);
    // 6000 seconds from 3725 lead far past the end, so the target is cut to the duration.
    panFrom(left, {60, 0});
    EXPECT_EQ(player->currentTime(), player->duration()) << "the end of the movie";
    EXPECT_EQ(timeText(), "01:06:" + std::to_string(player->duration() - 3960));
}

TEST_F(PlayerGesturesTest, APanThatEndsBeforeAWholeUnitOrIsCancelledDoesNotSeek)
{
    playMovie(60);
    advance(10);
    panFrom(left, {9, 0});
    EXPECT_EQ(player->currentTime(), 10);
    // The finger travels well over a unit this time, so it is the cancelling alone that prevents
    // the seek.
    platform::finger::cancelledPan(control(), {{20, 0}, {80, 0}}, left);
    EXPECT_TRUE(control().timeLabel()->isHidden());
    EXPECT_EQ(player->currentTime(), 10);
    EXPECT_EQ(control().operationKind(), TCPlayerBaseControlView::OperationNone);
}

TEST_F(PlayerGesturesTest, WhileTheMovieLoadsASeekPanShowsAndDoesNothing)
{
    SampleReply held = SampleReply::text("", 200, "video/mp4");
    // The server keeps the reply back, which holds the player in its loading state for as long as
    // the test needs.
    held.holdUntilReleased = true;
    server().server().setReply("GET", "/media/held.mp4", held);
    player->playResource(TCPlayResItem::create(), 0, 0);
    auto resource = TCPlayResItem::create();
    resource->items().push_back(item("标清", server().url("/media/held.mp4")));
    player->playResource(resource, 0, 0);
    ASSERT_TRUE(player->isBuffering());
    panFrom(left, {80, 0});
    // Nothing was ever written to the label, unlike after a normal seek, where the hidden label
    // keeps its text.
    EXPECT_EQ(timeText(), "");
    // The stroke starts at the right edge, where it would open the chooser if a movie were
    // playing.
    platform::finger::swipe(control(), platform::SwipeDirectionLeft, Point{370, 300});
    EXPECT_FALSE(chooser()) << "no chooser while loading";
    // Lets the waiting request finish, so that it does not outlast the test.
    server().server().releaseHeld();
}

TEST_F(PlayerGesturesTest, ALeftSwipeAtTheRightEdgeOpensTheChooserAndElsewhereItIsAPan)
{
    playMovie(60);
    advance(20);
    ASSERT_TRUE(platform::finger::swipe(control(), platform::SwipeDirectionLeft, Point{200, 300}));
    EXPECT_FALSE(chooser());
    // 99 points are nine whole units, so the position goes from 20 to 11.
    EXPECT_EQ(player->currentTime(), 11) << "the stroke seeked back by the 99 points it travelled after it began";

    ASSERT_TRUE(platform::finger::swipe(control(), platform::SwipeDirectionLeft, Point{340, 300}));
    ASSERT_TRUE(chooser());
    // The chooser lists the items of the resource, and playMovie gives it one.
    EXPECT_EQ(chooser()->videos().size(), 1u);

    // The switch removes the recognizer itself and puts one back, so the change takes effect on a
    // player already in use.
    control().setEnableSwipeLeft(false);
    EXPECT_FALSE(control().swipeRecognizer());
    control().setEnableSwipeLeft(true);
    EXPECT_TRUE(control().swipeRecognizer());
}

TEST_F(PlayerGesturesTest, ATapShowsOrHidesTheBarAndOutsideFullScreenTwoTapsAreTwo)
{
    playMovie(60);
    ASSERT_FALSE(player->isBottomBarShowing()) << "playing hides the bar";
    platform::finger::tap(control());
    EXPECT_TRUE(player->isBottomBarShowing());
    // The bar hides by itself when nobody touches the player for about five seconds.
    advance(5.1);
    EXPECT_FALSE(player->isBottomBarShowing());

    // Without this recognizer a double tap arrives as two single taps, which show the bar and hide
    // it again.
    EXPECT_FALSE(control().doubleTapRecognizer());
    platform::finger::doubleTap(control());
    EXPECT_FALSE(player->isBottomBarShowing()) << "shown by the first, hidden by the second";
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_TRUE(platform::Log::capturedContains("单击播放器"));
}

TEST_F(PlayerGesturesTest, InFullScreenADoubleTapOrAPinchLeavesIt)
{
    auto handler = std::make_shared<TCPlayerActionHandler>();
    std::vector<int> clicks;
    handler->setClickBlock([&](platform::PlayerCoreView&, int kind) { clicks.push_back(kind); });
    player->setActionHandler(handler);

    player->toggleFullScreen();
    // The change to full screen is animated, and the gestures are checked only after it has
    // finished.
    advance(0.25);
    ASSERT_TRUE(control().doubleTapRecognizer());
    ASSERT_TRUE(control().pinchRecognizer());
    platform::finger::doubleTap(control());
    EXPECT_FALSE(player->isFullScreen());
    advance(0.25);
    EXPECT_FALSE(control().doubleTapRecognizer()) << "the full-screen gestures go with it";
    EXPECT_FALSE(control().pinchRecognizer());

    player->toggleFullScreen();
    advance(0.25);
    // A scale of 0.9 is still too wide to count, and it reports no click either.
    platform::finger::pinch(control(), {0.95, 0.9});
    EXPECT_TRUE(player->isFullScreen()) << "not closed far enough";
    // Both 0.7 and 0.6 count as closed, so one pinch reports twice. A second toggle would bring
    // full screen back, and the next check shows that it does not.
    platform::finger::pinch(control(), {0.9, 0.7, 0.6});
    EXPECT_FALSE(player->isFullScreen());
    advance(0.25);
    platform::finger::tap(control());
    // In order: 1 for the double tap, 2 twice for the pinch and 0 for the single tap.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2, 0})) << "the repeated pinch is reported again; the core drops its toggle";
}

TEST_F(PlayerGesturesTest, TheSpinnerRunsWhileTheMovieLoads)
{
    auto& spinner = *control().indicatorView();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.frame().size, platform::Size(200, 200));
    // The middle of the 375 x 603 player in its own coordinates, not in the window's.
    EXPECT_EQ(spinner.center(), Point(187.5, 301.5));
    player->playResource(TCPlayResItem::create(), 0, 0);
    auto resource = TCPlayResItem::create();
    resource->items().push_back(item("标清", movie(10)));
    player->playResource(resource, 0, 0);
    // It has to spin as soon as playResource returns, before any of the movie is loaded.
    EXPECT_TRUE(spinner.isAnimating());
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    EXPECT_FALSE(spinner.isAnimating());

    // The item is swapped inside the same resource for a path without a file, to show that a
    // failed load stops the spinner too.
    resource->items()[0] = item("标清", home() + "/none.mp4");
    player->playResource(resource, 0, 0);
    EXPECT_TRUE(spinner.isAnimating());
    ASSERT_TRUE(runUntil([&] { return player->state() == platform::PlayerCoreView::Stopped; }));
    EXPECT_FALSE(spinner.isAnimating());
}

// Each row pairs a setter with its getter. Zero is refused throughout, and 1 is refused for
// luminaStep and minLumina, so their limits are not themselves allowed.
TEST_F(PlayerGesturesTest, TheCheckedSettersRefuseValuesOutOfRange)
{
    const struct {
        const char* name;
        void (TCPlayerBaseControlView::*change)(double);
        double (TCPlayerBaseControlView::*read)() const;
        double good;
        std::vector<double> refused;
    } cases[] = {
        {"luminaStep", &TCPlayerBaseControlView::changeLuminaStep, &TCPlayerBaseControlView::luminaStep, 0.2, {0, 1, -0.5}},
        {"volumeStep", &TCPlayerBaseControlView::changeVolumeStep, &TCPlayerBaseControlView::volumeStep, 0.2, {0, 1.5}},
        {"timeStep", &TCPlayerBaseControlView::changeTimeStep, &TCPlayerBaseControlView::timeStep, 3, {0, -1}},
        {"unitPixel", &TCPlayerBaseControlView::changeUnitPixel, &TCPlayerBaseControlView::unitPixel, 4, {0, -2}},
        {"minLumina", &TCPlayerBaseControlView::changeMinLumina, &TCPlayerBaseControlView::minLumina, 0.3, {0, 1}},
    };
    auto& view = control();
    // The good value goes in first, so a refused one must leave it standing: luminaStep still
    // reads 0.2 after 0, 1 and -0.5. A setter that moved bad values to the nearest limit would
    // fail here.
    for (const auto& c : cases) {
        (view.*c.change)(c.good);
        for (double bad : c.refused) {
            (view.*c.change)(bad);
            EXPECT_EQ((view.*c.read)(), c.good) << c.name << " " << bad;
        }
    }
}

} // namespace
