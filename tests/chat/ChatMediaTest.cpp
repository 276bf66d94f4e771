/*
 * Drives the chat screen with simulated touches and checks what becomes of its pictures, voices,
 * movies, places, avatars and links. A test opens the chat, puts a message in as the partner or
 * picks media as the user, taps a window point or a bubble, settles, and then reads the outcome
 * from the message list, the row models, the hints and the shared services. Those services are
 * reached through static calls and outlive a test, so the fixture resets them around it. Rows
 * (dataSource()) and messages (messages()) are separate lists with separate indexes, and the
 * newest entry of both is found from the end.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "tests/support/TestMovies.h"
#include "tests/support/VoiceWaves.h"

#include "chat/IMCDDeviceManager.h"
#include "chat/IMChatAudioBubbleView.h"
#include "chat/IMChatTextBubbleView.h"
#include "chat/IMChatVideoBubbleView.h"
#include "chat/LocationViewController.h"
#include "chat/MessageReadManager.h"
#include "chat/ChatRouterEvents.h"
#include "social/QXPersonalHomePageViewController.h"

#include "platform/av/AudioSession.h"
#include "platform/av/MediaPlayer.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/MediaQueue.h"
#include "platform/av/MoviePlayerViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Album.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/PhotoBrowser.h"
#include "platform/kits/PhotoBrowserPhoto.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"

#include <future>

namespace {

// The chat's pictures and voices as a finger reaches them: the more panel's keys, the picker
// over the chat, and taps on the bubbles of the rows.
class ChatMediaTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        // State held behind static accessors would carry over from an earlier test: a geocoder
        // request left pending there, for example, would break the count of exactly one that
        // locate() asserts.
        IMCDDeviceManager::resetForTesting();
        MessageReadManager::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        platform::MapView::resetForTesting();
    }
    void TearDown() override
    {
        platform::Geocoder::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::MapView::resetForTesting();
        platform::ImagePickerController::Testing::reset();
        IMCDDeviceManager::resetForTesting();
        MessageReadManager::resetForTesting();
        // A test may end with an export still queued. Waiting here keeps that job from running on
        // while the base fixture is torn down or into the next test.
        platform::av::mediaQueue().waitUntilIdle();
        ChatScreenTest::TearDown();
    }

    // The point is in window coordinates, so the fixed points used by the tests hold only for the
    // window size and layout they were measured on. Settling is part of the tap, and callers can
    // check results at once.
    void tapAt(platform::Point point)
    {
        platform::finger::tapAt(*delegate->window(), point);
        settle();
    }
    static bool showPicker() { return platform::UserDefaults::standardUserDefaults().boolForKey("isShowPicker"); }
    static std::shared_ptr<platform::ImagePickerController> picker() { return platform::ImagePickerController::Testing::current(); }
    size_t sentPictures() const
    {
        size_t count = 0;
        // "10001" is the user's own id in these tests, so pictures received from the partner are
        // not counted. Only the first body is looked at, which needs every message to have at
        // least one.
        for (const auto& message : chat->messages())
            count += message->bodies.front().type == platform::ChatBodyType::Image && message->from == "10001";
        return count;
    }
    // The bubble of the row, tapped in its middle.
    void tapBubble(int row)
    {
        auto shown = cell(row);
        // A fatal assertion leaves only this helper, not the test that called it. It keeps a
        // missing cell from being dereferenced below, and the test then goes on and fails at its
        // own checks.
        ASSERT_TRUE(shown) << row;
        platform::finger::tap(*shown->bubbleView());
        settle();
    }
    // A picture from the partner: its file here, or (without a path) still at the relay.
    platform::ChatMessageBody pictureBody(const std::string& path, platform::ChatDownloadState thumbnail,
                                          platform::ChatDownloadState picture) const
    {
        // Both file ids are set whatever the states are, so a body without a path still names
        // something to fetch. The two sizes share the 4:3 shape, and 320 against 120 in width
        // tells the full picture from its thumbnail.
        platform::ChatMessageBody body;
        body.type = platform::ChatBodyType::Image;
        body.localPath = path;
        body.fileId = "f1";
        body.thumbnailFileId = "t1";
        body.size = {320, 240};
        body.thumbnailSize = {120, 90};
        body.thumbnailDownloadStatus = thumbnail;
        body.downloadStatus = picture;
        return body;
    }
    std::string writePicture() const
    {
        const std::string path = home() + "/picture.png";
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. The 320 by 240 picture matches the size that pictureBody() announces.
        EXPECT_TRUE(platform::FileManager::writeFile(path, platform::Image::solidColor(platform::Color::redColor(), platform::Size(320, 240))->pngData()));
        return path;
    }
    // A voice of the seconds from the partner, its WAV beside the AMR path the body names.
    platform::ChatMessageBody voiceBody(const std::string& name, double seconds) const
    {
        const std::string wav = home() + "/" + name + ".wav";
        // 8000 samples make one second, so a voice of 2 seconds gets 16000 samples. Only the WAV
        // is written: the .amr path given to the body below has no file of its own from this
        // helper.
        platform::FileManager::writeFile(wav, wavBytes(toneSamples(size_t(8000 * seconds))));
        platform::ChatMessageBody body;
        body.type = platform::ChatBodyType::Voice;
        body.localPath = home() + "/" + name + ".amr";
        // The cast drops the fraction, so a voice of 1.5 seconds would be announced as 1. The
        // tests pass whole seconds, which keeps the announced and the real length equal.
        body.duration = int(seconds);
        body.downloadStatus = platform::ChatDownloadState::Successed;
        return body;
    }
    std::shared_ptr<platform::PhotoBrowser> shownBrowser() const
    {
        auto root = delegate->window()->rootViewController();
        // The browser is not presented itself but sits on top of a navigation controller that the
        // root presents. Any missing link, from no root to another kind of controller, ends in
        // null, because casting a null pointer gives null again.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root ? root->presentedViewController() : nullptr);
        return navigation ? std::dynamic_pointer_cast<platform::PhotoBrowser>(navigation->topViewController()) : nullptr;
    }
    std::shared_ptr<LocationViewController> shownMap() const
    {
        return std::dynamic_pointer_cast<LocationViewController>(stack(0)->topViewController());
    }
    // The map finds the device there; the geocoder names the place, or fails without a name.
    void locate(double latitude, double longitude, std::optional<std::string> name)
    {
        // The order matters: the map must report a position before there is a place to name, and
        // the settling in between lets that request reach the geocoder.
        platform::MapView::control().deliverUserLocation(latitude, longitude);
        settle();
        auto control = platform::Geocoder::control();
        // Exactly one request must be waiting, since the reply below goes to index 0. None would
        // leave nothing to answer, and a second would mean that one position was asked about
        // twice.
        ASSERT_EQ(control.pendingRequests().size(), 1u);
        // An empty string and no string are different cases: "" is a successful answer whose place
        // has an empty name, while std::nullopt makes the request fail.
        if (name)
            ASSERT_TRUE(control.answer(0, {{*name, "北京市", {latitude, longitude}}}));
        else
            ASSERT_TRUE(control.fail(0, {platform::LocationError::GeocodeFoundNoResult, "no result", {}}));
        settle();
    }
    // The row must have a cell, as it is dereferenced directly. A bubble of another kind gives
    // null.
    std::shared_ptr<IMChatAudioBubbleView> voiceBubble(int row) { return std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell(row)->bubbleView()); }
    // The hints shown since the count was taken.
    static std::vector<std::string> hintsSince(size_t before)
    {
        // The count must come from an earlier hints().size(). With 3 hints before and 5 now, the
        // last 2 are returned in the order they were shown; with no new ones the result is empty.
        const auto all = hints();
        return std::vector<std::string>(all.begin() + long(before), all.end());
    }
    // A movie the camera filmed: the picker's own file in the temporary folder.
    static std::string filmed(const std::string& name, double seconds = 1)
    {
        const std::string path = makeTestMovie(platform::Paths::temporary(), name, seconds);
        EXPECT_FALSE(path.empty());
        return path;
    }
    void pickWithTheCamera(const std::string& movie)
    {
        // The first point opens the more panel and the second is its camera key, so the order
        // can't be swapped. The camera has to be made available beforehand, and settling after the
        // pick is left to the caller.
        tapAt({349, 644});
        tapAt({230, 622});
        ASSERT_TRUE(picker());
        ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(movie));
    }
    std::vector<platform::ChatMessagePtr> sentVideos() const
    {
        // Unlike sentPictures() this does not look at the sender. It counts sent movies only as
        // long as the test using it receives none from the partner.
        std::vector<platform::ChatMessagePtr> videos;
        for (const auto& message : chat->messages())
            if (message->bodies.front().type == platform::ChatBodyType::Video)
                videos.push_back(message);
        return videos;
    }
    std::shared_ptr<platform::MoviePlayerViewController> shownPlayer() const
    {
        // The player is presented by the root directly, without the navigation controller that
        // wraps the photo browser, so one cast is enough.
        auto root = delegate->window()->rootViewController();
        return std::dynamic_pointer_cast<platform::MoviePlayerViewController>(root ? root->presentedViewController() : nullptr);
    }
    // The row's bubble, tapped at a point in it.
    void tapBubbleAt(int row, platform::Point inBubble)
    {
        auto bubble = cell(row)->bubbleView();
        // The bubble's bounds are converted to window coordinates because tapAt() takes a window
        // point. A bubble whose corner lies at (60, 200), tapped at {6, 6}, gets the touch at (66,
        // 206).
        const platform::Rect frame = bubble->convertRectToView(bubble->bounds(), delegate->window().get());
        tapAt({frame.minX() + inBubble.x, frame.minY() + inBubble.y});
    }
};

TEST_F(ChatMediaTest, ThePickerIsMarkedWhileItIsUpAndAPickedPictureIsSent)
{
    platform::ImagePickerController::Testing::setCameraAvailable(true);
    struct Case {
        const char* what;
        platform::Point key;
        platform::ImagePickerControllerSourceType source;
        std::vector<std::string> media;
        bool pick;
    };
    // Each source is tried with a pick and with a cancel, since the mark and the chat's visibility
    // have to be restored on both ways out. The camera offers movies as well as images, the
    // library images only.
    const Case cases[] = {
        {"photo, picked", {60, 622}, platform::ImagePickerControllerSourceType::PhotoLibrary, {platform::kUTTypeImage}, true},
        {"photo, cancelled", {60, 622}, platform::ImagePickerControllerSourceType::PhotoLibrary, {platform::kUTTypeImage}, false},
        {"camera, shot", {230, 622}, platform::ImagePickerControllerSourceType::Camera, {platform::kUTTypeImage, platform::kUTTypeMovie}, true},
        {"camera, cancelled", {230, 622}, platform::ImagePickerControllerSourceType::Camera, {platform::kUTTypeImage, platform::kUTTypeMovie}, false},
    };
    open();
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tapAt({349, 644});
        tapAt(c.key);
        // The lines below dereference the picker, so a key that opened nothing must end the test
        // here.
        ASSERT_TRUE(picker());
        EXPECT_EQ(picker()->sourceType(), c.source);
        EXPECT_EQ(picker()->mediaTypes(), c.media);
        EXPECT_TRUE(showPicker());
        EXPECT_TRUE(chat->isInvisible()) << "nothing is read under the picker";
        if (c.pick)
            ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::blueColor(), platform::Size(64, 48))));
        else
            ASSERT_TRUE(platform::ImagePickerController::Testing::cancel());
        settle();
        // The chat stays open through all cases, so the count adds up: a pick adds 1 and a cancel
        // 0, giving 1, 1, 2, 2 over the four cases.
        sent += c.pick;
        EXPECT_FALSE(picker()) << "the picker went";
        EXPECT_FALSE(showPicker());
        EXPECT_FALSE(chat->isInvisible());
        EXPECT_EQ(sentPictures(), sent);
    }
    // The last case is a cancel and adds nothing, so the newest message is still the camera shot
    // of 64 by 48.
    const auto& body = chat->messages().back()->bodies.front();
    EXPECT_EQ(body.size.width, 64);
    EXPECT_TRUE(platform::FileManager::fileExists(body.localPath));
}

TEST_F(ChatMediaTest, TheChatComingBackClearsAPickerMarkLeftBehind)
{
    open();
    // The mark is planted by hand after the chat has opened. Set earlier, it could be cleared by
    // the first appearance, and the return to the chat would prove nothing.
    platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", true);
    // Covering the chat with an empty controller and popping it makes the same chat screen appear
    // again, which is the moment under test.
    stack(0)->pushViewController(std::make_shared<platform::ViewController>(), false);
    stack(0)->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(showPicker());
}

TEST_F(ChatMediaTest, APictureHereOpensFullScreenAndOneNotHereIsFetchedOrItsFailureShown)
{
    const std::string file = writePicture();
    using State = platform::ChatDownloadState;
    struct Case {
        const char* what;
        std::string path;
        State thumbnail, picture;
        bool browser;
        std::string hint;
    };
    // The thumbnail is judged apart from the picture: when it failed, the hint names the thumbnail
    // even though the picture is missing too. A failed picture and a pending one end in the same
    // hint. A body marked as downloaded whose file is missing opens no browser and shows no hint.
    const Case cases[] = {
        {"downloaded", file, State::Successed, State::Successed, true, ""},
        {"the picture failed to come", "", State::Successed, State::Failed, false, "图片下载失败"},
        {"the picture is not loaded yet", "", State::Successed, State::Pending, false, "图片下载失败"},
        {"its file unreadable", home() + "/missing.png", State::Successed, State::Successed, false, ""},
        {"the thumbnail failed to come", "", State::Failed, State::Pending, false, "缩略图下载失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new chat screen, but messages of earlier cases may still be listed in
        // it. That is why the row is taken from the end once the message has arrived.
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        const size_t hintsBefore = hints().size();
        open();
        receiveBody(pictureBody(c.path, c.thumbnail, c.picture));
        settle();
        tapBubble(int(chat->dataSource().size()) - 1);
        auto browser = shownBrowser();
        EXPECT_EQ(bool(browser), c.browser);
        if (browser) {
            // The count is asserted before the first photo is read. Its width of 320 shows that
            // the full picture was loaded and not the 120 wide thumbnail.
            ASSERT_EQ(MessageReadManager::defaultManager()->photos().size(), 1u);
            EXPECT_EQ(MessageReadManager::defaultManager()->photos()[0]->image()->size().width, 320);
            EXPECT_FALSE(chat->isScrollToBottom()) << "the list stays where it was";
            // The browser has to go before the next case, where shownBrowser() would otherwise
            // find this one still presented and take it for a new one.
            browser->dismissViewControllerAnimated(false);
            settle();
        }
        const auto all = hints();
        const auto shown = std::vector<std::string>(all.begin() + long(hintsBefore), all.end());
        EXPECT_EQ(shown, c.hint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hint});
    }
}

TEST_F(ChatMediaTest, AVoiceTapPlaysItAndItsRedDotGoesForGood)
{
    open();
    receiveBody(voiceBody("v1", 2));
    receiveBody(voiceBody("v2", 2));
    settle();
    // The two voices are the last two rows in the order they arrived, so the earlier one is second
    // from the end.
    const int first = int(chat->dataSource().size()) - 2;
    const int second = first + 1;
    EXPECT_FALSE(voiceBubble(first)->isReadView()->isHidden()) << "unplayed: the red dot";

    struct Step {
        const char* what;
        int row;
        double wait;
        bool playing;
        bool firstPlaying, secondPlaying;
    };
    // The steps form one sequence and each starts from the state the one before left. A row of -1
    // means no tap, only time passing: the second voice lasts 2 seconds and has played about 0.5,
    // so waiting 3 more takes it past its end.
    const Step steps[] = {
        {"the first plays", first, 0.5, true, true, false},
        {"the same again stops it", first, 0, false, false, false},
        {"again plays it", first, 0.5, true, true, false},
        {"the other takes over", second, 0.5, true, false, true},
        {"the other ends by itself", -1, 3, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.row >= 0)
            tapBubble(step.row);
        advance(step.wait);
        settle();
        EXPECT_EQ(chat->isPlayingAudio(), step.playing);
        EXPECT_EQ(IMCDDeviceManager::sharedInstance().isPlaying(), step.playing);
        // The sensor is checked while a voice plays and after one ended by itself. After a stop by
        // tap the step leaves it open; what holds for a stop at the ear is tested on its own
        // further down.
        if (step.playing || step.row < 0)
            EXPECT_EQ(IMCDDeviceManager::sharedInstance().isProximitySensorEnabled(), step.playing) << "on while it plays, off once it ended";
        // The marks of both rows are checked at every step, so that starting the second voice is
        // also seen to clear the mark of the first.
        EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[first])->isPlaying, step.firstPlaying);
        EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[second])->isPlaying, step.secondPlaying);
    }
    for (int row : {first, second}) {
        EXPECT_TRUE(voiceBubble(row)->isReadView()->isHidden()) << row;
        // Rows and messages are counted differently, so a row number can't index messages(). The
        // message is found by its place from the end, which is the same in both lists for these
        // two voices.
        const auto message = chat->messages()[row == first ? chat->messages().size() - 2 : chat->messages().size() - 1];
        EXPECT_TRUE(platform::boolValue(platform::valueForKey(message->ext, "isPlayed"))) << row;
    }
    // A new screen reads the played mark from the store.
    stack(0)->popToRootViewControllerAnimated(false);
    settle();
    open();
    EXPECT_TRUE(voiceBubble(int(chat->dataSource().size()) - 1)->isReadView()->isHidden());
}

TEST_F(ChatMediaTest, AnUnplayableOrUnloadedVoiceLeavesNoPlayingMark)
{
    using State = platform::ChatDownloadState;
    struct Case {
        const char* what;
        State state;
        bool file;
        std::string hint;
    };
    // The download state is looked at before the file: the last two cases have a playable WAV and
    // still only give a hint, the same one for loading and for failed. The first case is marked as
    // downloaded but has no file, and stays silent.
    const Case cases[] = {
        {"no file to play", State::Successed, false, ""},
        {"still loading", State::Downloading, true, "语音正在下载，请稍后再听"},
        {"its download failed", State::Failed, true, "语音正在下载，请稍后再听"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        const size_t hintsBefore = hints().size();
        open();
        auto body = voiceBody("v", 1);
        // voiceBody() has just written v.wav, so the path is pointed at a name with no WAV beside
        // it. Removing only the .amr would change nothing, as that file was never written.
        if (!c.file)
            body.localPath = home() + "/gone.amr";
        body.downloadStatus = c.state;
        receiveBody(body);
        settle();
        const int row = int(chat->dataSource().size()) - 1;
        tapBubble(row);
        settle();
        EXPECT_FALSE(chat->isPlayingAudio());
        EXPECT_FALSE(std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[row])->isPlaying);
        EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isProximitySensorEnabled());
        const auto all = hints();
        const auto shown = std::vector<std::string>(all.begin() + long(hintsBefore), all.end());
        EXPECT_EQ(shown, c.hint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hint});
    }
}

TEST_F(ChatMediaTest, TheLocationKeyOpensTheMapAndItsSendKeySendsThePlaceNamed)
{
    struct Case {
        const char* what;
        std::optional<std::string> name;
        bool sent;
        std::string address;
    };
    // A place answered with an empty name can still be sent, with an empty address. Only a failed
    // lookup keeps the send key disabled.
    const Case cases[] = {
        {"named", "天安门广场", true, "天安门广场"},
        {"a place without a name", "", true, ""},
        {"never named", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        open();
        // Counted after the chat has opened, because the new screen may already list messages from
        // earlier cases.
        const size_t before = chat->messages().size();
        tapAt({349, 644});
        tapAt({145, 622});
        auto map = shownMap();
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->isSendMode());
        EXPECT_TRUE(platform::finger::findViewWithText(*delegate->window(), "位置信息", platform::finger::Search::Reachable));
        // The key is looked up while it is still disabled and tapped later through the same
        // pointer, after the place has been named.
        auto send = platform::finger::findViewWithText(*delegate->window(), "发送", platform::finger::Search::Reachable);
        ASSERT_TRUE(send);
        EXPECT_FALSE(map->confirmButton()->isEnabled()) << "nothing to send yet";
        locate(39.9042, 116.4074, c.name);
        EXPECT_EQ(map->confirmButton()->isEnabled(), c.sent);
        if (!c.sent) {
            // The overlay covers the map only: the header's back key still leaves, sending nothing.
            tapAt({30, 42});
            EXPECT_EQ(stack(0)->topViewController(), chat);
            EXPECT_EQ(chat->messages().size(), before);
            continue;
        }
        platform::finger::tap(*send);
        settle();
        EXPECT_EQ(stack(0)->topViewController(), chat) << "the map closed";
        ASSERT_EQ(chat->messages().size(), before + 1);
        const auto& body = chat->messages().back()->bodies.front();
        EXPECT_EQ(body.type, platform::ChatBodyType::Location);
        EXPECT_EQ(body.address, c.address);
        // The coordinates must arrive as the map gave them: EXPECT_DOUBLE_EQ allows only a few
        // steps of the last binary digit, so a rounding to fewer decimals on the way would fail.
        EXPECT_DOUBLE_EQ(body.latitude, 39.9042);
        EXPECT_DOUBLE_EQ(body.longitude, 116.4074);
    }
}

TEST_F(ChatMediaTest, ALocationBubbleOpensItsPlacePinnedOnTheMap)
{
    // Latitude 0 with longitude 0 is a real place and must not be taken for a missing one. It has
    // to open the map with its pin just like the first.
    for (double latitude : {39.9042, 0.0}) {
        SCOPED_TRACE(latitude);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        open();
        receiveBody(platform::ChatMessageBody::locationBody(latitude, latitude == 0 ? 0 : 116.4074, "天安门广场"));
        settle();
        if (latitude != 0)
            shot("chat_location_bubble");
        tapBubble(int(chat->dataSource().size()) - 1);
        auto map = shownMap();
        ASSERT_TRUE(map);
        EXPECT_FALSE(map->isSendMode());
        EXPECT_FALSE(map->confirmButton()) << "nothing to send from here";
        EXPECT_TRUE(platform::finger::findViewWithText(*delegate->window(), "位置信息", platform::finger::Search::Reachable));
        ASSERT_EQ(map->mapView()->annotations().size(), 1u);
        EXPECT_EQ(map->mapView()->region().center, (platform::LocationCoordinate2D{latitude, latitude == 0 ? 0 : 116.4074}));
        EXPECT_FALSE(map->mapView()->showsUserLocation());
        EXPECT_TRUE(platform::Geocoder::control().pendingRequests().empty()) << "show mode names nothing";
        EXPECT_FALSE(chat->isScrollToBottom());
    }
}

TEST_F(ChatMediaTest, AFilmedMovieGoesOutAsAnMP4OnlyOnceItsExportCompleted)
{
    platform::ImagePickerController::Testing::setCameraAvailable(true);
    struct Case {
        const char* what;
        std::string name;
        bool movie;
        bool album;
    };
    // The second case is already an MP4 in the temporary folder, so its export must not be written
    // over its own source. The broken file shows what happens when the export can't be made, and
    // the album movie that only files of the camera are removed.
    const Case cases[] = {
        {"a camera movie", "clip.mov", true, false},
        {"an mp4 from the camera", "clip.mp4", true, false},
        {"a file that is no movie", "broken.mov", false, false},
        {"the album's own movie", "album.mp4", true, true},
    };
    // The album's movie is the user's: it stays, and its folder gets nothing new.
    const std::string albumFolder = home() + "/album";
    const std::string albumMovie = makeTestMovie(albumFolder, "album.mp4", 1.5);
    platform::Album::Testing::setGroups({{"相机胶卷", platform::AssetsGroupSavedPhotos, {albumMovie}}});
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string picked = platform::Paths::temporary() + "/" + c.name;
        if (c.album)
            picked = albumMovie;
        else if (c.movie)
            picked = filmed(c.name, 1.5);
        else
            ASSERT_TRUE(platform::FileManager::writeFile(picked, "no movie here"));
        const size_t hintsBefore = hints().size();
        const size_t videosBefore = sentVideos().size();
        tapAt({349, 644});
        tapAt({230, 622});
        if (c.album)
            ASSERT_TRUE(platform::ImagePickerController::Testing::pickAlbumItem("album"));
        else
            ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(picked));
        settle();
        EXPECT_FALSE(picker());
        EXPECT_FALSE(showPicker());
        EXPECT_FALSE(chat->isInvisible());
        // Exports run on the media queue and can outlast a settle, so the test waits for either
        // outcome, a new video or a new hint. Waiting for the video alone would run to the time
        // limit in the case of the broken file.
        ASSERT_TRUE(runUntil([&] { return sentVideos().size() > videosBefore || hints().size() > hintsBefore; }, 30));
        settle();
        if (!c.movie) {
            EXPECT_EQ(hintsSince(hintsBefore), std::vector<std::string>{"视频加载失败"});
            EXPECT_EQ(sentVideos().size(), videosBefore);
            EXPECT_TRUE(platform::FileManager::fileExists(picked)) << "kept when nothing was sent";
            continue;
        }
        EXPECT_TRUE(hintsSince(hintsBefore).empty());
        // Exactly one video more, no matter how many earlier cases have sent, since the same chat
        // stays open. It also makes reading back() below valid.
        ASSERT_EQ(sentVideos().size(), videosBefore + 1);
        const auto& body = sentVideos().back()->bodies.front();
        EXPECT_EQ(body.displayName, "video.mp4");
        EXPECT_NE(body.localPath, picked);
        EXPECT_TRUE(body.localPath.ends_with(".mp4")) << body.localPath;
        std::string error;
        const auto exported = platform::av::probeMedia(body.localPath, error);
        ASSERT_TRUE(exported) << error;
        // A re-encoded movie need not keep its length to the frame, so anything from 1.3 to 1.7
        // seconds passes for a source of 1.5.
        EXPECT_NEAR(exported->duration, 1.5, 0.2);
        // One check covers both rules: the album's movie must still exist, and a filmed one must
        // not.
        EXPECT_EQ(platform::FileManager::fileExists(picked), c.album) << "the filmed file goes once sent";
        EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(chat->dataSource().back())->type, 3);
    }
    EXPECT_EQ(platform::FileManager::subpaths(albumFolder), std::vector<std::string>{"album.mp4"});
    // TearDown does not touch the album groups, so the test that set them takes them back.
    platform::Album::Testing::reset();
    chat->scrollViewToBottom(false);
    delegate->window()->layoutIfNeeded();
    shot("chat-video-sent");
}

TEST_F(ChatMediaTest, TheChatGoesOnWhileAMovieExportsAndLeavingItStopsTheExport)
{
    platform::ImagePickerController::Testing::setCameraAvailable(true);
    open();
    const std::string picked = filmed("long.mov", 3);
    // The export waits behind this until the chat has gone.
    std::promise<void> release;
    // The gate only holds the export back if the queue runs its jobs one after another, first come
    // first served, so it must be queued before the movie is picked. share() turns the future into
    // one that can be copied, which keeps the lambda copyable too.
    platform::av::mediaQueue().async([gate = release.get_future().share()] { gate.wait(); });
    pickWithTheCamera(picked);
    settle();
    send("还在导出");
    EXPECT_EQ(rows().back(), "me:还在导出") << "the chat takes a text while the movie waits";

    // The stack and the fixture each hold the chat, so both have to let go. If the weak pointer
    // then still finds it alive, something else, such as the waiting export, is keeping the screen
    // in memory.
    std::weak_ptr<ChatViewController> gone = chat;
    stack(0)->popToRootViewControllerAnimated(false);
    chat.reset();
    settle();
    EXPECT_TRUE(gone.expired());
    // The gate must open before the wait below, or the queue would never become idle. Opening it
    // only now makes the export get its turn when its chat no longer exists.
    release.set_value();
    platform::av::mediaQueue().waitUntilIdle();
    settle();
    EXPECT_TRUE(platform::FileManager::fileExists(picked)) << "nothing was sent, so the movie stays";
    EXPECT_FALSE(platform::FileManager::fileExists(platform::Paths::temporary() + "/long.mp4")) << "no half-written MP4";
    // The fixture's chat pointer was reset above, so a chat has to be opened again before
    // sentVideos() can read its messages.
    open();
    EXPECT_TRUE(sentVideos().empty());
}

TEST_F(ChatMediaTest, AVideoBubblePlaysItsMovieFullScreenOrSaysWhyNot)
{
    const std::string movie = makeTestMovie(home(), "received.mp4", 1);
    auto here = client().videoBody(movie, "video.mp4");
    // The variants are copied in a chain: away loses its local path and gets a file id to fetch,
    // and noThumbnail is away with a thumbnail that failed as well.
    auto away = here;
    away.localPath.clear();
    away.fileId = "v1";
    away.downloadStatus = platform::ChatDownloadState::Pending;
    auto noThumbnail = away;
    noThumbnail.thumbnailFileId = "t1";
    noThumbnail.thumbnailDownloadStatus = platform::ChatDownloadState::Failed;
    struct Case {
        const char* what;
        platform::ChatMessageBody body;
        bool playButton;
        bool plays;
        std::vector<std::string> hints;
    };
    // The button and the picture around it do different things. With the movie here, the button
    // plays it and the picture does nothing; with the thumbnail failed, a tap on the picture tries
    // to fetch it, and the hint shows that this failed.
    const Case cases[] = {
        {"here: its play button", here, true, true, {}},
        {"here: the picture around it", here, false, false, {}},
        {"not here, and the fetch fails", away, true, false, {"视频加载失败"}},
        {"its thumbnail failed: the picture fetches it", noThumbnail, false, false, {"缩略图下载失败"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        open();
        receiveBody(c.body);
        settle();
        const size_t hintsBefore = hints().size();
        const int row = int(chat->dataSource().size()) - 1;
        auto bubble = std::dynamic_pointer_cast<IMChatVideoBubbleView>(cell(row)->bubbleView());
        ASSERT_TRUE(bubble);
        if (c.playButton)
            ASSERT_TRUE(platform::finger::tap(*bubble->videoPlayButton()));
        else
            tapBubbleAt(row, {6, 6});
        settle();
        EXPECT_EQ(hintsSince(hintsBefore), c.hints);
        auto player = shownPlayer();
        // Compared both ways: it also fails when a player shows up in a case that must not play.
        // The null check below then only skips the player's own checks.
        ASSERT_EQ(bool(player), c.plays);
        if (!player)
            continue;
        EXPECT_EQ(player->contentURL(), movie);
        EXPECT_EQ(player->movieSourceType(), platform::MovieSourceType::File);
        EXPECT_FALSE(chat->isScrollToBottom()) << "the list stays where it was";
        shot("chat-video-player");
        auto done = platform::finger::findViewWithText(*delegate->window(), "完成", platform::finger::Search::Reachable);
        ASSERT_TRUE(done);
        platform::finger::tap(*done);
        settle();
        EXPECT_FALSE(shownPlayer());
    }
}

TEST_F(ChatMediaTest, AVideoThatPlaysToItsEndClosesThePlayer)
{
    const std::string movie = makeTestMovie(home(), "short.mp4", 1);
    open();
    receiveBody(client().videoBody(movie, "video.mp4"));
    settle();
    auto bubble = std::dynamic_pointer_cast<IMChatVideoBubbleView>(cell(int(chat->dataSource().size()) - 1)->bubbleView());
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(platform::finger::tap(*bubble->videoPlayButton()));
    settle();
    auto player = shownPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player());
    // Playback starts some time after the player is shown. Until the rate is above 0 and the
    // length is known, advancing the clock would not reliably move the movie forward.
    ASSERT_TRUE(runUntil([&] { return player->player()->rate() > 0 && player->player()->engine()->duration() > 0; }, 10));
    // Half of the 1 second movie, so the player must still be up. This tells closing at the end
    // from closing early.
    advance(0.5);
    settle();
    EXPECT_TRUE(shownPlayer()) << "still playing";
    // The condition moves the clock itself by a quarter of a second on each try, so the movie
    // reaches its end step by step while the wait looks for the player to go.
    ASSERT_TRUE(runUntil([&] {
        advance(0.25);
        return !shownPlayer();
    }, 10));
    EXPECT_EQ(stack(0)->topViewController(), chat);
}

TEST_F(ChatMediaTest, AtTheEarAPlayingVoiceComesFromTheReceiverAndTheSensorRestsOnceItEnds)
{
    open();
    receiveBody(voiceBody("v1", 3));
    settle();
    const int row = int(chat->dataSource().size()) - 1;
    auto& device = platform::Device::current();
    auto& session = platform::AudioSession::sharedInstance();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
        bool sensor;
        std::string category;
    };
    const std::string receiver = platform::AudioSession::CategoryPlayAndRecord;
    const std::string speaker = platform::AudioSession::CategoryPlayback;
    // The steps build on each other and can't be reordered. Stopping the voice at the ear leaves
    // the sensor on; it goes off only when the device moves away, and the speaker comes back then.
    // A voice that ends away from the ear turns the sensor off at once. An empty category means
    // that the step does not check the route.
    const Step steps[] = {
        {"the voice plays", [&] { tapBubble(row); }, true, true, speaker},
        {"to the ear", [&] { device.setProximityNear(true); }, true, true, receiver},
        {"away again", [&] { device.setProximityNear(false); }, true, true, speaker},
        {"to the ear once more", [&] { device.setProximityNear(true); }, true, true, receiver},
        {"a second tap stops it at the ear", [&] { tapBubble(row); }, false, true, ""},
        {"away with nothing playing", [&] { device.setProximityNear(false); }, false, false, speaker},
        {"played again to its end", [&] { tapBubble(row); advance(4); }, false, false, ""},
        {"at the ear after it ended", [&] { device.setProximityNear(true); }, false, false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        EXPECT_EQ(chat->isPlayingAudio(), step.playing);
        EXPECT_EQ(IMCDDeviceManager::sharedInstance().isProximitySensorEnabled(), step.sensor);
        if (!step.category.empty()) {
            EXPECT_EQ(session.category(), step.category);
            EXPECT_TRUE(session.isActive());
        }
    }
    EXPECT_FALSE(device.proximityState()) << "a resting sensor reports nothing";
}

TEST_F(ChatMediaTest, AnAvatarOpensTheHomePageOfWhoeverItShows)
{
    // The user is a venue here, so their own page differs from the coach's at every point.
    defaults().setObject("typeNum", platform::Json("2"));
    open();
    receive("你好");
    settle();
    send("我在");
    struct Case {
        const char* what;
        std::string row;
        std::string userId;
        int type;
    };
    const Case cases[] = {
        {"the partner's", "him:你好", kPartner, 1},
        {"the user's own", "me:我在", "10001", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = rows();
        // A text that is not found gives the number of rows as its index, for example 2 with two
        // rows, and the assertion below stops the test before cell() is asked for it.
        const int row = int(std::find(shown.begin(), shown.end(), c.row) - shown.begin());
        ASSERT_LT(row, int(shown.size()));
        // Read as the page is pushed: its details reply may close it later.
        ASSERT_TRUE(platform::finger::tap(*cell(row)->headImageView()));
        auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(stack(0)->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->userId(), c.userId);
        EXPECT_EQ(page->type(), c.type);
        // Back to this same chat and not to the root, since the second case needs both rows still
        // in place.
        stack(0)->popToViewControllerAnimated(chat, false);
        settle();
    }
}

TEST_F(ChatMediaTest, ALinkInATextOpensOnlyWhenItIsAWebAddress)
{
    struct Case {
        const char* what;
        std::string text;
        std::string opened;
    };
    const Case cases[] = {
        {"http", "http://qx.example/a?b=1", "http://qx.example/a?b=1"},
        {"https", "https://qx.example/lesson?id=3", "https://qx.example/lesson?id=3"},
        {"written without its scheme", "www.qx.example", "http://www.qx.example"},
        {"a phone number", "tel:10086", ""},
        {"a file", "file:///etc/passwd", ""},
        {"no link", "明天见", ""},
    };
    auto& app = platform::Application::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        // The text arrives before the chat opens, so the row comes from the messages already there
        // and not from a live delivery.
        receive(c.text);
        open();
        const size_t before = app.openedURLs().size();
        const int row = int(chat->dataSource().size()) - 1;
        // A few characters into the text, inside the link when there is one.
        tapBubbleAt(row, {40, 18});
        const auto& opened = app.openedURLs();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + long(before), opened.end()),
                  c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    }
    // A bubble that hands over another scheme still opens nothing: a shell or another app is never asked.
    const auto before = app.openedURLs();
    auto bubble = cell(int(chat->dataSource().size()) - 1)->bubbleView();
    // The events are raised on the bubble directly, going past the detection of links in the text,
    // so the scheme has to be checked again where the event is handled. "http:" has an accepted
    // scheme but no host, and must be refused as well.
    for (const char* url : {"tel:10086", "file:///etc/passwd", "javascript:alert(1)", "http:", "sms:1;$(reboot)"})
        bubble->routerEventWithNameUserInfo(ChatRouterEvents::kTextURLTap, {{"url", std::string(url)}});
    EXPECT_EQ(app.openedURLs(), before);
}

TEST_F(ChatMediaTest, AMenuEntryABubbleRaisesIsSentAsTheUsersText)
{
    receive("你好");
    open();
    auto bubble = cell(int(chat->dataSource().size()) - 1)->bubbleView();
    // The event is raised by hand in place of a tap on a menu entry. The bubble belongs to the
    // partner's message, yet the text must go out under the user's name.
    bubble->routerEventWithNameUserInfo(ChatRouterEvents::kMenuTap, {{"text", std::string("查询课程")}});
    settle();
    EXPECT_EQ(rows().back(), "me:查询课程");
    // Asserted before the body is read by index, and it shows that the entry went out as one plain
    // body.
    ASSERT_EQ(chat->messages().back()->bodies.size(), 1u);
    EXPECT_EQ(chat->messages().back()->bodies[0].text, "查询课程");
}

} // namespace
