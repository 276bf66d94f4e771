/*
 * Presents the lesson video screen inside the launched app and checks what each screen type
 * builds. Type 2 makes a core player from up to three URLs, type 1 a cloud player from a video id
 * and the account in the settings, and type 3 shows just the band with its back button. The tests
 * put the screen up through present(), run the loop or advance the clock until the player reaches
 * a state, then read its controls and messages. The fixture's server, or a second one that
 * misbehaves, supplies the media. Leaving goes through the band's back button, after which nothing
 * may stay presented and the players must have stopped.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "course/video/QXLookVideoViewController.h"
#include "media/TCCloudPlayerControlView.h"
#include "media/TCPlayResItem.h"
#include "media/TCPlayerBottomView.h"
#include "media/TCPlayerSlider.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/services/PlayerMessageLabel.h"
#include "platform/services/VideoCloudPlayerController.h"
#include "platform/services/VideoCloudPlayerView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "tests/support/MediaServer.h"

#include <fstream>

using platform::PlayerCoreView;
using sampleserver::SampleReply;

namespace {

class LookVideoScreenTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
    }
    // All inputs are set before the screen is presented, because callers read the finished players
    // as soon as this returns. A URL missing from the vector leaves its setter uncalled, while an
    // empty string is passed on, so {"a"} and {"a", ""} are different inputs.
    std::shared_ptr<QXLookVideoViewController> present(int type, std::vector<std::string> urls = {}, std::string uv = {})
    {
        auto screen = std::make_shared<QXLookVideoViewController>();
        screen->setType(type);
        screen->setUv(std::move(uv));
        if (urls.size() > 0)
            screen->setOneUrl(urls[0]);
        if (urls.size() > 1)
            screen->setTwoUrl(urls[1]);
        if (urls.size() > 2)
            screen->setThreeUrl(urls[2]);
        tabs->presentViewController(screen, false);
        return screen;
    }
    // The cast gives null when the view with tag 1 is not a button.
    std::shared_ptr<platform::Button> backButton(QXLookVideoViewController& screen)
    {
        return std::dynamic_pointer_cast<platform::Button>(screen.view()->viewWithTag(1));
    }
    std::string media(const std::string& name) { return server().url("/media/" + name); }
    // The cast is unchecked here and in control(): both rely on the screen having given its player
    // these very bar and control view types.
    static TCPlayerBottomView& bar(PlayerCoreView& player) { return static_cast<TCPlayerBottomView&>(*player.bottomBar()); }
    static TCCloudPlayerControlView& control(PlayerCoreView& player)
    {
        return static_cast<TCCloudPlayerControlView&>(*player.controlView());
    }
};

TEST_F(LookVideoScreenTest, TheURLsGivenBecomeTheQualitiesLowestFirst)
{
    // A quality's name belongs to the position of its URL, not to the count: {"a", "", "c"} skips
    // the middle one and still calls the third 超清.
    const struct {
        std::vector<std::string> urls;
        std::vector<std::string> types;
    } cases[] = {
        {{"a"}, {"标清"}},
        {{"a", "b"}, {"标清", "高清"}},
        {{"a", ""}, {"标清"}},
        {{"a", "", "c"}, {"标清", "超清"}},
        {{"a", "b", "c"}, {"标清", "高清", "超清"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> urls;
        // An empty name stays an empty URL instead of turning into a clip path, so the screen
        // really meets the gap.
        for (const auto& name : c.urls)
            urls.push_back(name.empty() ? "" : media("clip-" + name + ".mp4"));
        auto screen = present(2, urls);
        auto resource = std::dynamic_pointer_cast<TCPlayResItem>(screen->playerView()->currentResource());
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->name(), "侏罗记");
        std::vector<std::string> types;
        for (const auto& item : resource->items())
            types.push_back(item->type());
        EXPECT_EQ(types, c.types);
        // The last item must hold the last URL that is not empty. For {"a", ""} that is urls[0],
        // one step back, which is enough because no case ends in two empty names.
        EXPECT_EQ(resource->items().back()->url(), urls.back().empty() ? urls[urls.size() - 2] : urls.back());
        EXPECT_EQ(screen->playerView()->playingItem(), resource->items().front());
        screen->dismissViewControllerAnimated(false);
    }
}

TEST_F(LookVideoScreenTest, TheLowestQualityPlaysUnderTheBandWithTheBarAtItsRealLength)
{
    auto screen = present(2, {media("clip-360.mp4"), media("clip-540.mp4")});
    auto player = screen->playerView();
    // The band takes the top 64 points and the player the rest: 64 + 603 is the screen height of
    // 667.
    EXPECT_EQ(player->frame(), platform::Rect(0, 64, 375, 603));
    EXPECT_TRUE(player->isCaching());
    EXPECT_FALSE(player->clearsPlayCache());
    EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::blackColor());
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::CategorySoloAmbient);
    EXPECT_TRUE(platform::AudioSession::sharedInstance().isActive());
    // Playback has to be running before the clock moves, otherwise loading would eat into the
    // three seconds the time label is checked for.
    ASSERT_TRUE(runUntil([&] { return player->isPlaying(); }));
    advance(3);
    platform::finger::tap(*player->controlView());
    EXPECT_TRUE(player->isBottomBarShowing());
    EXPECT_EQ(platform::finger::textOf(*bar(*player).curPlayTimeLabel()), "00:00:03");
    EXPECT_EQ(platform::finger::textOf(*bar(*player).durationTimeLabel()), "00:00:15");
    EXPECT_EQ(platform::finger::textOf(*bar(*player).videoTypeSelButn()), "标清");

    auto back = backButton(*screen);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame(), platform::Rect(0, 20, 44, 44));
    // The tap returns the view that took the touch, so comparing it with the button proves that
    // nothing covers the button.
    EXPECT_EQ(platform::finger::tap(*back), back) << "the band's back button lies over the player";
    EXPECT_FALSE(tabs->presentedViewController());
    // The test's own pointer keeps the screen alive after it is dismissed, so the player's final
    // state can still be read.
    EXPECT_EQ(player->state(), PlayerCoreView::Stopped) << "leaving stops the player";
    EXPECT_FALSE(platform::AudioSession::sharedInstance().isActive());
}

TEST_F(LookVideoScreenTest, ASourceThatIsNoMovieStopsTheSpinnerLeavesTheBarOffAndBackWorks)
{
    std::ifstream file(platform::Paths::sampleMedia() + "/clip-360.mp4", std::ios::binary);
    const std::string movie{std::istreambuf_iterator<char>(file), {}};
    // Both replies carry status 200, and the second also the right content type and the first
    // third of a real movie, so the failure has to be found in the content itself.
    server().server().setReply("GET", "/lesson/page.mp4", SampleReply::text("<html>登录</html>", 200, "text/html"));
    server().server().setReply("GET", "/lesson/cut.mp4", SampleReply::text(movie.substr(0, movie.size() / 3), 200, "video/mp4"));
    // The rtmp address and the empty string never reach the test server, yet they must end in the
    // same stopped state and message as the bad downloads.
    for (const std::string& url : {media("gone.mp4"), server().url("/lesson/page.mp4"), server().url("/lesson/cut.mp4"),
                                   std::string("rtmp://127.0.0.1/live/1"), std::string()}) {
        auto screen = present(2, {url});
        auto player = screen->playerView();
        ASSERT_TRUE(runUntil([&] { return player->state() == PlayerCoreView::Stopped; })) << url;
        EXPECT_FALSE(control(*player).indicatorView()->isAnimating()) << url;
        EXPECT_FALSE(bar(*player).playPauseButton()->isEnabled()) << url;
        EXPECT_FALSE(bar(*player).movieTimeControl()->isEnabled()) << url;
        EXPECT_FALSE(player->messageLabel()->isHidden()) << url;
        // Just the start of the error code is compared, since the sources need not fail with the
        // same one; -1104 and -1105 would both match.
        EXPECT_TRUE(platform::finger::textOf(*player->messageLabel()).starts_with("视频加载失败 (-11")) << url;
        auto back = backButton(*screen);
        EXPECT_EQ(platform::finger::tap(*back), back) << url;
        EXPECT_FALSE(tabs->presentedViewController()) << url;
    }
}

TEST_F(LookVideoScreenTest, TheCloudPlaysTheVideoOfTheAccountAndBackDestroysItsPlayer)
{
    // The account must be set before the screen goes up: without one, the failure text is already
    // showing when present() returns.
    platform::Settings::set("video_cloud_user_id", server().server().cloudAccount());
    auto screen = present(1, {}, "3b9ac90212");
    // This local hides the fixture's control() helper for the rest of the test.
    auto control = screen->control();
    ASSERT_TRUE(control);
    EXPECT_FALSE(screen->playerView());
    // Unlike the core player, the cloud view fills the whole screen and lies under the band, which
    // is why its own back button and title have to be hidden.
    EXPECT_EQ(screen->lcPlayerView()->frame(), platform::Rect(0, 0, 375, 667));
    EXPECT_TRUE(control->playerView()->backButton()->isHidden()) << "the band is the only way back";
    EXPECT_TRUE(control->playerView()->titleLabel()->isHidden());
    ASSERT_TRUE(runUntil([&] { return control->isPlaying(); }));
    EXPECT_EQ(control->engine()->duration(), 15);

    EXPECT_FALSE(screen->prefersStatusBarHidden());
    // Turning the device is all it takes to enter and leave full screen, and the status bar must
    // follow both ways.
    platform::Device::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(screen->prefersStatusBarHidden()) << "the cloud player hides it in full screen";
    platform::Device::current().setOrientation(platform::DeviceOrientation::Portrait);
    EXPECT_FALSE(screen->prefersStatusBarHidden());

    // The view is fetched before leaving so that its removal from the parent can be checked
    // afterwards.
    auto view = screen->lcPlayerView();
    platform::finger::tap(*backButton(*screen));
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(control->isPlaying());
    EXPECT_FALSE(control->playerView());
}

// A lesson whose server trickles, or sends a video without end, says so on the player that
// plays it, within the limits, and the band's back button still closes the screen.
TEST_F(LookVideoScreenTest, AHostileLessonEndsInTheFailureTextOnEitherPlayerAndBackWorks)
{
    // A second server, apart from the fixture's. The cloud player reaches it through
    // video_upload_url, the core player through the full URL it is given.
    MediaServer media;
    media.serveTrickle("/vod/media/3b9ac90212", "", "video/mp4", 2, 0.01);
    media.serveEndless("/lesson/endless.mp4", "", "video/mp4");
    platform::Settings::set("video_cloud_user_id", "cloudaccount");
    platform::Settings::set("video_upload_url", media.url(""));
    platform::Settings::set("video_deadline", "20");
    platform::Settings::set("video_size_limit", std::to_string(1 << 20));

    auto cloud = present(1, {}, "3b9ac90212");
    auto message = cloud->control()->playerView()->messageLabel();
    // Each turn first waits for new bytes, which proves the download is still alive, and then
    // moves the clock one second. After 19 turns the deadline of 20 has not passed; the single
    // advance after the loop reaches it.
    for (int second = 0; second < 19; ++second) {
        const uint64_t sent = media.bytesSent("/vod/media/3b9ac90212");
        ASSERT_TRUE(runUntil([&] { return media.bytesSent("/vod/media/3b9ac90212") > sent; }));
        advance(1);
    }
    EXPECT_TRUE(message->isHidden()) << "still loading";
    advance(1);
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(platform::finger::textOf(*message), "视频加载失败 (-1105)");
    auto back = backButton(*cloud);
    EXPECT_EQ(platform::finger::tap(*back), back);
    EXPECT_FALSE(tabs->presentedViewController());

    auto core = present(2, {media.url("/lesson/endless.mp4")});
    auto player = core->playerView();
    ASSERT_TRUE(runUntil([&] { return player->state() == PlayerCoreView::Stopped; }));
    // Running over the size limit of 1 << 20, or 1048576, gives -1104, while the deadline above
    // gave -1105.
    EXPECT_EQ(platform::finger::textOf(*player->messageLabel()), "视频加载失败 (-1104)");
    back = backButton(*core);
    EXPECT_EQ(platform::finger::tap(*back), back);
    EXPECT_FALSE(tabs->presentedViewController());
}

TEST_F(LookVideoScreenTest, WithoutTheCloudAccountNothingPlaysAndBackStillWorks)
{
    // The launch's own request must be in before the log starts over.
    settle();
    server().server().clearLog();
    auto screen = present(1, {}, "3b9ac90212");
    // The message is up without the loop having run. The advance that follows gives a stray
    // request time to show in the log.
    EXPECT_FALSE(screen->control()->playerView()->messageLabel()->isHidden());
    advance(1);
    EXPECT_FALSE(screen->control()->isPlaying());
    EXPECT_TRUE(server().server().requests().empty());
    platform::finger::tap(*backButton(*screen));
    EXPECT_FALSE(tabs->presentedViewController());
}

TEST_F(LookVideoScreenTest, AnotherTypeShowsOnlyTheBackButton)
{
    // A URL and a video id are both supplied, so the missing players follow from the type and not
    // from missing input.
    auto screen = present(3, {media("clip-360.mp4")}, "3b9ac90212");
    EXPECT_FALSE(screen->playerView());
    EXPECT_FALSE(screen->control());
    EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::white(239.0 / 255, 1));
    ASSERT_EQ(screen->view()->subviews().size(), 1u);
    // The band is as wide as the long side of the screen, 667, and so reaches past the portrait
    // width of 375.
    EXPECT_EQ(screen->view()->subviews()[0]->frame(), platform::Rect(0, 0, 667, 64));
    platform::finger::tap(*backButton(*screen));
    EXPECT_FALSE(tabs->presentedViewController());
}

TEST_F(LookVideoScreenTest, TheScreenStaysPortrait)
{
    QXLookVideoViewController screen;
    EXPECT_FALSE(screen.shouldAutorotate());
    EXPECT_EQ(screen.supportedInterfaceOrientations(), platform::InterfaceOrientationMaskPortrait);
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
}

TEST_F(LookVideoScreenTest, ClockTextsAndTipsThatNothingSends)
{
    // Fractions are cut off, not rounded: 59.9 stays at 59 seconds. 3725 splits into 1 hour, 2
    // minutes and 5 seconds.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{5, "00:00:05"}, {75, "00:01:15"}, {3725, "01:02:05"}, {59.9, "00:00:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(QXLookVideoViewController::timeFormate(c.seconds), c.text);

    auto screen = present(3);
    // The tip is raised by a direct call. Its alert has no buttons, so it must go away by itself
    // within two seconds.
    screen->showTips("网络不给力");
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "温馨提示");
    EXPECT_EQ(alerts[0]->numberOfButtons(), 0);
    advance(2);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

} // namespace
