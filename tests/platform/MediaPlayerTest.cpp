/*
 * Plays movies and sounds through their players and checks what comes out: end notifications,
 * rate, drawn picture, delegate calls. The fixture collects the items that end into one list by
 * way of the notification center. Reading and decoding go on beside the test, so a test first
 * waits with runUntil for the state it needs and only then moves time on with advance. The layer
 * tests add a PlayerLayer to a view and render that view, so the picture is judged by its pixels.
 */
#include "platform/av/AudioPlayer.h"
#include <cmath>
#include "platform/av/MediaPlayer.h"
#include "platform/av/FrameDecoder.h"
#include "platform/av/PlaybackEngine.h"
#include "platform/av/MusicPlayer.h"
#include "platform/av/PlayerLayer.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

using platform::MediaPlayer;
using platform::MediaPlayerItem;

namespace {

class MediaPlayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(this, MediaPlayerItem::didPlayToEndTimeNotification,
                                                                  [this](const platform::Notification& n) {
                                                                      // any_cast needs the exact type: an object held as
                                                                      // anything but a shared_ptr to MediaPlayerItem
                                                                      // throws std::bad_any_cast here and is not recorded.
                                                                      ended.push_back(std::any_cast<std::shared_ptr<MediaPlayerItem>>(n.object));
                                                                  });
    }
    // Items in the order their notifications came. Comparing it with a list compares pointers, so
    // the very item objects must match, and a repeated end would show as an extra entry.
    std::vector<std::shared_ptr<MediaPlayerItem>> ended;
};

TEST_F(MediaPlayerTest, EachPlayerNamesItsOwnItemWhenItEnds)
{
    // One movie is given as a file URL and the other as a bare path; both forms have to load.
    auto shortItem = MediaPlayerItem::playerItemWithURL("file://" + makeTestMovie(home() + "/m", "three.mp4", 3));
    auto longItem = MediaPlayerItem::playerItemWithURL(makeTestMovie(home() + "/m", "six.mp4", 6));
    auto first = MediaPlayer::playerWithPlayerItem(shortItem);
    auto second = MediaPlayer::playerWithPlayerItem(longItem);
    first->play();
    second->play();
    EXPECT_EQ(first->rate(), 1);
    // Both engines must be running before time moves, or seconds could pass while a movie is still
    // being read and the ends below would come late.
    ASSERT_TRUE(runUntil([&] { return first->engine()->isRunning() && second->engine()->isRunning(); }));
    advance(3);
    EXPECT_EQ(ended, (std::vector<std::shared_ptr<MediaPlayerItem>>{shortItem}));
    EXPECT_EQ(first->rate(), 0);
    // Six seconds in all: the long item ends now, and the short one must not be named a second
    // time.
    advance(3);
    EXPECT_EQ(ended, (std::vector<std::shared_ptr<MediaPlayerItem>>{shortItem, longItem}));
}

TEST_F(MediaPlayerTest, AnItemThatCannotPlayNeverEnds)
{
    auto player = MediaPlayer::playerWithPlayerItem(MediaPlayerItem::playerItemWithURL(home() + "/none.mp4"));
    player->play();
    // The failure shows up while the loop runs, not from play() itself. The minute that follows
    // gives a wrong end notification time to arrive.
    ASSERT_TRUE(runUntil([&] { return player->hasFailed(); }));
    advance(60);
    EXPECT_TRUE(ended.empty());
}

TEST_F(MediaPlayerTest, TheLayerFitsThePictureAndDrawsTheFrameOfTheCurrentSecond)
{
    auto player = MediaPlayer::playerWithPlayerItem(MediaPlayerItem::playerItemWithURL(platform::Paths::sampleMedia() + "/clip-360.mp4"));
    auto layer = platform::PlayerLayer::playerLayerWithPlayer(player);
    layer->frame = platform::Rect(0, 0, 375, 667);
    EXPECT_TRUE(layer->videoRect().isEmpty()) << "nothing to show before the movie is read";
    ASSERT_TRUE(runUntil([&] { return player->engine()->isReady(); }));
    // The clip is 640 by 360. Fitted to a width of 375 it is 375 * 360 / 640 = 210.94 high, and
    // centring puts its top at (667 - 210.94) / 2 = 228.03.
    const platform::Rect fit = layer->videoRect();
    EXPECT_DOUBLE_EQ(fit.width(), 375);
    EXPECT_DOUBLE_EQ(fit.height(), 375.0 * 360 / 640);
    EXPECT_DOUBLE_EQ(fit.y(), (667 - fit.height()) / 2);
    layer->videoGravity = platform::VideoGravity::ResizeAspectFill;
    // Filling scales by height instead: the picture takes the full 667, and its sides reach past
    // the layer.
    EXPECT_DOUBLE_EQ(layer->videoRect().height(), 667);

    // Back to fitting, since the pixel check near the top needs the bare band that filling would
    // cover.
    layer->videoGravity = platform::VideoGravity::ResizeAspect;
    // Frames are decoded off the main loop; the layer draws the last one ready.
    ASSERT_TRUE(runUntil([&] { return player->engine()->frame() != nullptr; }));
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 375, 667));
    view->setBackgroundColor(platform::Color::blackColor());
    view->layer().addSublayer(layer);
    auto drawn = platform::Renderer::renderViewToImage(*view, 1);
    ASSERT_TRUE(drawn);
    // Row 333 lies inside the fitted picture, which spans about 228 to 439; row 20 lies in the
    // band above it, where the view's black background shows.
    const platform::Color middle = drawn->pixelAt(187, 333);
    EXPECT_GT(middle.red + middle.green + middle.blue, 0.1) << "the picture is there";
    EXPECT_EQ(drawn->pixelAt(187, 20), platform::Color::blackColor()) << "black above the fitted picture";
}

TEST_F(MediaPlayerTest, APlayingLayerMovesOnWithinTheSecond)
{
    auto player = MediaPlayer::playerWithPlayerItem(MediaPlayerItem::playerItemWithURL(platform::Paths::sampleMedia() + "/clip-360.mp4"));
    auto layer = platform::PlayerLayer::playerLayerWithPlayer(player);
    layer->frame = platform::Rect(0, 0, 320, 180);
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 180));
    view->layer().addSublayer(layer);
    ASSERT_TRUE(runUntil([&] { return player->engine()->isReady(); }));
    // A draw asks for the frame at the playing position and shows the last one ready, as a
    // window drawing each frame does.
    auto drawAt = [&](double time) {
        // This image is dropped, as the draw is made for its request alone. Once the decoder's
        // last frame is within 0.05 s of the wanted time, the second draw returns that frame.
        platform::Renderer::renderViewToImage(*view, 1);
        EXPECT_TRUE(runUntil([&] { return std::abs(player->engine()->frameDecoder()->lastFrameTime() - time) < 0.05; })) << time;
        return platform::Renderer::renderViewToImage(*view, 1);
    };
    player->play();
    auto first = drawAt(0);
    advance(0.5);
    // currentTime() still gives 0 after half a second, while the decoder below is expected at 0.5:
    // the picture follows a finer position than the one reported.
    ASSERT_EQ(player->currentTime(), 0) << "still within the first second";
    auto half = drawAt(0.5);
    ASSERT_TRUE(first && half);
    EXPECT_NE(first->pixels(), half->pixels()) << "the picture moves with the clip, not a second at a time";
    player->pause();
    // Pausing sends the picture back from 0.5 to the reported second, 0, so the decoder has to
    // return to its first frame and the pixels match exactly.
    EXPECT_EQ(drawAt(0)->pixels(), first->pixels()) << "paused, it stands on its second";
}

TEST_F(MediaPlayerTest, AnAudioPlayerRepeatsAsAskedAndTellsItsDelegateAtTheEnd)
{
    class Done : public platform::AudioPlayerDelegate {
    public:
        // Counts the calls whatever their success flag says.
        int finished = 0;
        void audioPlayerDidFinishPlayingSuccessfully(platform::AudioPlayer&, bool) override { ++finished; }
    };
    std::string error;
    EXPECT_FALSE(platform::AudioPlayer::initWithData("not a sound", error));
    EXPECT_FALSE(error.empty());

    const std::string path = makeTestMovie(home() + "/m", "two.mp4", 2);
    auto player = platform::AudioPlayer::initWithData(*platform::FileManager::readFile(path), error);
    ASSERT_TRUE(player) << error;
    auto done = std::make_shared<Done>();
    player->setDelegate(done);
    // One loop means one repeat, so the two-second sound lasts 4 s. After 0.1 + 3 = 3.1 s it is in
    // its second pass; 1.5 s more makes 4.6 s, past the end.
    player->setNumberOfLoops(1);
    player->play();
    ASSERT_TRUE(runUntil([&] { return player->duration() > 0; }));
    advance(0.1);
    advance(3);
    EXPECT_EQ(done->finished, 0) << "one repeat to go";
    advance(1.5);
    EXPECT_EQ(done->finished, 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST(MusicPlayerTest, TheVolumeStaysBetweenSilenceAndFull)
{
    auto& music = platform::MusicPlayer::applicationMusicPlayer();
    // Values outside 0 to 1 are clamped to the nearer end, so -1 is kept as 0 and 1.7 as 1.
    for (auto [asked, kept] : std::vector<std::pair<float, float>>{{0.3f, 0.3f}, {-1, 0}, {1.7f, 1}}) {
        music.setVolume(asked);
        EXPECT_FLOAT_EQ(music.volume(), kept) << asked;
    }
    // The player is reached by reference and outlives this test, so its volume is put back for the
    // tests that follow.
    music.resetForTesting();
}

} // namespace
