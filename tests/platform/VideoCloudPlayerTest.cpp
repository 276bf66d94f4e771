/*
 * Drives the cloud video player against a test server and checks what it plays, reports and draws.
 * The fixture builds a window, a player and a recording delegate; a test registers an account and
 * a video, runs the loop until a started or failed event has come, and then reads the recorded
 * events, the view and the requests the server saw. One test first uploads a movie and plays it
 * under the id the upload returned. Events pile up in one recorder, so a test that registers more
 * than once has to clear it in between.
 */
#include "platform/services/VideoCloudPlayerController.h"
#include "platform/services/PlayerMessageLabel.h"

#include "platform/foundation/Settings.h"
#include "platform/services/VideoCloudPlayerView.h"
#include "platform/services/VideoUploadClient.h"
#include "platform/services/VideoUploadClientDelegate.h"
#include "platform/ui/Device.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/TestMovies.h"

using platform::VideoCloudPlayerController;
using platform::VideoCloudPlayerEvent;

namespace {

class Events : public platform::VideoCloudPlayerDelegate {
public:
    std::vector<std::pair<VideoCloudPlayerEvent, int>> events;
    std::vector<bool> fullScreens;
    // Starts at -1 so that a report of second 0 can be told from no report at all.
    int64_t lastSecond = -1;
    bool showMessages = true;

    void videoCloudPlayerEvent(VideoCloudPlayerController&, VideoCloudPlayerEvent event, int code) override
    {
        events.emplace_back(event, code);
    }
    void videoCloudPlayerFullScreenChanged(VideoCloudPlayerController&, bool full) override { fullScreens.push_back(full); }
    void videoCloudPlayerTitleAndPlayTime(VideoCloudPlayerController&, const std::string&, int64_t second) override
    {
        lastSecond = second;
    }
    bool videoCloudPlayerShouldShowMessages(VideoCloudPlayerController&) override { return showMessages; }
    // Looks through the whole list, so it stays true once the event has come, whatever came after;
    // the code is ignored.
    bool saw(VideoCloudPlayerEvent event) const
    {
        return std::any_of(events.begin(), events.end(), [&](auto& e) { return e.first == event; });
    }
};

class Finished : public platform::VideoUploadClientDelegate {
public:
    // Atomic because the upload client calls its delegate from its own thread while the test
    // thread polls. onComplete stores code before done, so a test that sees done as true reads the
    // final code, not the -99 it starts with.
    std::atomic<bool> done = false;
    std::atomic<int> code = -99;
    std::string videoUnique;
    void onInit(const std::string&, const std::string& vu, const std::string&) override { videoUnique = vu; }
    void onComplete(int result, const std::string&) override
    {
        code = result;
        done = true;
    }
};

class VideoCloudPlayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        owner = std::make_shared<platform::ViewController>();
        controller = VideoCloudPlayerController::create();
        controller->setDelegate(events);
        view = controller->createPlayer(*owner, platform::Rect(0, 0, 375, 667));
        window->addSubview(view);
    }
    // Start and failure both end the wait, so a failed playback shows up in the next check and not
    // as a time-out. A leftover event from an earlier registration satisfies it immediately.
    bool settled()
    {
        return events->saw(VideoCloudPlayerEvent::Started) || events->saw(VideoCloudPlayerEvent::Failed);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> owner;
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<VideoCloudPlayerController> controller;
    std::shared_ptr<platform::View> view;
};

TEST_F(VideoCloudPlayerTest, TheCloudPlaysItsAccountsVideoByItself)
{
    const std::string account = server().server().cloudAccount();
    ASSERT_FALSE(account.empty());
    ASSERT_TRUE(controller->registerVodPlayback(account, "3b9ac90212"));
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    ASSERT_TRUE(events->saw(VideoCloudPlayerEvent::Started));
    EXPECT_EQ(controller->engine()->duration(), 15);
    advance(3);
    EXPECT_EQ(events->lastSecond, 3);
    EXPECT_EQ(platform::finger::textOf(*controller->playerView()->timeLabel()), "00:00:03 / 00:00:15");
    const auto requests = server().server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/vod/media/3b9ac90212");
    EXPECT_EQ(requests.back().queryValue("userid"), account);
}

TEST_F(VideoCloudPlayerTest, WithoutAnAccountOrAVideoNothingIsAskedAndTheFailureIsReported)
{
    // The first two cases fail on an empty account or video before a request goes out. The other
    // two are complete but name a pair the cloud does not have, so the failure code comes from the
    // playback engine.
    const struct {
        std::string account;
        std::string video;
        int code;
    } cases[] = {
        {"", "3b9ac90212", VideoCloudPlayerController::MissingAccount},
        {server().server().cloudAccount(), "", VideoCloudPlayerController::MissingVideo},
        {"someoneelse", "3b9ac90212", platform::PlaybackEngine::SourceNotFound},
        {server().server().cloudAccount(), "0000000000", platform::PlaybackEngine::SourceNotFound},
    };
    for (const auto& c : cases) {
        // Without this the Failed event of the case before would end the wait at once, and back()
        // would give the old code.
        events->events.clear();
        controller->registerVodPlayback(c.account, c.video);
        ASSERT_TRUE(runUntil([&] { return settled(); })) << c.account << "/" << c.video;
        ASSERT_TRUE(events->saw(VideoCloudPlayerEvent::Failed));
        EXPECT_EQ(events->events.back().second, c.code);
        EXPECT_FALSE(controller->isPlaying());
        EXPECT_FALSE(controller->playerView()->messageLabel()->isHidden()) << "the player says so itself";
    }
    EXPECT_EQ(server().server().requests().size(), 2u) << "only the two with an account and a video asked the cloud";
}

TEST_F(VideoCloudPlayerTest, AnUploadedVideoPlaysBackUnderItsIdForTheUploader)
{
    const std::string movie = makeTestMovie(home() + "/movies", "lesson.mp4", 9);
    platform::Settings::set("video_upload_url", server().baseUrl());
    auto finished = std::make_shared<Finished>();
    auto uploader = platform::VideoUploadClient::create("k3j5h7g9f1", platform::Settings::get("video_cloud_upload_key"));
    uploader->setDelegate(finished);
    ASSERT_EQ(uploader->uploadFile(movie, "127.0.0.1"), 0);
    ASSERT_TRUE(runUntil([&] { return finished->done.load(); }, 10));
    ASSERT_EQ(finished->code, 0);

    // The id from onInit links the two halves. It is read only after the upload has completed with
    // code 0, and it is registered together with the uploader's own user id.
    controller->registerVodPlayback("k3j5h7g9f1", finished->videoUnique);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    EXPECT_TRUE(events->saw(VideoCloudPlayerEvent::Started));
    EXPECT_EQ(controller->engine()->duration(), 9);
}

TEST_F(VideoCloudPlayerTest, TurningTheDeviceGoesFullScreenAndHidesTheStatusBarWhenSet)
{
    controller->setRotatesByGravity(true);
    controller->setHidesStatusBarInFullScreen(true);
    platform::Device::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(controller->isFullScreen());
    EXPECT_TRUE(controller->isStatusBarHidden());
    // The portrait size of 375 by 667 with its sides swapped.
    EXPECT_EQ(view->bounds().size, platform::Size(667, 375));
    platform::Device::current().setOrientation(platform::DeviceOrientation::Portrait);
    EXPECT_FALSE(controller->isStatusBarHidden());
    EXPECT_EQ(view->frame(), platform::Rect(0, 0, 375, 667));
    // One entry for each turn: entering and leaving are reported once, without repeats.
    EXPECT_EQ(events->fullScreens, (std::vector<bool>{true, false}));

    controller->setRotatesByGravity(false);
    platform::Device::current().setOrientation(platform::DeviceOrientation::LandscapeRight);
    EXPECT_FALSE(controller->isFullScreen());
}

TEST_F(VideoCloudPlayerTest, DestroyingThePlayerEndsPlaybackAndTakesItsViewAway)
{
    controller->registerVodPlayback(server().server().cloudAccount(), "3b9ac90212");
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    controller->destroyPlayer();
    // The fixture still holds the view, so it can be asked for its superview after the controller
    // has let it go.
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(controller->playerView());
    EXPECT_FALSE(controller->isPlaying());
    // A destroyed player refuses a new video, even with the account and id it took before.
    EXPECT_FALSE(controller->registerVodPlayback(server().server().cloudAccount(), "3b9ac90212"));
}

} // namespace
