/*
 * Checks the videos and pictures a coach adds to the profile form, from the tap on a field to the
 * request the server records. The fixture logs in as a coach; open() pushes a form, the helpers
 * scroll to a view, choose from the sheet and hand in a test movie. A video is uploaded to the
 * cloud and then saved to the profile without a press on save, and a picture is posted as soon as
 * it is picked. Only one upload may run at a time, so tests wait for it to end before they go on.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/support/TestMovies.h"

#include "coach/QXJiaoLianInfoViewController.h"
#include "common/QXChoose.h"
#include "common/QXUploadVideo.h"
#include "course/video/QXLookVideoViewController.h"
#include "media/CaptureViewController.h"
#include "media/QXPlay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <cmath>

using platform::Json;
using sampleserver::SampleReply;
using Coach = QXJiaoLianInfoViewController;

namespace {

constexpr const char* kUpdatePath = "/wapi/user/updateUserInfo";

class CoachMediaTest : public CoachCloudTest {
protected:
    CoachMediaTest() : CoachCloudTest(SampleUser::Coach) {}
    // Opens a new form. A given profile becomes the server's answer before the form is created,
    // because the form loads it on opening; without one, the reply already in place is used.
    void open(const Json* profile = nullptr)
    {
        if (profile)
            server().server().setReply("GET", "/wapi/user/detuserInfo", SampleReply::answer(0, "成功", *profile));
        coach = std::make_shared<Coach>();
        stack(0)->pushViewController(coach, false);
        ASSERT_TRUE(runUntil([&] { return coach->scrollView() != nullptr; }));
        settle();
        delegate->window()->layoutIfNeeded();
    }
    // Scrolled to where a finger reaches it, then tapped.
    void reachAndTap(platform::View& view)
    {
        // The view's place is converted to scroll content coordinates, and the form is scrolled so
        // that the view lies 200 below the top edge. A view at 1060 gives an offset of 860; one at
        // 120 gives 0, as the offset is never negative.
        const platform::Rect inContent = view.convertRectToView(view.bounds(), coach->scrollView().get());
        platform::finger::scroll(*coach->scrollView(), {0, std::max(0.0, inContent.y() - 200)});
        delegate->window()->layoutIfNeeded();
        platform::finger::tap(view);
    }
    void tapSheetOption(int option)
    {
        auto sheet = QXChoose::current();
        ASSERT_TRUE(sheet);
        platform::finger::tap(*sheet->sheet()->viewWithTag(option));
        platform::RunLoop::main().drain();
    }
    // Option 2 opens the album. The picker is checked for before the movie is handed in, so a
    // sheet that failed to open it is reported here and not as a missing video.
    void pickAlbumMovie(const std::string& path)
    {
        reachAndTap(*coach->field(Coach::kVideo));
        tapSheetOption(2);
        ASSERT_TRUE(platform::ImagePickerController::Testing::current());
        ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(path));
        advance(1);
    }
    std::vector<sampleserver::SampleRequest> updates() { return server().server().requestsTo(kUpdatePath); }
    // The count is the total since the test began, not the number of new requests. It also waits
    // for the upload to disappear, because a movie picked while one is still current would be
    // refused.
    bool waitForUpdates(size_t count)
    {
        return runUntil([&] { return updates().size() >= count && !QXUploadVideo::current(); }, 20);
    }
    // The first channel of the middle pixel, at four values per pixel. The counting movies are
    // grey, with a shade that tells the second, so this shows which moment a poster was taken
    // from.
    static double middleGrey(const platform::Image& image)
    {
        const auto& pixels = image.pixels();
        return pixels[(size_t(image.pixelHeight() / 2) * image.pixelWidth() + image.pixelWidth() / 2) * 4];
    }

    std::shared_ptr<Coach> coach;
};

// The length is cut to whole seconds before it is compared: 4.9 counts as 4 and is refused, while
// 300.9 counts as 300 and passes; 301 is the first length that is too long.
TEST_F(CoachMediaTest, AlbumMoviesCountWholeSecondsFromFiveToThreeHundred)
{
    open();
    // A null refusal marks a movie that must be accepted.
    struct Case {
        const char* name;
        double seconds;
        const char* refusal;
    } cases[] = {{"short", 4.9, "视频时间不能少于5秒哦"}, {"five", 5, nullptr}, {"long", 300.9, nullptr}, {"over", 301, "视频时间不能大于300秒哦"}};
    // The path of the last accepted movie, empty until there is one. A refused movie must leave
    // the form at exactly this value.
    std::string kept;
    size_t uploads = 0;
    for (const Case& c : cases) {
        platform::AlertView::resetForTesting();
        const std::string path = makeTestMovie(home() + "/movies", std::string(c.name) + ".mp4", c.seconds, 16, 16, 10);
        ASSERT_FALSE(path.empty());
        pickAlbumMovie(path);
        EXPECT_FALSE(coach->presentedViewController()) << c.name << ": the picker is gone";
        const auto alerts = platform::AlertView::visibleAlerts();
        if (c.refusal) {
            ASSERT_EQ(alerts.size(), 1u) << c.name;
            EXPECT_EQ(alerts[0]->title(), c.refusal);
            EXPECT_EQ(alerts[0]->message(), "请重新录制视频");
            EXPECT_EQ(coach->videoPath(), kept) << c.name << ": nothing is taken";
            // A refused movie starts no upload, so waiting for another update would only run into
            // the time limit.
            continue;
        }
        EXPECT_TRUE(alerts.empty()) << c.name;
        EXPECT_NE(coach->videoPath(), kept) << c.name;
        // Counts up first, since waitForUpdates() wants the running total: 1 after the five second
        // movie and 2 after the one of 300.9.
        ASSERT_TRUE(waitForUpdates(++uploads)) << c.name;
        kept = coach->videoPath();
    }
    EXPECT_EQ(updates().size(), 2u) << "refused movies send nothing";
}

TEST_F(CoachMediaTest, ThePosterIsTakenAtATenthOfTheLengthAndTheVideoGoesThroughTheCloud)
{
    open();
    EXPECT_TRUE(coach->posterView()->isHidden());
    // Remembered because the poster, once shown, moves the experience section down by 110.
    const double top = coach->experienceTop();

    // Recorded: no length check here, the poster at 0.7 s.
    defaults().setString("Time_long", "20");
    // The setting was just put at 20, so the 300 read below must have been written by the choice
    // itself.
    reachAndTap(*coach->field(Coach::kVideo));
    tapSheetOption(1);
    EXPECT_EQ(defaults().stringForKey("Time_long"), "300");
    auto recorder = std::dynamic_pointer_cast<CaptureViewController>(coach->presentedViewController());
    ASSERT_TRUE(recorder);
    const std::string recorded = makeCountingMovie(home() + "/movies", "recorded.mp4", 7);
    // The file goes straight to the recorder's delegate. A tenth of 7 seconds is 0.7, which lies
    // in second 0, hence countingGrey(0).
    recorder->delegate()->sendVideoPathAndzTime(recorded, 7);
    ASSERT_TRUE(coach->shiP());
    EXPECT_NEAR(middleGrey(*coach->shiP()), countingGrey(0), 12);
    EXPECT_FALSE(coach->posterView()->isHidden());
    EXPECT_EQ(coach->posterView()->image(), coach->shiP());
    EXPECT_EQ(coach->experienceTop(), top + 110) << "the poster pushes the rows below down";
    recorder->dismissViewControllerAnimated(false);
    // The first upload has to end here, or the album movie below would be turned away.
    ASSERT_TRUE(waitForUpdates(1));

    // From the album: 25 s, the poster at 2.5 s, not 3.
    const std::string album = makeCountingMovie(home() + "/movies", "album.mp4", 25);
    pickAlbumMovie(album);
    ASSERT_TRUE(coach->shiP());
    EXPECT_NEAR(middleGrey(*coach->shiP()), countingGrey(2), 12);
    // The tolerance above is not enough to tell neighbouring seconds apart by itself, so a poster
    // taken at a rounded 3 seconds is ruled out separately.
    EXPECT_GT(std::abs(middleGrey(*coach->shiP()) - countingGrey(3)), 3);
    ASSERT_TRUE(waitForUpdates(2));

    const auto sent = updates();
    // The recorded and the album video must produce the same form. videoImg occurs twice, and the
    // closing one is the part with a file name.
    for (const auto& form : sent) {
        std::vector<std::string> names;
        for (const auto& part : form.parts)
            names.push_back(part.name);
        EXPECT_EQ(names, (std::vector<std::string>{"videoImg", "accessToken", "videoVu", "videoId", "videoImg"}));
        EXPECT_EQ(form.part("accessToken")->content, coachToken);
        EXPECT_FALSE(form.part("videoVu")->content.empty());
        EXPECT_EQ(form.parts.back().fileName, "videoImg.jpeg");
    }
    EXPECT_EQ(lastToast(), "修改成功");
}

// The second video must leave no trace: no path, no poster and no request. Its six seconds are a
// valid length, so the running upload is the reason for the refusal.
TEST_F(CoachMediaTest, AVideoTakenWhileAnotherUploadRunsIsNotAdopted)
{
    open();
    // Occupies the upload before the movie is picked; with it current, the form has to answer with
    // the busy message.
    auto busy = QXUploadVideo::upload();
    ASSERT_TRUE(busy);
    pickAlbumMovie(makeTestMovie(home() + "/movies", "busy.mp4", 6, 16, 16, 10));
    EXPECT_EQ(lastToast(), "正在执行上传操作，请稍后！");
    EXPECT_EQ(coach->videoPath(), "");
    EXPECT_FALSE(coach->shiP());
    EXPECT_TRUE(coach->posterView()->isHidden());
    EXPECT_TRUE(updates().empty());
}

// The chosen picture may replace the old one only after an answer that reports success. An error
// code or a body that is not JSON leaves the old image in place.
TEST_F(CoachMediaTest, PicturesShowOnlyOnceTheServerHasThem)
{
    struct Case {
        const char* name;
        SampleReply reply;
        const char* toast;
        bool shown;
    } cases[] = {{"taken", SampleReply::answer(0, "修改成功"), "修改成功", true},
                 {"refused", SampleReply::answer(2, "图片太大"), "图片太大", false},
                 {"broken", SampleReply::text("<html>busy</html>"), "访问出错，或者没有网络!", false}};
    // Runs the three replies for the head picture and again for the certificate, six rounds in
    // all, each with a newly opened form.
    for (const bool head : {true, false}) {
        for (const Case& c : cases) {
            server().server().setReply("POST", kUpdatePath, c.reply);
            open();
            auto& shown = head ? *coach->headImageView() : *coach->certificateView();
            const auto before = shown.image();
            if (head)
                reachAndTap(*coach->headImageView());
            else
                reachAndTap(*coach->field(Coach::kCertificatePhoto));
            // The form remembers which picture was tapped, and this slot decides where the picked
            // image goes and under which key it is sent.
            EXPECT_EQ(coach->xuanZ(), head ? Coach::kHeadSlot : Coach::kCertificateSlot);
            tapSheetOption(1);
            // Cleared after the form has opened, so the first toast to appear is the one for this
            // picture's answer.
            platform::Toast::resetForTesting();
            // Requests pile up over the rounds, so the new one is found by comparing with this
            // count.
            const size_t before_count = updates().size();
            ASSERT_TRUE(platform::ImagePickerController::Testing::pick(
                platform::Image::solidColor(platform::Color::redColor(), {40, 40})));
            ASSERT_TRUE(runUntil([&] { return !platform::Toast::history().empty(); })) << c.name;
            EXPECT_EQ(lastToast(), c.toast) << c.name;
            const auto sent = updates();
            ASSERT_EQ(sent.size(), before_count + 1);
            const std::string key = head ? "headUrl" : "certificateUrl";
            // The picture's key travels with a single space as its value; the image itself follows
            // in a part of its own, with the key as the stem of its file name.
            ASSERT_EQ(sent.back().parts.size(), 3u);
            EXPECT_EQ(sent.back().parts[1].name, key);
            EXPECT_EQ(sent.back().parts[1].content, " ");
            EXPECT_EQ(sent.back().parts[2].fileName, key + ".jpeg");
            EXPECT_EQ(sent.back().parts[2].contentType, "image/jpeg");
            if (c.shown)
                EXPECT_NE(shown.image(), before) << c.name;
            else
                EXPECT_EQ(shown.image(), before) << c.name;
            stack(0)->popViewControllerAnimated(false);
        }
    }
}

// The order of preference is a file recorded in this form, then the cloud id, then the link. With
// none of them the poster shows but a tap plays nothing.
TEST_F(CoachMediaTest, ThePosterPlaysTheLocalFileElseTheCloudVideoElseTheLink)
{
    struct Case {
        const char* name;
        const char* videoVu;
        const char* videoUrl;
        bool recorded;
        // Values above 0 are also what the video screen reports as its type: 1 for the cloud video
        // and 2 for the link.
        int type; // 0: the local player, -1: nothing
    } cases[] = {{"recorded", "vu1", "http://127.0.0.1:9/1.mp4", true, 0},
                 {"cloud", "vu1", "http://127.0.0.1:9/1.mp4", false, 1},
                 {"link", "", "http://127.0.0.1:9/1.mp4", false, 2},
                 {"poster only", "", "", false, -1}};
    for (const Case& c : cases) {
        Json profile = {{"name", "李明"}, {"videoImg", "http://127.0.0.1:9/poster.jpg"}, {"videoVu", c.videoVu}, {"videoUrl", c.videoUrl}};
        open(&profile);
        EXPECT_FALSE(coach->posterView()->isHidden()) << c.name;
        if (c.recorded) {
            const std::string path = makeTestMovie(home() + "/movies", "rec.mp4", 6, 16, 16, 10);
            coach->sendVideoPathAndzTime(path, 6);
            // The count asked for is the present one and so already met; what this waits for is
            // the end of the upload.
            ASSERT_TRUE(waitForUpdates(updates().size()));
        }
        reachAndTap(*coach->posterView());
        auto player = std::dynamic_pointer_cast<QXLookVideoViewController>(coach->presentedViewController());
        // Types 0 and -1 must not open the video screen. What sets them apart is whether the local
        // player is running.
        if (c.type <= 0) {
            EXPECT_FALSE(player) << c.name;
            EXPECT_EQ(bool(QXPlay::current()), c.type == 0) << c.name;
        } else {
            ASSERT_TRUE(player) << c.name;
            EXPECT_EQ(player->type(), c.type);
            // For the cloud video the screen carries the id, for the link the address, each just
            // as the profile gave it.
            EXPECT_EQ(c.type == 1 ? player->uv() : player->oneUrl(), c.type == 1 ? c.videoVu : c.videoUrl);
            coach->dismissViewControllerAnimated(false);
        }
        // The local player is closed by a tap before the next round, since the last case expects
        // that none is current.
        if (auto playing = QXPlay::current())
            playing->dotap();
        ASSERT_TRUE(runUntil([&] { return !QXUploadVideo::current(); }, 20));
        stack(0)->popViewControllerAnimated(false);
    }
}

} // namespace
