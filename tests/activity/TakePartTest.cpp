/*
 * Fills in and submits the form for entering an event, as a finger would, and follows the entry
 * through the video upload to the sign-up request on the sample server. SetUp() logs in and pushes
 * a new form for event 4002; the helpers then type, choose a movie and submit. Refusals appear as
 * toasts as soon as submit() taps, while results of the upload come later and are awaited with
 * runUntilToast(). The upload helper and its client keep state beyond a form, so both are reset
 * around each test.
 */
#include "tests/activity/EventTest.h"
#include "tests/support/TestMovies.h"
#include "tests/support/BundleArt.h"

#include "activity/QXTakePartViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXSelectDate.h"
#include "common/QXUploadVideo.h"
#include "common/QXWebViewController.h"
#include "media/CaptureViewController.h"
#include "media/QXPlay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/VideoUploadClientControl.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextField.h"

using platform::Json;
using platform::VideoUploadClientControl;
using sampleserver::SampleReply;
using Form = QXTakePartViewController;

namespace {

class TakePartTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        // These two hold static state that an earlier test may have left, so they are cleared
        // before the form exists.
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        platform::Settings::set("video_cloud_user_id", "k3j5h7g9f1");
        platform::Settings::set("video_cloud_upload_key", "00112233445566778899aabbccddeeff");
        logInAsPerson();
        form = std::make_shared<Form>();
        form->setEventId("4002");
        stack(0)->pushViewController(form, false);
    }
    void TearDown() override
    {
        // Waits for a running upload to end before the resets, so that it cannot report into
        // cleared state or into the next test. The base class is torn down last, as it was set up
        // first.
        EXPECT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
        QXUploadVideo::resetForTesting();
        VideoUploadClientControl::resetForTesting();
        EventTest::TearDown();
    }

    // Casting to a reference throws std::bad_cast when the tag belongs to some other kind of view.
    platform::TextField& field(int tag) { return dynamic_cast<platform::TextField&>(*form->scrollView()->viewWithTag(tag)); }
    // The form scrolled back to its top, where the finger reaches every box.
    void typeInto(int tag, const std::string& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // recorded and the test runs on.
        ASSERT_TRUE(platform::finger::scroll(*form->scrollView(), {0, 0}));
        ASSERT_TRUE(platform::finger::type(field(tag), text)) << tag;
    }
    // The file is named after the argument, so movies that must exist side by side in a test need
    // different names.
    std::string movie(const std::string& name, double seconds)
    {
        return makeTestMovie(home() + "/movies", name + ".mp4", seconds, 16, 16, 10);
    }
    // Through the video row's sheet and the album.
    void pick(const std::string& path)
    {
        platform::finger::tap(field(Form::kVideoTag));
        ASSERT_TRUE(platform::finger::tapSheetButton("相册选取"));
        // Lets work queued by the sheet's button run before the picker is looked for.
        platform::RunLoop::main().drain();
        ASSERT_TRUE(platform::ImagePickerController::Testing::current());
        ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(path));
        advance(1);
    }
    // Gives the toast shown by the tap itself, or an empty string if there was none, which means
    // that no check refused the form. Clearing the history first keeps an older toast from being
    // taken for this one.
    std::string submit()
    {
        platform::Toast::resetForTesting();
        platform::finger::tap(*form->navView()->viewWithTag(Form::kSubmitTag));
        return lastToast();
    }
    // Everything but the video and the introduction.
    void fillIn()
    {
        typeInto(Form::kNameTag, "王小明");
        typeInto(Form::kProjectTag, "陈式太极拳");
        // The birthday is not typed: confirming the sheet as it opens gives 1990-01-01. Its button
        // is sought from the window, since the sheet need not lie inside the form's view.
        platform::finger::tap(field(Form::kBirthdayTag));
        ASSERT_TRUE(QXSelectDate::current());
        platform::finger::tap(*platform::finger::findViewWithText(*delegate->window(), "确定"));
        typeInto(Form::kPhoneTag, "13800000001");
        typeInto(Form::kEmailTag, "xm@example.com");
    }
    bool runUntilToast(const std::string& text)
    {
        // Searches the whole history, because another toast may follow the awaited one. An old
        // toast with the same text would end the wait at once, so call submit(), which clears the
        // history, first.
        return runUntil([&] {
            const auto& shown = platform::Toast::history();
            return std::find(shown.begin(), shown.end(), text) != shown.end();
        }, 20);
    }

    // Shared with the navigation stack, so the form can still be compared with top(0) after it has
    // been popped.
    std::shared_ptr<Form> form;
};

TEST_F(TakePartTest, TheFormOpensEmptyWithMaleChosenAndNoVideo)
{
    EXPECT_EQ(form->textLabel()->text(), "参加赛事");
    // True stands for male, which is sent as sex 1; false is sent as 2.
    EXPECT_TRUE(form->sex());
    EXPECT_TRUE(form->videoImg()->isHidden());
    EXPECT_EQ(form->scrollView()->frame().height(), 563);
    EXPECT_EQ(form->scrollView()->contentSize().height, 564) << "a little more than the view, so it scrolls";
    EXPECT_EQ(field(Form::kPhoneTag).keyboardType(), platform::KeyboardType::PhonePad);
    EXPECT_EQ(field(Form::kEmailTag).keyboardType(), platform::KeyboardType::EmailAddress);
    // The view found is not needed: find() itself fails the test when the text is absent.
    find(*form->view(), "+86");
    EXPECT_FALSE(platform::finger::type(field(Form::kBirthdayTag), "2000-01-01")) << "the birthday comes from the sheet";
    shot("take-part");
}

// Fills one gap at a time, so each new message shows which check comes next: introduction, video,
// name, project, birthday, email, phone.
TEST_F(TakePartTest, ChecksStopAtTheFirstGapInTheirOrder)
{
    EXPECT_EQ(submit(), "请输入自我介绍！");
    ASSERT_TRUE(platform::finger::type(*form->textView(), "   "));
    EXPECT_EQ(submit(), "请选择参赛视频！") << "spaces are an introduction";
    pick(movie("ten", 10));
    EXPECT_EQ(submit(), "请输入真实姓名！");
    typeInto(Form::kNameTag, "王小明");
    EXPECT_EQ(submit(), "请输入参赛项目名称！");
    typeInto(Form::kProjectTag, "太极拳");
    EXPECT_EQ(submit(), "请选择生日！");
    platform::finger::tap(field(Form::kBirthdayTag));
    platform::finger::tap(*platform::finger::findViewWithText(*delegate->window(), "确定"));
    EXPECT_EQ(field(Form::kBirthdayTag).text(), "1990-01-01");
    EXPECT_EQ(submit(), "请输入电子邮件！");
    typeInto(Form::kEmailTag, "a@b.cn");
    EXPECT_EQ(submit(), "请输入电话号码！");

    // The form opens agreed. Agreement is withdrawn only now because its refusal comes even before
    // the one for an empty introduction, and would have hidden the others.
    platform::finger::tap(*form->view()->viewWithTag(Form::kAgreementToggleTag));
    typeInto(Form::kPhoneTag, "13800000001");
    EXPECT_EQ(submit(), "先同意协议再提交！");
    // None of the refused attempts above may have started an upload.
    EXPECT_FALSE(QXUploadVideo::current());
    // The agreement's text has its own tag and opens a web page; the toggle's tag changes the
    // choice.
    platform::finger::tap(*form->view()->viewWithTag(Form::kAgreementTag));
    EXPECT_TRUE(std::dynamic_pointer_cast<QXWebViewController>(top(0)));
}

// Both limits are included: 5 and 300 are taken, 4.9 and 301 are refused.
TEST_F(TakePartTest, AlbumMoviesOfFiveToThreeHundredWholeSecondsAreTaken)
{
    struct Case {
        const char* name;
        double seconds;
        const char* refusal;
    } cases[] = {{"4.9 s", 4.9, "视频时间不能少于5秒哦"}, {"5 s", 5, nullptr}, {"300 s", 300, nullptr}, {"301 s", 301, "视频时间不能大于300秒哦"}};
    // The path a refusal must leave in place. The order of the cases tests both kinds: at 4.9 s
    // nothing has been chosen yet and it is empty, at 301 s it is the 300 s movie.
    std::string kept;
    for (const Case& c : cases) {
        // Clears the alert of the case before, so that the count below is this case's own.
        platform::AlertView::resetForTesting();
        const std::string path = movie(c.name, c.seconds);
        ASSERT_FALSE(path.empty());
        pick(path);
        EXPECT_FALSE(form->presentedViewController()) << c.name << ": the picker is gone";
        const auto alerts = platform::AlertView::visibleAlerts();
        if (c.refusal) {
            ASSERT_EQ(alerts.size(), 1u) << c.name;
            EXPECT_EQ(alerts[0]->title(), c.refusal);
            EXPECT_EQ(alerts[0]->message(), "请重新录制视频");
            EXPECT_EQ(form->videoPath(), kept) << c.name << ": the earlier choice stays";
            continue;
        }
        EXPECT_TRUE(alerts.empty()) << c.name;
        EXPECT_FALSE(form->videoPath().empty()) << c.name;
        EXPECT_FALSE(form->videoImg()->isHidden());
        // The chosen video makes the contents 56 taller than the 564 of the empty form.
        EXPECT_EQ(form->scrollView()->contentSize().height, 620);
        kept = form->videoPath();
    }
}

// For a length of 100, a tenth is 10, so the poster must show the grey of 10 and not that of its
// neighbour 9.
TEST_F(TakePartTest, ThePosterIsTheFrameAtATenthOfTheLength)
{
    const std::string path = makeCountingMovie(home() + "/movies", "counting.mp4", 100);
    ASSERT_FALSE(path.empty());
    pick(path);
    auto poster = form->videoImg()->image();
    ASSERT_TRUE(poster);
    ASSERT_GT(poster->pixelWidth(), 0);
    const auto& pixels = poster->pixels();
    // Index of the middle pixel's first byte, at four bytes a pixel: a 16 by 16 picture would give
    // (8 * 16 + 8) * 4 = 544. One channel is enough, as the frames are grey.
    const size_t middle = (size_t(poster->pixelHeight() / 2) * poster->pixelWidth() + poster->pixelWidth() / 2) * 4;
    EXPECT_NEAR(pixels[middle], countingGrey(10), 12);
    // The tolerance of 12 above could also let in the frame before, so that one is ruled out
    // separately.
    EXPECT_GT(std::abs(pixels[middle] - countingGrey(9)), 3);
}

TEST_F(TakePartTest, ATapOnTheChosenVideosPosterPlaysIt)
{
    pick(movie("poster", 6));
    ASSERT_FALSE(form->videoImg()->isHidden());
    auto& scroller = *form->scrollView();
    // Scrolls to the very bottom, where the poster is: contents of 620 in a view of 563 give an
    // offset of 57.
    ASSERT_TRUE(platform::finger::scroll(scroller, {0, scroller.contentSize().height - scroller.bounds().height()}));
    auto play = platform::finger::findViewWithTag(scroller, Form::kPlayTag, platform::finger::Search::Reachable);
    ASSERT_TRUE(play) << "the play button on the poster is within reach";
    platform::finger::tap(*play);
    ASSERT_TRUE(QXPlay::current());
    EXPECT_EQ(QXPlay::current()->url(), form->videoPath());
    QXPlay::current()->dotap();
}

TEST_F(TakePartTest, RecordingIsAllowedThreeHundredSeconds)
{
    // A different value is stored first, so that the 300 read below can only have been written by
    // choosing to record.
    defaults().setString("Time_long", "20");
    platform::finger::tap(field(Form::kVideoTag));
    auto sheet = platform::ActionSheet::visibleSheets().at(0);
    EXPECT_EQ(sheet->title(), "选择视频来源");
    EXPECT_EQ(sheet->tag(), Form::kVideoSheetTag);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "录制视频");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "相册选取");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
    ASSERT_TRUE(platform::finger::tapSheetButtonAtIndex(0));
    EXPECT_EQ(defaults().stringForKey("Time_long"), "300");
    auto recorder = std::dynamic_pointer_cast<CaptureViewController>(form->presentedViewController());
    ASSERT_TRUE(recorder);
    const std::string recording = movie("merge", 12);
    // Stands in for a real recording by telling the recorder's delegate, as the recorder would,
    // that a movie of 12 seconds is ready. The form must take that very path.
    recorder->delegate()->sendVideoPathAndzTime(recording, 12);
    EXPECT_EQ(form->videoPath(), recording);
    EXPECT_FALSE(form->videoImg()->isHidden());
}

// Follows one entry from the filled form to the event's page, checking what was sent in between.
TEST_F(TakePartTest, ACompleteFormGoesThroughTheCloudAndClosesOnceTaken)
{
    ASSERT_TRUE(platform::finger::type(*form->textView(), "练拳十年"));
    pick(movie("entry", 10));
    fillIn();
    // The tag after the male button's is the other choice.
    platform::finger::tap(*form->scrollView()->viewWithTag(Form::kMaleTag + 1));
    EXPECT_FALSE(form->sex());
    EXPECT_EQ(submit(), "");
    EXPECT_EQ(top(0), form) << "the form stays while the upload runs";
    // Success is told first and the form closes after it, so the two are awaited separately.
    ASSERT_TRUE(runUntilToast("报名成功"));
    ASSERT_TRUE(runUntil([&] { return top(0) != form; }, 10));

    const auto sent = server().server().requestsTo(kSignUp);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> names;
    for (const auto& part : sent[0].parts)
        names.push_back(part.name);
    // The order of the parts is checked too. The name img occurs twice: once among the fields and
    // once at the end, for the picture file.
    EXPECT_EQ(names, (std::vector<std::string>{"accessToken", "eventId", "img", "name", "projectName", "birthday", "sex", "phone",
                                               "email", "content", "videoVu", "videoId", "img"}));
    EXPECT_EQ(sent[0].part("eventId")->content, "4002");
    EXPECT_EQ(sent[0].part("sex")->content, "2");
    EXPECT_EQ(sent[0].part("phone")->content, "13800000001");
    EXPECT_EQ(sent[0].part("birthday")->content, "1990-01-01");
    // Taken by position, since the name img would not tell the file from the field.
    EXPECT_EQ(sent[0].parts.back().fileName, "img.jpeg");

    // Opens the event's page afresh, so that what it shows comes from the server after the
    // sign-up.
    auto details = openEvent("4002");
    EXPECT_TRUE(details->isJiaru()) << "the server counts the sign-up";
    find(*details->view(), "1289");
}

TEST_F(TakePartTest, AnotherCallingCodeGoesBeforeTheNumberAndMaleIsTheDefault)
{
    platform::finger::tap(*form->scrollView()->viewWithTag(Form::kCountryTag));
    auto chooser = std::dynamic_pointer_cast<QXChooseCountryViewController>(top(0));
    ASSERT_TRUE(chooser);
    // Stays null unless the chooser lists +852, which the ASSERT after the loop catches before the
    // form is given an empty country.
    Json hongKong;
    for (const auto& country : chooser->dataArr())
        if (platform::stringValue(platform::valueForKey(country, "number")) == "+852")
            hongKong = country;
    ASSERT_FALSE(hongKong.is_null());
    // Hands the country to the form directly instead of tapping its row, so the chooser is then
    // popped by hand.
    form->getCountry(hongKong);
    stack(0)->popViewControllerAnimated(false);
    find(*form->view(), "+852");

    ASSERT_TRUE(platform::finger::type(*form->textView(), "练拳"));
    pick(movie("entry", 6));
    fillIn();
    // Replaces the mainland number that fillIn() has just typed.
    field(Form::kPhoneTag).setText("91234567");
    EXPECT_EQ(submit(), "");
    ASSERT_TRUE(runUntil([&] { return !server().server().requestsTo(kSignUp).empty(); }, 20));
    const auto sent = server().server().requestsTo(kSignUp);
    // The code loses its plus sign and is joined by a hyphen: +852 and 91234567 become
    // 852-91234567. With the default +86 the number goes alone, as the complete form's test shows.
    EXPECT_EQ(sent[0].part("phone")->content, "852-91234567");
    EXPECT_EQ(sent[0].part("sex")->content, "1");
}

// The form is filled once and submitted in all three cases, so each one also shows that the
// failure before it left the form usable.
TEST_F(TakePartTest, AFormThatDoesNotGetThroughStaysFilled)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* toast;
    };
    // The three failures strike at different stages: before the upload starts, during it, and at
    // the sign-up request after it. The server's own words are shown for the last.
    const Case cases[] = {
        {"helper busy", [] { QXUploadVideo::upload(); }, "正在执行上传操作，请稍后！"},
        {"cloud fails", [] { VideoUploadClientControl::failNextUpload(VideoUploadClientControl::Failure::MidWay); }, "发布失败！"},
        {"refused", [this] { server().server().setReply("POST", kSignUp, SampleReply::answer(42, "报名已截止")); }, "报名已截止"},
    };
    ASSERT_TRUE(platform::finger::type(*form->textView(), "练拳"));
    pick(movie("entry", 6));
    fillIn();
    for (const Case& c : cases) {
        // Frees the upload helper from the case before; otherwise the busy state arranged first
        // would refuse the later cases as well.
        QXUploadVideo::resetForTesting();
        c.arrange();
        // The result is ignored because the toast may come at once or only after the upload;
        // runUntilToast() covers both.
        submit();
        ASSERT_TRUE(runUntilToast(c.toast)) << c.name;
        EXPECT_TRUE(VideoUploadClientControl::waitUntilIdle(10));
        // Gives a wrongly scheduled closing time to happen before the form is checked to be still
        // on top.
        advance(1);
        platform::RunLoop::main().drain();
        EXPECT_EQ(top(0), form) << c.name;
        EXPECT_EQ(field(Form::kNameTag).text(), "王小明") << c.name;
    }
}


TEST_F(TakePartTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    auto box = std::dynamic_pointer_cast<platform::Button>(form->view()->viewWithTag(Form::kAgreementBoxTag));
    ASSERT_TRUE(box);
    EXPECT_EQ(tickLookOf(pictureOf(*box)), ArtLook::Ticked) << "agreed as the form opens";
    // The form is empty, so some other check refuses it; only the agreement's message must not
    // appear.
    EXPECT_NE(submit(), "先同意协议再提交！");
    platform::finger::tap(*form->view()->viewWithTag(Form::kAgreementToggleTag));
    EXPECT_EQ(tickLookOf(pictureOf(*box)), ArtLook::EmptyRing);
    // Nothing else is filled in here, so this also shows that the agreement is checked before the
    // introduction.
    EXPECT_EQ(submit(), "先同意协议再提交！") << "the empty ring is a refusal";
}

} // namespace
