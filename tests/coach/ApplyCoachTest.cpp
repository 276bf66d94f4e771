/*
 * Drives the coach application form with simulated touches and checks both what it shows and what
 * reaches the sample server. The fixture launches the app logged in as a person, opens the form on
 * the first tab's stack and waits until its scroll view exists; the helpers then each perform one
 * user step, such as picking a video or pressing submit. Submitting with an entry missing yields a
 * toast and no request. A complete application first goes through the video upload, so those tests
 * wait for the upload to end before they read the server's recorded requests.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/support/TestMovies.h"
#include "tests/support/BundleArt.h"

#include "coach/QXApplyCoachViewController.h"
#include "common/QXChoose.h"
#include "common/QXUploadVideo.h"
#include "common/QXXzViewController.h"
#include "media/CaptureViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

using platform::Json;
using sampleserver::SampleReply;
using Apply = QXApplyCoachViewController;

namespace {

constexpr const char* kApplyPath = "/wapi/me/ApplyToBeAcoach";

class ApplyCoachTest : public CoachCloudTest {
protected:
    ApplyCoachTest() : CoachCloudTest(SampleUser::Person) {}
    void SetUp() override
    {
        // The base class launches the app and logs in, so it has to run before stack(0) can take
        // the form.
        CoachCloudTest::SetUp();
        form = std::make_shared<Apply>();
        stack(0)->pushViewController(form, false);
        // The scroll view does not exist right after the push. The helpers below dereference it
        // without a check, so no test may start before it is there.
        ASSERT_TRUE(runUntil([&] { return form->scrollView() != nullptr; }));
        settle();
    }
    // Scrolls back to the top and lays out first, so the tap does not depend on where an earlier
    // step or a typed field left the form.
    void tapField(int tag)
    {
        platform::finger::scroll(*form->scrollView(), {0, 0});
        delegate->window()->layoutIfNeeded();
        platform::finger::tap(*form->field(tag));
    }
    // Options are found by view tag: in this form's video sheet 1 opens the recorder and 2 the
    // album. Draining the main loop runs what the choice queued there before the caller goes on to
    // the picker.
    void sheetOption(int option)
    {
        auto sheet = QXChoose::current();
        ASSERT_TRUE(sheet);
        platform::finger::tap(*sheet->sheet()->viewWithTag(option));
        platform::RunLoop::main().drain();
    }
    // Takes a video from the album. The length is part of the file name, so each length gets its
    // own file: 4.9 becomes clip4.900000.mp4. The form may still refuse the movie, and this helper
    // does not check that it was taken.
    void pickVideo(double seconds)
    {
        tapField(Apply::kVideoTag);
        sheetOption(2);
        ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(
            makeTestMovie(home() + "/movies", "clip" + std::to_string(seconds) + ".mp4", seconds, 16, 16, 10)));
        advance(1);
    }
    // Picks a certificate type by its visible name. Tapping the row must bring the form back
    // without a further step, which the last assertion checks. A failed ASSERT here ends only the
    // helper; the calling test runs on.
    void chooseType(const std::string& name)
    {
        tapField(Apply::kTypeTag);
        auto chooser = std::dynamic_pointer_cast<QXXzViewController>(top(0));
        ASSERT_TRUE(chooser);
        auto row = platform::finger::findViewWithText(*chooser->view(), name, platform::finger::Search::VisibleOnly);
        ASSERT_TRUE(row) << name;
        platform::finger::tap(*row);
        settle();
        ASSERT_EQ(top(0), form);
    }
    void pickPhoto()
    {
        tapField(Apply::kPhotoTag);
        sheetOption(2);
        ASSERT_TRUE(platform::ImagePickerController::Testing::pick(
            platform::Image::solidColor(platform::Color::blueColor(), {40, 40})));
        settle();
    }
    // Presses one of the two submit buttons and returns the message it caused. Earlier toasts are
    // cleared first, so an empty result means that this press raised no objection, not that an old
    // message was overlooked.
    std::string submit(bool headerButton = true)
    {
        platform::Toast::resetForTesting();
        if (headerButton) {
            platform::finger::tap(*form->navView()->viewWithTag(Apply::kSubmitTag));
        } else {
            auto& button = *form->scrollView()->viewWithTag(Apply::kFormSubmitTag);
            platform::finger::scroll(*form->scrollView(), {0, 0});
            delegate->window()->layoutIfNeeded();
            platform::finger::tap(button);
        }
        return lastToast();
    }
    double y(int tag) { return form->scrollView()->viewWithTag(tag)->frame().y(); }

    // The form under test. A test that needs other server replies pops this one and puts a new
    // form here, and the helpers follow.
    std::shared_ptr<Apply> form;
};

// Each step supplies just the entry the last message asked for, so the messages prove the order of
// the checks: video, type, number, photo, agreement.
TEST_F(ApplyCoachTest, ChecksGoInOrderOnBothSubmitButtonsAndTheAgreementLast)
{
    EXPECT_EQ(form->textLabel()->text(), "申请成为教练");
    EXPECT_EQ(submit(true), "请先选择或者拍摄教练视频！");
    EXPECT_EQ(submit(false), "请先选择或者拍摄教练视频！");
    // Six seconds lies within the accepted 5 to 300, so the next message is about the certificate
    // type.
    pickVideo(6);
    EXPECT_EQ(submit(), "请先选择证件类型！");
    chooseType("身份证");
    EXPECT_EQ(submit(), "请先填写证件号码！");
    ASSERT_TRUE(platform::finger::type(*form->field(Apply::kNumberTag), "4"));
    EXPECT_EQ(submit(), "请先选择证件照片！");
    pickPhoto();
    // The agreement is given when the form opens, so one tap takes it back. With the other entries
    // filled in, it is the one check left to fail.
    platform::finger::tap(*form->view()->viewWithTag(Apply::kCheckToggleTag));
    EXPECT_EQ(submit(), "先同意协议再提交！");
    // None of the six refused presses may have reached the server.
    EXPECT_TRUE(server().server().requestsTo(kApplyPath).empty());
}

TEST_F(ApplyCoachTest, TheVideoMovesTheRowsDownAndACompleteApplicationGoesThroughTheCloud)
{
    // Positions without a video. Once there is a poster, the rows below it and the content height
    // each grow by 110: 90 to 200, 240 to 350 and 455 to 565.
    EXPECT_EQ(y(Apply::kFirstBoxTag + 1), 90);
    EXPECT_EQ(y(Apply::kSampleTag), 240);
    EXPECT_EQ(form->scrollView()->contentSize().height, 455);
    EXPECT_TRUE(form->scrollView()->viewWithTag(Apply::kPosterTag)->isHidden());

    // Recorded: up to 300 seconds, the poster at a tenth.
    defaults().setString("Time_long", "20");
    // The limit was just set to 20, so reading 300 after the choice proves that the form writes
    // its own value before the recorder opens.
    tapField(Apply::kVideoTag);
    sheetOption(1);
    EXPECT_EQ(defaults().stringForKey("Time_long"), "300");
    auto recorder = std::dynamic_pointer_cast<CaptureViewController>(form->presentedViewController());
    ASSERT_TRUE(recorder);
    const std::string recorded = makeCountingMovie(home() + "/movies", "apply.mp4", 25);
    // Nothing is really recorded: the test hands the recorder's delegate a finished file, as the
    // recorder would, and then dismisses the screen.
    recorder->delegate()->sendVideoPathAndzTime(recorded, 25);
    recorder->dismissViewControllerAnimated(false);
    ASSERT_TRUE(form->shiP());
    const auto& pixels = form->shiP()->pixels();
    // Reads the first of the four channel values of the middle pixel; in a 16 by 16 image that is
    // index (8 * 16 + 8) * 4 = 544. A tenth of 25 seconds is 2.5, so the grey must be that of
    // second 2, give or take 12.
    EXPECT_NEAR(pixels[(size_t(form->shiP()->pixelHeight() / 2) * form->shiP()->pixelWidth() + form->shiP()->pixelWidth() / 2) * 4],
                countingGrey(2), 12);
    EXPECT_FALSE(form->scrollView()->viewWithTag(Apply::kPosterTag)->isHidden());
    EXPECT_EQ(y(Apply::kFirstBoxTag + 1), 200);
    EXPECT_EQ(y(Apply::kSampleTag), 350);
    EXPECT_EQ(form->scrollView()->contentSize().height, 565);

    chooseType("身份证");
    ASSERT_TRUE(platform::finger::type(*form->field(Apply::kNumberTag), "440100"));
    pickPhoto();
    auto sample = std::dynamic_pointer_cast<platform::ImageView>(form->scrollView()->viewWithTag(Apply::kSamplePhotoTag));
    EXPECT_EQ(sample->image(), form->zhengjian());
    // No message means that the checks passed and the upload has begun. The form stays on top, and
    // the application is posted in the course of the upload.
    EXPECT_EQ(submit(), "");
    EXPECT_EQ(top(0), form);
    // The current upload disappears once the work is finished. Reading the requests before that
    // could find none.
    ASSERT_TRUE(runUntil([&] { return !QXUploadVideo::current(); }, 20));
    EXPECT_EQ(lastToast(), "申请已提交，请等待审核");

    const auto sent = server().server().requestsTo(kApplyPath);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> names;
    for (const auto& part : sent[0].parts)
        names.push_back(part.name);
    // Compares order and repeats as well as names: videoImg and certilicateImg must each occur
    // twice, and the closing certilicateImg is the part that carries the file name.
    EXPECT_EQ(names, (std::vector<std::string>{"accessToken", "videoImg", "certilicateName", "certilicateId", "certilicateNum",
                                               "certilicateImg", "videoVu", "videoId", "videoImg", "certilicateImg"}));
    EXPECT_EQ(sent[0].part("certilicateName")->content, "身份证");
    EXPECT_EQ(sent[0].part("certilicateNum")->content, "440100");
    EXPECT_EQ(sent[0].parts.back().fileName, "certilicateImg.jpeg");
    EXPECT_EQ(form->field(Apply::kNumberTag)->text(), "440100") << "the entries stay";
}

// Exactly five seconds is accepted and becomes the video to keep; 4.9 and 301 fall just outside
// the range and must leave its path untouched.
TEST_F(ApplyCoachTest, AlbumMoviesOutsideFiveToThreeHundredSecondsKeepTheEarlierVideo)
{
    pickVideo(5);
    const std::string kept = form->videoPath();
    ASSERT_FALSE(kept.empty());
    for (const auto& [seconds, title] : {std::pair{4.9, "视频时间不能少于5秒哦"}, std::pair{301.0, "视频时间不能大于300秒哦"}}) {
        // Clears the alerts of the previous round, so the single alert expected below belongs to
        // this movie.
        platform::AlertView::resetForTesting();
        pickVideo(seconds);
        const auto alerts = platform::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), title);
        EXPECT_EQ(form->videoPath(), kept);
        EXPECT_FALSE(form->presentedViewController());
    }
}

// A type whose code is the number 0 must be sent as "0" and must not pass for a type that was
// never chosen, which would stop the submit.
TEST_F(ApplyCoachTest, AZeroTypeValueIsSentAsZero)
{
    server().server().setReply("GET", "/wapi/config/index", SampleReply::answer(0, "成功", Json::parse(
        R"({"user_certcard_type":[{"value":0,"name":"护照"}]})")));
    // The form from SetUp was opened before this reply was set, so it is replaced by one that
    // loads the new choices.
    stack(0)->popViewControllerAnimated(false);
    form = std::make_shared<Apply>();
    stack(0)->pushViewController(form, false);
    ASSERT_TRUE(runUntil([&] { return form->scrollView() != nullptr; }));
    settle();
    pickVideo(6);
    chooseType("护照");
    ASSERT_TRUE(platform::finger::type(*form->field(Apply::kNumberTag), "E1"));
    pickPhoto();
    EXPECT_EQ(submit(), "");
    ASSERT_TRUE(runUntil([&] { return !QXUploadVideo::current(); }, 20));
    const auto sent = server().server().requestsTo(kApplyPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("certilicateId")->content, "0");
    EXPECT_EQ(sent[0].part("certilicateName")->content, "护照");
}


TEST_F(ApplyCoachTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    auto box = std::dynamic_pointer_cast<platform::Button>(form->view()->viewWithTag(Apply::kCheckBoxTag));
    ASSERT_TRUE(box);
    // The look is compared before each tap, so the three rounds cover the opening state, the
    // agreement taken back and the agreement given again.
    for (const bool agreed : {true, false, true}) {
        EXPECT_EQ(form->isAgreed(), agreed);
        // The box that shows the state and the control that takes the tap have different tags, so
        // the picture is checked against isAgreed() and not against the tapped view.
        EXPECT_EQ(tickLookOf(pictureOf(*box)), agreed ? ArtLook::Ticked : ArtLook::EmptyRing) << agreed;
        platform::finger::tap(*form->view()->viewWithTag(Apply::kCheckToggleTag));
    }
}

} // namespace
