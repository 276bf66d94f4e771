/*
 * Checks the full-window video overlay: how it opens, plays a file, and closes at the end of the
 * film or at a tap. The fixture launches the app and writes a five-second clip; a test then adds
 * an overlay with addSuper(), may start it with play(), and moves the test clock with advance().
 * Where the end of a clip matters, runUntil() first waits for the engine to run, because the
 * checks after it count seconds of playback.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "common/QXData.h"
#include "media/QXPlay.h"
#include "platform/av/AudioSession.h"
#include "platform/av/MediaPlayer.h"
#include "platform/av/PlayerLayer.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestMovies.h"

namespace {

class PreviewTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        clip = makeTestMovie(home() + "/Documents", "recorded.mp4", 5, 64, 64);
    }
    void TearDown() override
    {
        // Overlays can be stacked, so each dotap() has to take the current one away. If current()
        // kept returning the same overlay, this loop would not end.
        while (auto open = QXPlay::current())
            open->dotap();
        LaunchedAppTest::TearDown();
    }
    bool onWindow(const std::shared_ptr<QXPlay>& overlay) const { return overlay->superview() == delegate->window(); }

    std::string clip;
};

TEST_F(PreviewTest, TheOverlayCoversTheWholeWindowAndPlaysTheFileOnce)
{
    auto overlay = QXPlay::addSuper();
    EXPECT_EQ(QXPlay::current(), overlay);
    EXPECT_EQ(overlay->frame(), platform::Screen::main().bounds());
    EXPECT_EQ(delegate->window()->subviews().back(), overlay) << "over the tab bar and every screen";
    EXPECT_TRUE(overlay->isJiaZ());
    overlay->play(clip);
    EXPECT_TRUE(platform::AudioSession::sharedInstance().isActive());
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategorySoloAmbient);
    EXPECT_EQ(overlay->playerLayer()->videoGravity, platform::VideoGravity::ResizeAspect);
    ASSERT_TRUE(runUntil([&] { return overlay->player()->engine()->isRunning(); }));
    // The square 64 x 64 clip fitted into the 375 x 667 window is 375 wide and high, with (667 -
    // 375) / 2 = 146 points free above and below.
    EXPECT_EQ(overlay->playerLayer()->videoRect(), platform::Rect(0, (667 - 375) / 2.0, 375, 375));
    // 4.5 s into the 5 s clip the overlay must still be up; one more second passes the end.
    advance(4.5);
    EXPECT_TRUE(onWindow(overlay));
    advance(1);
    EXPECT_FALSE(overlay->superview()) << "the end closes it";
    EXPECT_FALSE(overlay->isJiaZ());
    EXPECT_FALSE(QXPlay::current());
}

TEST_F(PreviewTest, ATapStopsAndClosesAtOnce)
{
    auto overlay = QXPlay::addSuper();
    overlay->play(clip);
    ASSERT_TRUE(runUntil([&] { return overlay->player()->engine()->isRunning(); }));
    // Held here because the tap makes the overlay drop its player, and the rate is read after
    // that.
    auto player = overlay->player();
    platform::finger::tap(*overlay);
    EXPECT_FALSE(overlay->superview());
    EXPECT_FALSE(overlay->player());
    EXPECT_EQ(player->rate(), 0);
}

TEST_F(PreviewTest, OnlyTheEndOfItsOwnVideoClosesIt)
{
    auto overlay = QXPlay::addSuper();
    overlay->play(clip);
    // Two seconds against the overlay's five: after 3 s only this player has ended, after 6 s both
    // have.
    auto other = platform::MediaPlayer::playerWithPlayerItem(
        platform::MediaPlayerItem::playerItemWithURL(makeTestMovie(home() + "/Documents", "short.mp4", 2)));
    other->play();
    ASSERT_TRUE(runUntil([&] { return other->engine()->isRunning() && overlay->player()->engine()->isRunning(); }));
    advance(3);
    EXPECT_TRUE(onWindow(overlay)) << "another player's end is not this one's";
    advance(3);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(PreviewTest, AFileThatCannotPlayLeavesABlackOverlayUntilATap)
{
    auto overlay = QXPlay::addSuper();
    overlay->play(home() + "/Documents/missing.mp4");
    ASSERT_TRUE(runUntil([&] { return overlay->player()->hasFailed(); }));
    // A failed file has no end to reach, so even a minute changes nothing and the overlay waits
    // for the tap.
    advance(60);
    EXPECT_TRUE(onWindow(overlay));
    EXPECT_EQ(overlay->backgroundColor(), platform::Color::blackColor());
    platform::finger::tap(*overlay);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(PreviewTest, TheNewestOverlayIsTheCurrentOneAndAnOlderOneClosesAlone)
{
    auto first = QXPlay::addSuper();
    auto second = QXPlay::addSuper();
    EXPECT_EQ(QXPlay::current(), second);
    // Closing the older overlay must leave both the newer one and the answer of current() alone.
    first->dotap();
    EXPECT_TRUE(onWindow(second));
    EXPECT_EQ(QXPlay::current(), second);
}

TEST_F(PreviewTest, TheLoopingSoundComesFromTheCachedCopy)
{
    auto overlay = QXPlay::addSuper();
    overlay->play(clip);
    overlay->setupAudio();
    EXPECT_FALSE(overlay->audioPlayer());
    EXPECT_TRUE(platform::Log::capturedContains("初始化播放器过程发生错误,错误信息:"));

    // The clip in Documents was not enough for the first setupAudio(); a file of the same name
    // under fileGup() is.
    makeTestMovie(QXData::fileGup(), "recorded.mp4", 3);
    overlay->setupAudio();
    ASSERT_TRUE(overlay->audioPlayer());
    EXPECT_EQ(overlay->audioPlayer()->numberOfLoops(), -1);
    EXPECT_TRUE(overlay->audioPlayer()->isPlaying());
}

} // namespace
