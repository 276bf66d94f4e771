/*
 * Runs the certification forms inside the launched, logged-in app against a sample server. A
 * typical test pushes a form, picks a photo through the chooser and the image picker, submits, and
 * then compares the multipart request, the toasts and the top screen. The form exposes its running
 * request as a weak pointer, and waiting for that pointer to expire is how tests know the reply
 * has been handled. The education and teacher screens are covered too, though their submit buttons
 * send nothing.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXBusLicSettingViewController.h"
#include "account/QXGeRenSettingViewController.h"
#include "account/QXProfSettingViewController.h"
#include "account/QXSchoolSettingViewController.h"
#include "account/QXTeachersSettingViewController.h"
#include "account/QXXueLiSettingViewController.h"
#include "common/QXChoose.h"
#include "common/QXWebViewController.h"
#include "platform/foundation/Log.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Form = QXCertificationFormViewController;

class CertificationSubmitTest : public LaunchedAppTest {
protected:
    // The app must be launched before logging in. The token given here is the accessToken expected
    // at the head of each posted form.
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        logIn("tok-9");
    }
    template <class Screen>
    std::shared_ptr<Screen> open()
    {
        auto screen = std::make_shared<Screen>();
        // Pushed on the first stack without animation, so the screen is on top at once. The stack
        // then shares ownership with the returned pointer, which matters for the test that lets a
        // form die.
        stack(0)->pushViewController(screen, false);
        return screen;
    }
    // The user picks a photo through the photo row's chooser and the library.
    void pickPhoto(Form& form, std::shared_ptr<platform::Image> photo)
    {
        // Follows the user's path: the tap on the photo row opens the chooser, tag 1 is its first
        // option, the library, and the picker then receives the photo. Each step needs the one
        // before, so a missing chooser ends the helper.
        platform::finger::tap(*form.view()->viewWithTag(form.photoFieldTag()));
        auto chooser = QXChoose::current();
        ASSERT_TRUE(chooser);
        platform::finger::tap(*chooser->sheet()->viewWithTag(1));
        ASSERT_TRUE(platform::ImagePickerController::Testing::pick(std::move(photo)));
    }
    void submit(Form& form)
    {
        platform::finger::tap(*form.navView()->viewWithTag(Form::kSubmitTag));
    }
    // Submits and waits until the reply has been handled.
    void submitAndWait(Form& form)
    {
        submit(form);
        // Takes a weak copy, so waiting does not itself keep the request alive. The pointer must
        // be live right after the tap, or no request was started; it expires when the request is
        // released, which the run loop is given up to 10 seconds to reach.
        auto running = form.pending();
        ASSERT_FALSE(running.expired());
        ASSERT_TRUE(runUntil([&] { return running.expired(); }, 10));
    }
    std::vector<SampleRequest> sent()
    {
        std::vector<SampleRequest> found;
        // The server's log can hold requests to other paths, so only those to the certification
        // path are counted.
        for (auto& request : server().server().requests())
            if (request.path == "/wapi/me/myCertification")
                found.push_back(request);
        return found;
    }
    // Turns a request into name and value pairs in the order sent. Files are shown by file name
    // and content type instead of their bytes, so a whole form compares as plain text; the image
    // data is checked separately.
    static Pairs parts(const SampleRequest& request)
    {
        Pairs pairs;
        for (const auto& part : request.parts)
            pairs.emplace_back(part.name, part.isFile() ? "<file " + part.fileName + " " + part.contentType + ">" : part.content);
        return pairs;
    }
    // Solid blue, 60 by 40. The uneven sides make a swapped or cropped size visible when the
    // upload is decoded.
    static std::shared_ptr<platform::Image> photo() { return platform::Image::solidColor(platform::Color::blueColor(), {60, 40}); }
};

TEST_F(CertificationSubmitTest, EachLicenceScreenAsksForItsPhotoThenPostsItWithItsType)
{
    // The three screens share one flow and differ in title, placeholder, missing-photo message and
    // the type number posted: 3, 4 or 5.
    struct Case {
        std::function<std::shared_ptr<Form>()> open;
        std::string title, placeholder, noPhoto, type;
    };
    const Case cases[] = {
        {[&] { return open<QXBusLicSettingViewController>(); }, "营业执照认证", "上传营业执照副本扫描件", "请先选择证件照片！", "3"},
        {[&] { return open<QXSchoolSettingViewController>(); }, "办学许可证", "上传办学许可证副本扫描件", "请选择证件照！", "4"},
        {[&] { return open<QXProfSettingViewController>(); }, "专业资质认证", "上传专业资质证件照片", "您还没选择证件照！", "5"},
    };
    for (const auto& c : cases) {
        // Toasts and requests pile up over the cases. Without clearing both, the second case would
        // find two posts where exactly one is expected.
        platform::Toast::resetForTesting();
        server().server().clearLog();
        auto form = c.open();
        EXPECT_EQ(form->textLabel()->text(), c.title);
        ASSERT_TRUE(form->field(0));
        EXPECT_EQ(form->field(0)->placeholder(), c.placeholder);
        // The row ends at 94 + 40 = 134, and the thumbnail starts 10 points lower, at 144.
        EXPECT_EQ(form->view()->viewWithTag(151)->frame(), platform::Rect(10, 94, 355, 40));
        auto thumbnail = form->view()->viewWithTag(Form::kThumbnailTag);
        EXPECT_EQ(thumbnail->frame(), platform::Rect(10, 144, 100, 100));
        EXPECT_TRUE(thumbnail->isHidden());

        // First submit without a photo: it must show the screen's own message and create no
        // request, so the plain submit() is used; submitAndWait() would fail here.
        submit(*form);
        EXPECT_EQ(platform::Toast::history(), Names{c.noPhoto}) << c.title;
        EXPECT_TRUE(form->pending().expired()) << "nothing sent";

        pickPhoto(*form, photo());
        EXPECT_FALSE(thumbnail->isHidden());
        EXPECT_FALSE(form->field(0)->isFirstResponder()) << "the photo row takes no keyboard";
        submitAndWait(*form);
        const auto posted = sent();
        ASSERT_EQ(posted.size(), 1u) << c.title;
        EXPECT_EQ(posted[0].method, "POST");
        // The name img appears twice, first as a text part holding one space and then as the file.
        // The file is therefore the fourth part, index 3, which is the one decoded below.
        EXPECT_EQ(parts(posted[0]), (Pairs{{"accessToken", "tok-9"}, {"type", c.type}, {"img", " "}, {"img", "<file img.jpeg image/jpeg>"}}));
        auto image = platform::Image::imageWithData(posted[0].parts[3].bytes());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), platform::Size(60, 40)) << "the unedited photo";
        EXPECT_NE(stack(0)->topViewController(), form) << "a successful submission returns to the list";
        EXPECT_EQ(platform::Toast::visibleText(), "提交成功，请等待审核") << "the message outlives the screen";
    }
}

TEST_F(CertificationSubmitTest, TheIdentityScreenChecksPhotoThenNameThenNumber)
{
    auto form = open<QXGeRenSettingViewController>();
    EXPECT_EQ(form->textLabel()->text(), "身份认证");
    // This screen has two text rows above the photo row, so everything sits lower: the photo row
    // ends at 184 + 40 = 224 and the thumbnail follows at 234.
    EXPECT_EQ(form->view()->viewWithTag(Form::kThumbnailTag)->frame(), platform::Rect(10, 234, 100, 100));
    EXPECT_EQ(form->view()->viewWithTag(152)->frame(), platform::Rect(10, 184, 355, 40));

    // Each submit gets one step further: no photo, then no name, then no number. The checks stop
    // at the first gap, so three submits leave exactly three toasts, in this order.
    submit(*form);
    pickPhoto(*form, photo());
    submit(*form);
    // One space is enough to pass the name check, since only empty text counts as missing. It is
    // posted untrimmed, as the parts below show.
    platform::finger::type(*form->field(0), " ");
    submit(*form);
    EXPECT_EQ(platform::Toast::history(), (Names{"请先选择证件照！", "请先填写真实姓名！", "请先填写证件号码！"}));
    EXPECT_TRUE(sent().empty());

    platform::finger::type(*form->field(1), "110101199001011234");
    submitAndWait(*form);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(parts(sent()[0]), (Pairs{{"accessToken", "tok-9"}, {"type", "1"}, {"name", " "}, {"documentNum", "110101199001011234"},
                                      {"img", " "}, {"img", "<file img.jpeg image/jpeg>"}}));
}

TEST_F(CertificationSubmitTest, ARefusalOrANonJsonReplyKeepsTheFormAndPhoto)
{
    // A JSON reply with a non-zero errcode shows the server's own message; a body that is not JSON
    // shows the general network message.
    struct Case {
        SampleReply reply;
        std::string toast;
    };
    const Case cases[] = {
        {SampleReply::json(Json{{"errcode", 1}, {"message", "证件不清晰"}}), "证件不清晰"},
        {SampleReply::text("<html>502</html>"), "访问出错，或者没有网络!"},
    };
    // One form serves both cases. The second submit works only because the first failure left the
    // form on the stack with its photo still set.
    auto form = open<QXBusLicSettingViewController>();
    pickPhoto(*form, photo());
    for (const auto& c : cases) {
        platform::Toast::resetForTesting();
        server().server().setReply("POST", "/wapi/me/myCertification", c.reply);
        submitAndWait(*form);
        EXPECT_EQ(platform::Toast::history(), Names{c.toast});
        EXPECT_EQ(stack(0)->topViewController(), form);
        EXPECT_TRUE(form->zhengjian());
    }
}

TEST_F(CertificationSubmitTest, TheThumbnailOpensAViewerThatKeepsItsGesturesAndATapCloses)
{
    auto form = open<QXSchoolSettingViewController>();
    pickPhoto(*form, photo());
    auto viewerImage = std::dynamic_pointer_cast<platform::ImageView>(form->lookV()->viewWithTag(Form::kViewerImageTag));
    ASSERT_TRUE(viewerImage);
    // The viewer shows the very image object the form holds, and it is set as soon as the photo is
    // picked, while the viewer is still hidden.
    EXPECT_EQ(viewerImage->image(), form->zhengjian());
    EXPECT_TRUE(form->lookV()->isHidden());

    platform::finger::tap(*form->view()->viewWithTag(Form::kThumbnailButtonTag));
    EXPECT_FALSE(form->lookV()->isHidden());
    EXPECT_EQ(form->lookV()->frame(), platform::Rect(0, 0, 375, 667));
    // The two values are successive scales of one pinch, not factors to multiply: the result is
    // 2.0, not 1.5 × 2.0 = 3.0. The transform's a and d are its horizontal and vertical scale, so
    // both must match.
    ASSERT_TRUE(platform::finger::pinch(*viewerImage, {1.5, 2.0}));
    EXPECT_NEAR(viewerImage->transform().a, 2.0, 1e-9);
    EXPECT_NEAR(viewerImage->transform().d, 2.0, 1e-9);

    platform::finger::tap(*form->lookV());
    EXPECT_TRUE(form->lookV()->isHidden());
    // Closing only hides the viewer, so opening it again finds the same image view with its
    // transform untouched.
    platform::finger::tap(*form->view()->viewWithTag(Form::kThumbnailButtonTag));
    EXPECT_NEAR(viewerImage->transform().a, 2.0, 1e-9) << "the zoom stays as the user left it";
}

TEST_F(CertificationSubmitTest, WithoutACameraTheChooserShowsTheAlert)
{
    auto form = open<QXProfSettingViewController>();
    platform::finger::tap(*form->view()->viewWithTag(form->photoFieldTag()));
    // Tag 2 is the chooser's second option, the camera. With no camera on the device, the alert
    // replaces the picker, so none may be current.
    platform::finger::tap(*QXChoose::current()->sheet()->viewWithTag(2));
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "该设备没有照相机");
    EXPECT_FALSE(platform::ImagePickerController::Testing::current());
}

TEST_F(CertificationSubmitTest, AReplyAfterTheScreenIsGoneReachesNothing)
{
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "提交成功"}});
    // The server keeps the reply back until releaseHeld(), so the screen can be closed while its
    // request is surely still running.
    held.holdUntilReleased = true;
    server().server().setReply("POST", "/wapi/me/myCertification", held);
    std::weak_ptr<platform::FormDataRequest> running;
    std::weak_ptr<Form> gone;
    {
        auto form = open<QXBusLicSettingViewController>();
        pickPhoto(*form, photo());
        submit(*form);
        running = form->pending();
        gone = form;
        // The pop must wait until the server has the request; otherwise the test could close the
        // form before anything was sent.
        ASSERT_TRUE(runUntil([&] { return !sent().empty(); }));
        stack(0)->popViewControllerAnimated(false);
    }
    // The block has ended and the pop dropped the stack's reference, so the form is gone although
    // the request is still open. This shows that the request does not own the form.
    EXPECT_TRUE(gone.expired());
    server().server().releaseHeld();
    // The request still runs to its end after the release. The success message it carries must not
    // appear, because the form that would show it no longer exists.
    ASSERT_TRUE(runUntil([&] { return running.expired(); }, 10));
    EXPECT_TRUE(platform::Toast::history().empty());
}

TEST_F(CertificationSubmitTest, TheEducationScreenAsksOnAnActionSheetAndSubmitsNothing)
{
    auto form = open<QXXueLiSettingViewController>();
    EXPECT_EQ(form->textLabel()->text(), "学历认证");
    // One more row than on the licence screens moves the thumbnail down by 50, from 144 to 194.
    EXPECT_EQ(form->view()->viewWithTag(Form::kThumbnailTag)->frame(), platform::Rect(10, 194, 100, 100));
    // Capture must start before the tap, as the tap on the first row is observed only through its
    // log line.
    platform::Log::startCapture();
    platform::finger::tap(*form->field(0));
    EXPECT_TRUE(platform::Log::capturedContains("选择学历"));
    platform::Log::stopCapture();
    EXPECT_FALSE(form->field(0)->isFirstResponder());

    platform::finger::tap(*form->field(1));
    auto sheets = platform::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "选择");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "相册照片");
    ASSERT_TRUE(platform::finger::tapSheetButton("相册照片"));
    // The sheet's button leads to the same picker as the chooser on the other screens, so the
    // photo can be delivered in the same way.
    ASSERT_TRUE(platform::ImagePickerController::Testing::pick(photo()));
    EXPECT_TRUE(form->zhengjian());

    // Even with a photo set, submit creates no request, shows no toast and leaves the form on top.
    submit(*form);
    EXPECT_TRUE(form->pending().expired());
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_EQ(stack(0)->topViewController(), form);
}

TEST_F(CertificationSubmitTest, TheTeacherFormPlacesItsRowsBelowTheVideoAndOnlyTheLinkActs)
{
    auto form = std::make_shared<QXTeachersSettingViewController>();
    stack(0)->pushViewController(form, false);
    auto& scroll = *form->scrollView();
    EXPECT_FALSE(scroll.viewWithTag(QXTeachersSettingViewController::kVideoTag)->isHidden());
    // Tops of the four rows. The last three are 50 apart, while 120 points lie free between the
    // first row's bottom at 80 and the second's top at 200.
    const double tops[] = {40, 200, 250, 300};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scroll.viewWithTag(900 + i)->frame(), platform::Rect(10, tops[i], 355, 40)) << i;
        // Each row has a companion view, tagged 30 higher, that fills the 10-point margin to its
        // left at the same height.
        EXPECT_EQ(scroll.viewWithTag(930 + i)->frame(), platform::Rect(0, tops[i], 10, 40)) << i;
    }
    EXPECT_EQ(scroll.viewWithTag(QXTeachersSettingViewController::kSampleTag)->frame(), platform::Rect(0, 350, 375, 100));
    EXPECT_EQ(scroll.viewWithTag(QXTeachersSettingViewController::kBottomButtonTag)->frame(), platform::Rect(10, 505, 355, 40));
    // The bottom button ends at 505 + 40 = 545, and 20 points of space follow.
    EXPECT_EQ(scroll.contentSize().height, 565);

    // Tapping submit must neither leave the screen nor send a request; the agreement link below is
    // the control that does open something.
    platform::finger::tap(*form->navView()->viewWithTag(QXTeachersSettingViewController::kSubmitTag));
    EXPECT_EQ(stack(0)->topViewController(), form);
    EXPECT_TRUE(sent().empty());
    platform::finger::tap(*platform::finger::findViewWithTag(*form->view(), QXTeachersSettingViewController::kAgreementTag));
    auto web = std::dynamic_pointer_cast<QXWebViewController>(stack(0)->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->titStr(), "Vellin者用户服务协议");
}

} // namespace
