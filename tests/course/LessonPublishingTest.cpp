/*
 * Drives the form that publishes a lesson, from opening it on a generated movie to the request the
 * sample server receives. A submit that passes the checks hands the movie to the upload helper,
 * which sends it to the video cloud before the lesson itself, with its cover, goes to the lesson
 * route. The helper and the cloud client keep global state, so it is cleared around a test, and
 * the clearing afterwards waits for running work. Checks on what was sent follow uploadEnded(),
 * since the screen can close well before the request is made.
 */
#include "course/video/QXReleasedVideoViewController.h"
#include "tests/course/PublishingTest.h"
#include "tests/support/TestMovies.h"

#include "common/QXUploadVideo.h"
#include "media/QXPlay.h"
#include "media/SBCaptureToolKit.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/VideoUploadClientControl.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <filesystem>

using platform::Json;
using platform::VideoUploadClientControl;

namespace {

using LessonForm = QXReleasedVideoViewController;

// The route that takes the finished lesson. Its request count tells the tests whether a lesson got
// past the video upload.
constexpr const char* kAddClass = "/wapi/videoCourse/addClass";

// Starts from a state in which a submit succeeds: cloud settings are present and the lesson route
// accepts. A test that needs a failure changes just that one condition.
class LessonPublishingTest : public PublishingTest {
protected:
    void SetUp() override
    {
        PublishingTest::SetUp();
        // A helper left over from an earlier test would count as a running upload and make the
        // form refuse to submit.
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        platform::Settings::set("video_cloud_user_id", "k3j5h7g9f1");
        platform::Settings::set("video_cloud_upload_key", "00112233445566778899aabbccddeeff");
        answer(kAddClass, {{"errcode", 0}, {"message", "发布成功"}});
    }
    void TearDown() override
    {
        // An upload's callbacks wait for the main loop: it runs until they are through.
        EXPECT_TRUE(uploadEnded());
        // Both waits come before the resets, so no callback arrives after the state it belongs to
        // has been cleared.
        EXPECT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        PublishingTest::TearDown();
    }

    // The length is passed separately from the movie and need not match it, which the cover test
    // uses. The values are set before the push, because the form takes its first cover from them,
    // and the layout gives its views the frames that taps need.
    std::shared_ptr<LessonForm> open(const std::string& video, int seconds)
    {
        auto form = std::make_shared<LessonForm>();
        form->setVideoUrl(video);
        form->setTimeNum(seconds);
        form->setClassIdStr("2001");
        navigation->pushViewController(form, false);
        window->layoutIfNeeded();
        return form;
    }
    std::string movie(int seconds, const std::string& folder, bool turned = false)
    {
        // The length and the turned mark go into the name, so an upright and a turned movie of the
        // same length do not overwrite each other in one folder.
        const std::string path = makeCountingMovie(folder, "lesson-" + std::to_string(seconds) + (turned ? "-turned" : "") + ".mp4",
                                                   seconds, turned);
        EXPECT_FALSE(path.empty());
        return path;
    }
    std::string album() const { return home() + "/album"; }
    void submit(LessonForm& form) { platform::finger::tap(*form.view()->viewWithTag(LessonForm::kWideSubmitTag)); }
    // Waits until the upload helper has ended, whichever way.
    bool uploadEnded() { return runUntil([] { return !QXUploadVideo::current(); }, 20); }
    // Compares with the top of the stack, so it is false once the form is popped and also while
    // another screen is pushed over it.
    bool isOn(const std::shared_ptr<LessonForm>& form) const { return navigation->topViewController() == form; }
};

// The second shown is a tenth of the given length, cut to whole seconds: 25 gives 2 and 300 gives
// 30. The movie's grey value tells which second a frame comes from, and the turned movie must give
// a portrait cover of 36 by 64.
TEST_F(LessonPublishingTest, TheCoverStartsAsTheFrameATenthOfTheWayInUpright)
{
    struct Case {
        int timeNum;
        bool turned;
        int second;
        platform::Size size;
    } cases[] = {{9, false, 0, {64, 36}}, {25, false, 2, {64, 36}}, {25, true, 2, {36, 64}}, {300, false, 30, {64, 36}}};
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        // The movie lasts at least 25 seconds even where the form is told 9. Second 0 is then
        // expected although a tenth of the movie would be second 2, so the form must go by the
        // length it was given.
        auto form = open(movie(std::max(c.timeNum, 25), album(), c.turned), c.timeNum);
        ASSERT_TRUE(form->headImage()) << c.timeNum;
        EXPECT_EQ(form->thumbnail()->image(), form->headImage());
        EXPECT_EQ(form->headImage()->size(), c.size) << c.timeNum;
        // Colour components run from 0 to 1, hence the factor 255. The margin of 8 grey levels
        // leaves room for losses in video coding.
        EXPECT_NEAR(form->headImage()->pixelAt(10, 10).red * 255, countingGrey(c.second), 8) << c.timeNum;
    }
}

TEST_F(LessonPublishingTest, TheTitleAloneSendsTheLessonThroughTheCloudAndTheScreenClosesAtOnce)
{
    auto form = open(movie(9, album()), 9);
    EXPECT_EQ(form->textLabel()->text(), "发布课时");
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
    submit(*form);
    // Checked before anything waits for the upload, so the form has to close within the tap
    // itself.
    EXPECT_FALSE(isOn(form)) << "closed without waiting";
    ASSERT_TRUE(uploadEnded());
    const auto sent = server().server().requestsTo(kAddClass);
    ASSERT_EQ(sent.size(), 1u);
    Pairs got = parts(sent[0]);
    // Stops here on a wrong count, because the lines below index into the parts.
    ASSERT_EQ(got.size(), 9u);
    // The cloud's two identifiers differ from run to run, so they are read from the request. The
    // comparison below therefore proves their names and places, and the lookup in the cloud proves
    // that videoVu belongs to an uploaded video.
    const std::string videoVu = got[6].second;
    const std::string videoId = got[7].second;
    // The name img occurs twice: first as a text part holding one space, then as the last part
    // with the picture. The description was left blank and is still sent, as an empty content
    // part.
    EXPECT_EQ(got, (Pairs{{"accessToken", "tok"}, {"img", " "}, {"className", "起势"}, {"content", ""}, {"courseId", "2001"},
                          {"time", "9"}, {"videoVu", videoVu}, {"videoId", videoId}, {"img", "<file img.jpeg image/jpeg>"}}));
    EXPECT_FALSE(server().server().cloudVideoPath(videoVu).empty()) << "the video went to the lesson cloud first";
    auto cover = platform::Image::imageWithData(sent[0].parts.back().bytes());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size(), platform::Size(64, 36));
    EXPECT_EQ(platform::Toast::history().back(), "发布成功");
}

// Goes through the two refusals one after the other on the same form: a title without a cover,
// then a cover with a blank title.
TEST_F(LessonPublishingTest, NoCoverOrNoTitleKeepsTheScreenAndSendsNothing)
{
    // A file that is no movie yields no frame, so the form opens without a cover instead of
    // failing.
    const std::string broken = home() + "/broken.mp4";
    platform::FileManager::writeFile(broken, "no movie");
    auto form = open(broken, 9);
    EXPECT_FALSE(form->headImage());
    EXPECT_FALSE(form->thumbnail()->image());
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
    submit(*form);
    EXPECT_EQ(platform::Toast::history(), Names{"请先选择封面！"});

    platform::finger::tap(*form->view()->viewWithTag(LessonForm::kCoverTag));
    ASSERT_TRUE(platform::finger::tapSheetButton("相册照片"));
    auto picker = platform::ImagePickerController::Testing::current();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::blueColor(), {80, 60})));
    advance(1);
    ASSERT_TRUE(form->headImage());
    // Editing in the picker crops to a square: a picture of 80 by 60 becomes 60 by 60.
    EXPECT_EQ(form->headImage()->size(), platform::Size(60, 60));

    // Two spaces count as no title, so the check must look past blanks and not just at the length.
    replaceText(*form->nameField(), "  ");
    submit(*form);
    EXPECT_EQ(platform::Toast::history(), (Names{"请先选择封面！", "请先输入课时标题！"}));
    EXPECT_TRUE(isOn(form));
    EXPECT_TRUE(VideoUploadClientControl::uploads().empty());
}

TEST_F(LessonPublishingTest, BackAsksFirstCancelKeepsEverythingConfirmLeavesWithoutSending)
{
    auto form = open(movie(9, album()), 9);
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
    ASSERT_TRUE(platform::finger::type(*form->contentTextView(), "第一式"));
    platform::finger::tap(*form->fhBut());
    auto sheets = platform::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "确定放弃这次编辑？");
    ASSERT_TRUE(platform::finger::tapSheetButton("取消"));
    EXPECT_TRUE(isOn(form));
    EXPECT_EQ(form->nameField()->text(), "起势");
    EXPECT_EQ(form->contentTextView()->text(), "第一式");

    // The second tap must bring the sheet up again, so cancelling may not leave the back button
    // dead.
    platform::finger::tap(*form->fhBut());
    ASSERT_TRUE(platform::finger::tapSheetButton("确定"));
    EXPECT_FALSE(isOn(form));
    EXPECT_TRUE(VideoUploadClientControl::uploads().empty());
}

TEST_F(LessonPublishingTest, WhileAnotherUploadRunsTheScreenStaysWithEverythingEntered)
{
    // Creating a helper is enough to occupy the one upload slot; it has no video to send.
    auto running = QXUploadVideo::upload();
    ASSERT_TRUE(running);
    auto form = open(movie(9, album()), 9);
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
    submit(*form);
    EXPECT_EQ(platform::Toast::history().back(), "正在执行上传操作，请稍后！");
    EXPECT_TRUE(isOn(form));
    EXPECT_EQ(form->nameField()->text(), "起势");
    // The refused submit must neither replace the running helper nor start a cloud upload.
    EXPECT_EQ(QXUploadVideo::current(), running);
    EXPECT_TRUE(VideoUploadClientControl::uploads().empty());
    // Frees the slot. Otherwise TearDown would wait for this helper in vain and fail.
    running->remove();
}

// Covers failures that happen as the upload starts, where closing the form would lose the person's
// input. The order of the cases matters: the one without a key comes last, because its movie still
// exists and its form is used again after the loop.
TEST_F(LessonPublishingTest, AnUploadThatCannotStartKeepsTheScreenWithEverythingEnteredToTryAgain)
{
    const std::string key = "00112233445566778899aabbccddeeff";
    struct Case {
        const char* name;
        std::string uploadKey;
        bool movieGone;
    } cases[] = {{"the movie is gone", key, true}, {"no upload key", "", false}};
    std::shared_ptr<LessonForm> form;
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        // The history gathers toasts across cases, and the check below wants exactly one.
        platform::Toast::resetForTesting();
        platform::Settings::set("video_cloud_upload_key", c.uploadKey);
        const std::string video = movie(9, album());
        form = open(video, 9);
        // Removed only after the form has opened, so the cover already exists and the submit gets
        // as far as the upload.
        if (c.movieGone)
            platform::FileManager::removeItem(video);
        ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
        ASSERT_TRUE(platform::finger::type(*form->contentTextView(), "第一式"));
        submit(*form);
        EXPECT_TRUE(isOn(form)) << c.name;
        ASSERT_TRUE(uploadEnded()) << c.name;
        EXPECT_EQ(platform::Toast::history(), Names{"发布失败！"}) << c.name;
        EXPECT_TRUE(isOn(form)) << c.name;
        EXPECT_EQ(form->nameField()->text(), "起势") << c.name;
        EXPECT_EQ(form->contentTextView()->text(), "第一式") << c.name;
    }
    EXPECT_TRUE(server().server().requestsTo(kAddClass).empty());

    // With the key back, the same screen sends what was entered and closes.
    platform::Settings::set("video_cloud_upload_key", key);
    // This form was opened while the key was missing, so the key has to be read at submit time and
    // not kept from the opening.
    submit(*form);
    EXPECT_FALSE(isOn(form));
    ASSERT_TRUE(uploadEnded());
    const auto sent = server().server().requestsTo(kAddClass);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parts(sent[0])[2], (std::pair<std::string, std::string>{"className", "起势"}));
    EXPECT_EQ(parts(sent[0])[3], (std::pair<std::string, std::string>{"content", "第一式"}));
}

// Deletion depends on both the folder and the reply: a movie in the recorder's own folder goes
// once errcode is 0, and stays on errcode 4 so that it can be sent again. A movie from elsewhere
// belongs to the person and stays even when accepted.
TEST_F(LessonPublishingTest, ARecordingIsDeletedOnceTheServerHasTheLessonAndAnAlbumMovieNever)
{
    struct Case {
        const char* name;
        bool recorded;
        int errcode;
        bool kept;
    } cases[] = {{"recording accepted", true, 0, false}, {"recording refused", true, 4, true}, {"album movie accepted", false, 0, true}};
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        answer(kAddClass, {{"errcode", c.errcode}, {"message", c.errcode ? "请输入课时标题" : "发布成功"}});
        const std::string folder = c.recorded ? SBCaptureToolKit::getVideoSaveFolderPathString() : album();
        const std::string video = movie(9, folder);
        auto form = open(video, 9);
        ASSERT_TRUE(platform::finger::type(*form->nameField(), "起势"));
        submit(*form);
        ASSERT_TRUE(uploadEnded()) << c.name;
        // Read right after the helper has ended, so the deletion must be finished by then.
        EXPECT_EQ(platform::FileManager::fileExists(video), c.kept) << c.name;
        platform::FileManager::removeItem(video);
    }
    // Three requests show that the refused lesson reached the server too, so its recording was
    // kept because of the reply and not because nothing was sent.
    EXPECT_EQ(server().server().requestsTo(kAddClass).size(), 3u);
}

TEST_F(LessonPublishingTest, TheLeftOfTheCoverRowPreviewsTheVideoAndTheRestChangesTheCover)
{
    const std::string video = movie(9, album());
    auto form = open(video, 9);
    auto preview = form->view()->viewWithTag(LessonForm::kPreviewTag);
    auto change = form->view()->viewWithTag(LessonForm::kCoverTag);
    ASSERT_TRUE(preview && change);
    EXPECT_EQ(preview->frame(), platform::Rect(0, 0, 80, 60));
    // The two areas meet at x = 80 without overlapping and end at 80 + 295 = 375, so a tap on the
    // row hits one or the other.
    EXPECT_EQ(change->frame(), platform::Rect(80, 0, 295, 60));

    platform::finger::tap(*preview);
    ASSERT_TRUE(QXPlay::current());
    EXPECT_EQ(QXPlay::current()->url(), video);
    QXPlay::current()->dotap();

    platform::finger::tap(*change);
    auto sheets = platform::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "更改课时封面");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "相册照片");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "拍照");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(2), "取消");
    // The test device has no camera, so this choice ends in an alert and must leave the cover
    // alone.
    ASSERT_TRUE(platform::finger::tapSheetButton("拍照"));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "该设备没有照相机");
    EXPECT_EQ(form->headImage()->size(), platform::Size(64, 36)) << "the frame stays";
}

} // namespace
