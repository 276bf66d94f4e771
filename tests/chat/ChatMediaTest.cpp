#include "tests/chat/ChatScreenFixture.h"

#include "tests/support/VoiceWaves.h"

#include "chat/IMCDDeviceManager.h"
#include "chat/IMChatAudioBubbleView.h"
#include "chat/LocationViewController.h"
#include "chat/MessageReadManager.h"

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

namespace {

// The chat's pictures and voices as a finger reaches them: the more panel's keys, the picker
// over the chat, and taps on the bubbles of the rows.
class ChatMediaTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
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
        ChatScreenTest::TearDown();
    }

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
        for (const auto& message : chat->messages())
            count += message->bodies.front().type == platform::ChatBodyType::Image && message->from == "10001";
        return count;
    }
    // The bubble of the row, tapped in its middle.
    void tapBubble(int row)
    {
        auto shown = cell(row);
        ASSERT_TRUE(shown) << row;
        platform::finger::tap(*shown->bubbleView());
        settle();
    }
    // A picture from the partner: its file here, or (without a path) still at the relay.
    platform::ChatMessageBody pictureBody(const std::string& path, platform::ChatDownloadState thumbnail,
                                          platform::ChatDownloadState picture) const
    {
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
        EXPECT_TRUE(platform::FileManager::writeFile(path, platform::Image::solidColor(platform::Color::redColor(), platform::Size(320, 240))->pngData()));
        return path;
    }
    // A voice of the seconds from the partner, its WAV beside the AMR path the body names.
    platform::ChatMessageBody voiceBody(const std::string& name, double seconds) const
    {
        const std::string wav = home() + "/" + name + ".wav";
        platform::FileManager::writeFile(wav, wavBytes(toneSamples(size_t(8000 * seconds))));
        platform::ChatMessageBody body;
        body.type = platform::ChatBodyType::Voice;
        body.localPath = home() + "/" + name + ".amr";
        body.duration = int(seconds);
        body.downloadStatus = platform::ChatDownloadState::Successed;
        return body;
    }
    std::shared_ptr<platform::PhotoBrowser> shownBrowser() const
    {
        auto root = delegate->window()->rootViewController();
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
        platform::MapView::control().deliverUserLocation(latitude, longitude);
        settle();
        auto control = platform::Geocoder::control();
        ASSERT_EQ(control.pendingRequests().size(), 1u);
        if (name)
            ASSERT_TRUE(control.answer(0, {{*name, "北京市", {latitude, longitude}}}));
        else
            ASSERT_TRUE(control.fail(0, {platform::LocationError::GeocodeFoundNoResult, "no result", {}}));
        settle();
    }
    std::shared_ptr<IMChatAudioBubbleView> voiceBubble(int row) { return std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell(row)->bubbleView()); }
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
        sent += c.pick;
        EXPECT_FALSE(picker()) << "the picker went";
        EXPECT_FALSE(showPicker());
        EXPECT_FALSE(chat->isInvisible());
        EXPECT_EQ(sentPictures(), sent);
    }
    const auto& body = chat->messages().back()->bodies.front();
    EXPECT_EQ(body.size.width, 64);
    EXPECT_TRUE(platform::FileManager::fileExists(body.localPath));
}

TEST_F(ChatMediaTest, TheChatComingBackClearsAPickerMarkLeftBehind)
{
    open();
    platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", true);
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
    const Case cases[] = {
        {"downloaded", file, State::Successed, State::Successed, true, ""},
        {"the picture failed to come", "", State::Successed, State::Failed, false, "图片下载失败"},
        {"the picture is not loaded yet", "", State::Successed, State::Pending, false, "图片下载失败"},
        {"its file unreadable", home() + "/missing.png", State::Successed, State::Successed, false, ""},
        {"the thumbnail failed to come", "", State::Failed, State::Pending, false, "缩略图下载失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
            ASSERT_EQ(MessageReadManager::defaultManager()->photos().size(), 1u);
            EXPECT_EQ(MessageReadManager::defaultManager()->photos()[0]->image()->size().width, 320);
            EXPECT_FALSE(chat->isScrollToBottom()) << "the list stays where it was";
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
        if (step.playing || step.row < 0)
            EXPECT_EQ(IMCDDeviceManager::sharedInstance().isProximitySensorEnabled(), step.playing) << "on while it plays, off once it ended";
        EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[first])->isPlaying, step.firstPlaying);
        EXPECT_EQ(std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[second])->isPlaying, step.secondPlaying);
    }
    for (int row : {first, second}) {
        EXPECT_TRUE(voiceBubble(row)->isReadView()->isHidden()) << row;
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
        const size_t before = chat->messages().size();
        tapAt({349, 644});
        tapAt({145, 622});
        auto map = shownMap();
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->isSendMode());
        EXPECT_TRUE(platform::finger::findViewWithText(*delegate->window(), "位置信息", platform::finger::Search::Reachable));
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
        EXPECT_DOUBLE_EQ(body.latitude, 39.9042);
        EXPECT_DOUBLE_EQ(body.longitude, 116.4074);
    }
}

TEST_F(ChatMediaTest, ALocationBubbleOpensItsPlacePinnedOnTheMap)
{
    for (double latitude : {39.9042, 0.0}) {
        SCOPED_TRACE(latitude);
        stack(0)->popToRootViewControllerAnimated(false);
        settle();
        open();
        receiveBody(platform::ChatMessageBody::locationBody(latitude, latitude == 0 ? 0 : 116.4074, "天安门广场"));
        settle();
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

} // namespace
