/*
 * Drives the screen on which a user writes and publishes a photo or video show, using simulated
 * fingers and keyboard. A test opens the screen, types, maybe picks a place, and taps publish in
 * the header; the form then goes out through the shared upload helper while the screen leaves. The
 * result is read from the sample server: the request's parts, and the user's list of shows. Other
 * tests cover the text limit, cancelling, the place bar over the keyboard, the previews, and what
 * happens when an upload is refused or already running.
 */
#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/TestMovies.h"

#include "common/Location2ViewController.h"
#include "common/QXLookView.h"
#include "common/QXUploadVideo.h"
#include "media/QXPlay.h"
#include "social/QXAddShowViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/kits/Toast.h"
#include "platform/services/Geocoder.h"
#include "platform/services/GeocoderControl.h"
#include "platform/services/LocationManager.h"
#include "platform/services/MapView.h"
#include "platform/services/MapViewControl.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleShows.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

using Compose = QXAddShowViewController;
constexpr const char* kAddShow = "/wapi/show/addShow";

// times counts pieces, not bytes or units: forty "棒" are 40 UTF-16 units but 120 bytes in UTF-8,
// and forty "😀" would be 80 units.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The grey in the middle of a picture (its red channel).
int middleGrey(const platform::Image& image)
{
    // Channels run from 0 to 1, so this scales red to 0..255 to match the greys that countingGrey
    // gives for the movie's seconds.
    return static_cast<int>(std::lround(image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2).red * 255));
}

// Starts each test logged in as the sample person, with sample accounts and shows on the server.
// SetUp and TearDown leave no state behind that a second round would trip over, and some tests
// call the pair by hand to get a fresh server for each case.
class AddShowTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        QXUploadVideo::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        platform::MapView::resetForTesting();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        // The server needs its accounts and shows before the login and the launch that follow.
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleShows(server().server());
        logInAs(SampleUser::Person);
        launch();
    }
    void TearDown() override
    {
        QXUploadVideo::resetForTesting();
        platform::Geocoder::resetForTesting();
        platform::LocationManager::resetForTesting();
        platform::MapView::resetForTesting();
        LaunchedAppTest::TearDown();
    }

    std::shared_ptr<Compose> openPhoto()
    {
        auto screen = std::make_shared<Compose>();
        // The picture is set before the push, because the screen's views depend on whether it
        // holds a photo or a video.
        screen->setShowImg(picture);
        return push(screen);
    }
    // The length is given by the caller and not read from the file, which lets a test open a
    // broken file with a made-up length.
    std::shared_ptr<Compose> openVideo(const std::string& path, int seconds)
    {
        auto screen = std::make_shared<Compose>();
        screen->setVideoUrl(path);
        screen->setTimeNum(seconds);
        return push(screen);
    }
    std::shared_ptr<Compose> push(std::shared_ptr<Compose> screen)
    {
        // Pushed without animation and laid out at once, so frames are final and taps land as soon
        // as this returns.
        stack(0)->pushViewController(screen, false);
        delegate->window()->layoutIfNeeded();
        return screen;
    }
    void tapHeader(Compose& screen, int tag) { platform::finger::tap(*screen.navView()->viewWithTag(tag)); }
    // The place picker, opened from the bar, finds the device and its name; 确定 hands it back.
    void choosePlace(Compose& screen, double latitude, double longitude, const std::string& name)
    {
        platform::finger::tap(*screen.addressView()->viewWithTag(Compose::kPlaceTag));
        auto picker = std::dynamic_pointer_cast<Location2ViewController>(top(0));
        ASSERT_TRUE(picker);
        // Each drain lets queued work finish before the next input: the picker starts up, then
        // takes the location and asks for its name, then takes the answer. Without the second one
        // there might be no geocoder request to answer.
        platform::RunLoop::main().drain();
        platform::MapView::control().deliverUserLocation(latitude, longitude);
        platform::RunLoop::main().drain();
        // Answers the first waiting request. The assertion fails if the picker never asked for a
        // name.
        ASSERT_TRUE(platform::Geocoder::control().answer(0, {{name, "北京市", {latitude, longitude}}}));
        platform::RunLoop::main().drain();
        platform::finger::tap(*picker->confirmButton());
        ASSERT_EQ(top(0).get(), &screen);
    }
    bool toasted(const std::string& text) const
    {
        const auto& shown = platform::Toast::history();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    // The show's form as the server got it, once the upload has ended.
    SampleRequest published()
    {
        // The helper clears current() when an upload ends, whether it succeeded or failed, so this
        // waits for both endings. The count of one then also proves that earlier taps sent
        // nothing.
        EXPECT_TRUE(runUntil([] { return QXUploadVideo::current() == nullptr; }, 10));
        const auto requests = server().server().requestsTo(kAddShow);
        EXPECT_EQ(requests.size(), 1u);
        // With no request the count above has already failed, and the empty form avoids indexing
        // an empty list.
        return requests.empty() ? SampleRequest{} : requests[0];
    }
    // Turns each part into one string, so a whole form can be compared at once: a text part reads
    // "type=0", a file part "img(img.jpeg)". "img= " is the single space that goes ahead of the
    // picture.
    static std::vector<std::string> partNames(const SampleRequest& request)
    {
        std::vector<std::string> names;
        for (const auto& part : request.parts)
            names.push_back(part.name + (part.isFile() ? "(" + part.fileName + ")" : "=" + part.content));
        return names;
    }
    // Asks the server directly, as the same user, so it shows what was stored and not what the app
    // believes. An empty list gives a null Json.
    Json myNewestShow()
    {
        const Json page = server().get("/wapi/me/myShow", {{"accessToken", personToken}, {"page", "1"}, {"pageSize", "20"}});
        return page["data"]["pageList"].empty() ? Json() : page["data"]["pageList"][0];
    }

    std::shared_ptr<platform::Image> picture = platform::Image::solidColor(platform::Color::redColor(), {8, 6});
};

// Each change is judged by the length it leaves, in UTF-16 units ("练" is one, "😀" two).
TEST_F(AddShowTest, TheCounterKeepsTheTextWithinOneHundredFortyUnits)
{
    enum class Act { Type, Paste, Delete };
    struct Case {
        const char* name;
        int before; // characters "练" already there
        Act act;
        std::string text;
        std::string counter;
        int after; // UTF-16 units left
    };
    // A change that would pass 140 is refused whole, never cut to fit: "好棒" on 139 would make 141,
    // so the text stays at 139. An emoji counts two, so it fits on 138 but not on 139.
    const std::vector<Case> cases = {
        {"first character", 0, Act::Type, "好", "1/140", 1},
        {"up to the limit", 139, Act::Type, "好", "140/140", 140},
        {"past the limit", 140, Act::Type, "好", "140/140", 140},
        {"delete at the limit", 140, Act::Delete, "", "139/140", 139},
        {"delete in nothing", 0, Act::Delete, "", "0/140", 0},
        {"paste that fits", 100, Act::Paste, repeated("棒", 40), "140/140", 140},
        {"paste past the limit", 139, Act::Paste, "好棒", "139/140", 139},
        {"paste into nothing past the limit", 0, Act::Paste, repeated("棒", 141), "0/140", 0},
        {"emoji that fits", 138, Act::Type, "😀", "140/140", 140},
        {"emoji past the limit", 139, Act::Type, "😀", "139/140", 139},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto screen = openPhoto();
        auto& text = *screen->textView();
        // The screen opens with the keyboard on its text. typeOnKeyboard and pasteOnKeyboard name
        // no target, so they rely on this focus.
        ASSERT_TRUE(text.isFirstResponder());
        // The refused cases expect the counter to show this starting length, so it has to be right
        // even when the act changes nothing.
        text.setText(repeated("练", test.before));
        switch (test.act) {
        case Act::Type: platform::finger::typeOnKeyboard(test.text); break;
        case Act::Paste: platform::finger::pasteOnKeyboard(test.text); break;
        case Act::Delete: platform::finger::deleteBackward(text); break;
        }
        EXPECT_EQ(screen->numLabel()->text(), test.counter);
        EXPECT_EQ(platform::utf16Length(text.text()), size_t(test.after));
        // playLabel has to be visible exactly when the text is empty, and so must come back after
        // a delete.
        EXPECT_EQ(screen->playLabel()->isHidden(), test.after != 0);
        // Takes the screen off again, so that each case starts from the same stack.
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(AddShowTest, APhotoShowGoesAsItsFormWithThePlaceOnlyWhenOneWasChosen)
{
    struct Case {
        std::string place; // empty: none chosen
        std::vector<std::string> parts; // after the token
    };
    const std::string content = "第一次展示 &=+#";
    // The content holds &, =, + and #, which must arrive as typed. Without a place all three
    // address fields are missing; they are not sent empty.
    const std::vector<Case> cases = {
        {"", {"type=0", "content=" + content, "img= ", "img(img.jpeg)"}},
        // The coordinates go out as single-precision values printed with six decimals.
        {"天安门广场",
         {"type=0", "content=" + content, "addressName=天安门广场", "addressX=39.904202", "addressY=116.407402", "img= ",
          "img(img.jpeg)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.place);
        // A new round for each case: published() expects exactly one request, and the newest show
        // must not be one left by the previous case.
        TearDown();
        SetUp();
        auto screen = openPhoto();
        if (!test.place.empty()) {
            // The nearest float to 39.9042 is about 39.9042015, which prints as 39.904202;
            // 116.4074 becomes 116.407402 in the same way.
            choosePlace(*screen, 39.9042, 116.4074, test.place);
            EXPECT_EQ(screen->addressLab()->text(), test.place);
        }
        // The place picker was on top in one of the cases, so the text view is tapped to be sure
        // that the typing goes there.
        platform::finger::tap(*screen->textView());
        platform::finger::typeOnKeyboard(content);
        tapHeader(*screen, Compose::kPublishTag);
        // The screen goes at once; the upload runs on.
        EXPECT_NE(top(0), screen);
        const SampleRequest form = published();
        // The token is added here and not in the table, because SetUp() logs in again for every
        // case.
        std::vector<std::string> parts{"accessToken=" + personToken};
        parts.insert(parts.end(), test.parts.begin(), test.parts.end());
        EXPECT_EQ(partNames(form), parts);
        // Two parts are named img, a text part and the file. The file is the last part of a photo
        // form, so it is taken from the back and not by name.
        const auto* jpeg = form.part("img") ? &form.parts.back() : nullptr;
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpeg->contentType, "image/jpeg");
        auto sent = platform::Image::imageWithData(jpeg->bytes());
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixelWidth(), picture->pixelWidth());
        EXPECT_TRUE(toasted("发布成功"));
        // The user's shows now start with it.
        const Json mine = myNewestShow();
        EXPECT_EQ(mine["content"], content);
        EXPECT_EQ(mine["isVideo"], false);
        // Without a chosen place the stored address is an empty string, which equals the empty
        // test.place.
        EXPECT_EQ(mine["address"], test.place);
    }
}

TEST_F(AddShowTest, APlaceWithoutAnAddressIsLeftOut)
{
    auto screen = openPhoto();
    // Calls what the picker reports to directly, with good coordinates but no address text. The
    // empty address must drop the whole place, coordinates included.
    screen->sendLocationLatitudeLongitudeAndAddress(30.27, 120.15, "");
    EXPECT_EQ(screen->addressLab()->text(), "");
    platform::finger::typeOnKeyboard("无名之地");
    tapHeader(*screen, Compose::kPublishTag);
    EXPECT_EQ(partNames(published()),
              (std::vector<std::string>{"accessToken=" + personToken, "type=0", "content=无名之地", "img= ", "img(img.jpeg)"}));
}

// The cover is the frame at a tenth of the length in whole seconds, shown and sent.
TEST_F(AddShowTest, AVideoShowSendsItsCoverFrameAndTheFile)
{
    // coverSecond is seconds / 10 in whole numbers: 9 gives 0, and 20 gives 2.
    struct Case {
        int seconds;
        int coverSecond;
    };
    for (const Case& test : {Case{9, 0}, Case{20, 2}}) {
        SCOPED_TRACE(test.seconds);
        TearDown();
        SetUp();
        const std::string path = makeCountingMovie(home() + "/movies", "show.mp4", test.seconds);
        ASSERT_FALSE(path.empty());
        auto screen = openVideo(path, test.seconds);
        // A video gets no lookV, the overlay a photo is previewed in.
        EXPECT_FALSE(screen->lookV());
        auto thumbnail = std::dynamic_pointer_cast<platform::ImageView>(screen->view()->viewWithTag(Compose::kThumbnailTag));
        ASSERT_TRUE(thumbnail && thumbnail->image());
        // The tolerance of 12 leaves room for coding losses. The next check adds that the grey is
        // more than 3 away from that of the following second, so a neighbouring frame doesn't pass
        // as the right one.
        EXPECT_NEAR(middleGrey(*thumbnail->image()), countingGrey(test.coverSecond), 12);
        EXPECT_GT(std::abs(middleGrey(*thumbnail->image()) - countingGrey(test.coverSecond + 1)), 3);

        platform::finger::typeOnKeyboard("木人桩");
        tapHeader(*screen, Compose::kPublishTag);
        const SampleRequest form = published();
        EXPECT_EQ(partNames(form), (std::vector<std::string>{"accessToken=" + personToken, "type=1", "content=木人桩", "img= ",
                                                              "img(img.jpeg)", "video(show.mp4)"}));
        // Token, type, content and the single space come first, so the cover is part 4 and the
        // movie part 5.
        auto cover = platform::Image::imageWithData(form.parts[4].bytes());
        ASSERT_TRUE(cover);
        EXPECT_NEAR(middleGrey(*cover), countingGrey(test.coverSecond), 12);
        std::ifstream file(path, std::ios::binary);
        // The movie has to arrive byte for byte, so it must not be encoded again on the way.
        EXPECT_EQ(form.parts[5].bytes(), std::string(std::istreambuf_iterator<char>(file), {}));
        EXPECT_EQ(myNewestShow()["isVideo"], true);
    }
}

TEST_F(AddShowTest, AVideoWithoutAFrameGoesWithTheBundlePicture)
{
    const std::string path = home() + "/broken.mp4";
    // No frame can be read from this text, so both the thumbnail and the cover that is sent have
    // to fall back to qx_bj.
    std::ofstream(path, std::ios::binary) << "not a movie";
    auto screen = openVideo(path, 20);
    const auto bundle = platform::Image::named("qx_bj");
    ASSERT_TRUE(bundle);
    auto thumbnail = std::dynamic_pointer_cast<platform::ImageView>(screen->view()->viewWithTag(Compose::kThumbnailTag));
    EXPECT_EQ(thumbnail->image()->name(), "qx_bj");
    platform::finger::typeOnKeyboard("坏视频");
    tapHeader(*screen, Compose::kPublishTag);
    // The sample server wants a real movie: the refusal is the server's to tell.
    const SampleRequest form = published();
    // Asserted before parts[4] is read. The form is still complete: the broken file goes out like
    // any other, and the server's message is then toasted.
    ASSERT_EQ(form.parts.size(), 6u);
    auto cover = platform::Image::imageWithData(form.parts[4].bytes());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->pixelWidth(), bundle->pixelWidth());
    EXPECT_EQ(cover->pixelHeight(), bundle->pixelHeight());
    EXPECT_TRUE(toasted("请选择视频"));
}

TEST_F(AddShowTest, EmptyTextSendsNothingAndStays)
{
    auto screen = openPhoto();
    tapHeader(*screen, Compose::kPublishTag);
    EXPECT_EQ(platform::Toast::history().back(), "请输入展示内容在点击发表！");
    EXPECT_EQ(top(0), screen);
    EXPECT_FALSE(QXUploadVideo::current());
    // The count is taken after settle(), so that a request sent with some delay would still be
    // noticed.
    settle();
    EXPECT_TRUE(server().server().requestsTo(kAddShow).empty());
}

// While an earlier upload runs, the show stays here whole; once it is done, 发布 sends it.
TEST_F(AddShowTest, ABusyHelperLeavesTheShowOnScreenForAnotherTry)
{
    // Takes the helper's single place without starting a form, so it stays busy until remove() is
    // called and the server sees nothing of it.
    auto earlier = QXUploadVideo::upload();
    ASSERT_TRUE(earlier);
    auto screen = openPhoto();
    choosePlace(*screen, 39.9042, 116.4074, "天安门广场");
    platform::finger::tap(*screen->textView());
    platform::finger::typeOnKeyboard("等一等");
    tapHeader(*screen, Compose::kPublishTag);
    EXPECT_EQ(platform::Toast::history().back(), "正在执行上传操作，请稍后！");
    EXPECT_EQ(top(0), screen);
    EXPECT_EQ(screen->textView()->text(), "等一等");
    // The same picture object must still be there: a refused publish may not clear what a second
    // try needs.
    EXPECT_EQ(screen->showImg(), picture);
    EXPECT_EQ(screen->addressName(), "天安门广场");

    earlier->remove();
    tapHeader(*screen, Compose::kPublishTag);
    EXPECT_NE(top(0), screen);
    // published() expects exactly one request, so this also shows that the refused tap sent no
    // form.
    const SampleRequest form = published();
    EXPECT_EQ(form.part("addressName")->content, "天安门广场");
    EXPECT_EQ(form.part("content")->content, "等一等");
}

// A second 发布 while the first is out does nothing, not even the helper's busy message.
TEST_F(AddShowTest, ASecondTapWhileTheShowIsOutDoesNothing)
{
    // Holding the reply keeps the first upload running during the second tap. The helper would
    // answer another upload() with its busy toast, so the missing toast shows that the screen
    // stopped the tap itself.
    server().server().setReply("POST", kAddShow, heldReply(Json{{"errcode", 0}, {"message", "发布成功"}}));
    auto screen = openPhoto();
    platform::finger::typeOnKeyboard("一次就好");
    // Held by pointer, so the button can still be tapped after its screen has left the stack.
    auto publish = screen->navView()->viewWithTag(Compose::kPublishTag);
    platform::finger::tap(*publish);
    platform::finger::tap(*publish);
    EXPECT_FALSE(toasted("正在执行上传操作，请稍后！"));
    server().server().releaseHeld();
    // Called for its wait and its count; the form itself is not needed here.
    published();
    // Even once the upload is over, the screen that sent it sends nothing more.
    platform::finger::tap(*publish);
    EXPECT_TRUE(runUntil([&] { return toasted("发布成功"); }));
    settle();
    EXPECT_EQ(server().server().requestsTo(kAddShow).size(), 1u);
}

TEST_F(AddShowTest, CancelAsksBeforeThrowingTheShowAway)
{
    auto screen = openPhoto();
    platform::finger::typeOnKeyboard("再想想");
    tapHeader(*screen, Compose::kCancelTag);
    // The keyboard has to be put away when the sheet comes up.
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    auto sheets = platform::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "确定放弃此次编辑？");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(sheets[0]->destructiveButtonIndex()), "确定");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(sheets[0]->cancelButtonIndex()), "取消");
    // Both buttons are tried in turn. 取消 must leave screen and text as they were, and 确定 must drop
    // the show without sending anything.
    ASSERT_TRUE(platform::finger::tapSheetButton("取消"));
    EXPECT_EQ(top(0), screen);
    EXPECT_EQ(screen->textView()->text(), "再想想");

    tapHeader(*screen, Compose::kCancelTag);
    ASSERT_TRUE(platform::finger::tapSheetButton("确定"));
    EXPECT_NE(top(0), screen);
    settle();
    EXPECT_TRUE(server().server().requestsTo(kAddShow).empty());
}

TEST_F(AddShowTest, ThePlaceBarRidesOnTheKeyboard)
{
    for (double height : {0.0, 216.0, 258.0}) {
        SCOPED_TRACE(height);
        // Set before the screen opens, because the text takes the focus on opening and the first
        // frame already depends on the height.
        platform::Keyboard::shared().setHeight(height);
        auto screen = openPhoto();
        // The bar is 40 high and its view reaches down behind the keyboard to the bottom edge: for
        // 216 it is 256 high and starts 256 above that edge. A height of 0 gives the same frame as
        // a closed keyboard.
        EXPECT_EQ(screen->addressView()->frame(), platform::Rect(0, kScreenHeight - height - 40, kScreenWidth, height + 40));
        // A tap on the screen closes the keyboard; the bar goes down to the bottom edge.
        platform::finger::tapAt(*delegate->window(), {300, 300});
        EXPECT_FALSE(screen->textView()->isFirstResponder());
        EXPECT_EQ(screen->addressView()->frame(), platform::Rect(0, kScreenHeight - 40, kScreenWidth, 40));
        platform::finger::tap(*screen->textView());
        // Focusing the text again has to lift the bar back to where it was, so the move works in
        // both directions.
        EXPECT_EQ(screen->addressView()->frame().y(), kScreenHeight - height - 40);
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(AddShowTest, TheThumbnailPreviewsThePhotoOrPlaysTheVideo)
{
    auto screen = openPhoto();
    ASSERT_TRUE(screen->lookV());
    // The overlay is made with the screen but stays hidden until the thumbnail is tapped.
    EXPECT_TRUE(screen->lookV()->isHidden());
    EXPECT_EQ(screen->lookV()->imageView()->image(), picture);
    platform::finger::tap(*screen->view()->viewWithTag(Compose::kPreviewTag));
    EXPECT_FALSE(screen->lookV()->isHidden());
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    auto& photo = *screen->lookV()->imageView();
    // The scales are measured from the start of the pinch, so 1.5 and then 2.0 must end at 2.0,
    // not at their product 3.0.
    ASSERT_TRUE(platform::finger::pinch(photo, {1.5, 2.0}));
    ASSERT_TRUE(platform::finger::rotate(photo, {0.5}));
    // For a scale s turned by an angle, a is s times the cosine and b is s times the sine in size,
    // so the hypotenuse gives s whatever the angle. It proves that the rotation kept the pinch.
    EXPECT_NEAR(std::hypot(photo.transform().a, photo.transform().b), 2.0, 1e-9);
    platform::finger::tap(*screen->lookV());
    EXPECT_TRUE(screen->lookV()->isHidden());
    // Leaves the photo screen before the video one opens, so that the second half starts from the
    // same stack.
    stack(0)->popViewControllerAnimated(false);

    const std::string path = makeTestMovie(home() + "/movies", "preview.mp4", 2);
    ASSERT_FALSE(path.empty());
    auto video = openVideo(path, 2);
    platform::finger::tap(*video->view()->viewWithTag(Compose::kPreviewTag));
    ASSERT_TRUE(QXPlay::current());
    // A video opens in the player instead of the overlay, with the local path as its url.
    EXPECT_EQ(QXPlay::current()->url(), path);
    QXPlay::current()->dotap();
}

} // namespace
