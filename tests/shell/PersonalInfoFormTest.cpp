/*
 * Drives the personal-info form through taps, typing, scrolling and a few direct calls against a
 * sample server, then checks the requests sent, the messages toasted and the screen left on top. A
 * test sets the server's replies first, because open() pushes the form and waits for its loads to
 * end; save() then taps the header button and returns the post that this caused. The fixture logs
 * in before each test, so the token tok&1 turns up in the requests. The server's request log and
 * the toast history are shared by all steps of a test, so loops that expect an exact history reset
 * it each round.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXGeRenInfoViewController.h"
#include "account/QXLabelViewController.h"
#include "common/QXChoose.h"
#include "common/QXSelectDate.h"
#include "common/QXWebViewController.h"
#include "common/QXXzViewController.h"
#include "platform/foundation/Log.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/BundleArt.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Schooling and identity are stored as numbers that the form shows by name: 3 appears as 本科 and 2
// as 在职. Tests that count changed fields compare against exactly these values.
const Json kProfile = Json::parse(R"({"headUrl":"","name":"张三","nickname":"小龙","birthday":"1990-05-01","sex":1,
    "schooling":3,"school":"北体","professional":"武术","identity":2,"unit":"龙武馆","phone":"13800000000",
    "email":"z@example.com","sign":"每天练","labels":["防身","塑形"]})");

class PersonalInfoFormTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launch();
        // The ampersand in the token is deliberate test data: a query must carry it as tok%261,
        // while a form part carries it unescaped.
        logIn("tok&1");
    }
    void serveProfile(const Json& profile, int errcode = 0)
    {
        server().server().setReply("GET", "/wapi/user/detuserInfo",
                                   SampleReply::json(Json{{"errcode", errcode}, {"message", "资料"}, {"data", profile}}));
    }
    // Pushes the form over the home tab's root and waits for both loads to be answered.
    std::shared_ptr<QXGeRenInfoViewController> open(bool onboarding = false)
    {
        auto form = std::make_shared<QXGeRenInfoViewController>();
        form->setIsLog(onboarding);
        stack(0)->pushViewController(form, false);
        // A load that fails may never build the scroll view, so a toast ends the wait too. A toast
        // left over from an earlier step would end it at once, which is why a test that opens the
        // form after a failure resets the history first.
        EXPECT_TRUE(runUntil([&] { return form->scrollView() || !platform::Toast::history().empty(); }));
        return form;
    }
    std::vector<SampleRequest> requestsTo(const std::string& path)
    {
        // The matches are copied, in the order the server logged them, so the result stays usable
        // after the log is cleared.
        std::vector<SampleRequest> found;
        for (auto& request : server().server().requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    static Pairs texts(const SampleRequest& request)
    {
        Pairs pairs;
        for (const auto& part : request.parts)
            pairs.emplace_back(part.name, part.isFile() ? "<file " + part.fileName + " " + part.contentType + ">" : part.content);
        return pairs;
    }
    static platform::Button& button(platform::View& root, int tag)
    {
        auto found = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithTag(root, tag));
        // EXPECT is used because googletest's ASSERT macros need a function that returns void. The
        // tag is printed to tell which lookup failed.
        EXPECT_TRUE(found) << tag;
        return *found;
    }
    // Saves and waits for the form post to be answered.
    SampleRequest save(QXGeRenInfoViewController& form)
    {
        // Counting first lets save() run repeatedly in one test: without it, an earlier post would
        // satisfy the wait below.
        const size_t before = requestsTo("/wapi/user/updateUserInfo").size();
        platform::finger::tap(button(*form.navView(), QXGeRenInfoViewController::kHeaderButtonTag));
        // Seeing the post in the server's log only proves that it arrived. The form's weak handle
        // expires once the request object is released, so waiting for that as well lets the reply
        // take effect before the caller checks toasts.
        EXPECT_TRUE(runUntil([&] { return requestsTo("/wapi/user/updateUserInfo").size() > before && form.saveRequest().expired(); }));
        auto sent = requestsTo("/wapi/user/updateUserInfo");
        // When nothing was sent, an empty request comes back, so the caller's comparison fails
        // instead of reading the back of an empty vector.
        return sent.empty() ? SampleRequest{} : sent.back();
    }
};

TEST_F(PersonalInfoFormTest, LoadsTheChoicesThenTheProfileAndFillsTheForm)
{
    serveProfile(kProfile);
    auto form = open();
    ASSERT_TRUE(form->scrollView());
    // The choices are asked for without a token, the profile with one. Both counts are asserted
    // before indexing, and a load sent twice would fail here.
    const auto choices = requestsTo("/wapi/config/index");
    const auto profile = requestsTo("/wapi/user/detuserInfo");
    ASSERT_EQ(choices.size(), 1u);
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(choices[0].method, "GET");
    EXPECT_EQ(choices[0].query, "");
    EXPECT_EQ(profile[0].query, "accessToken=tok%261");
    EXPECT_EQ(form->chooseDic().at("user_identity").size(), 3u);

    EXPECT_EQ(form->textLabel()->text(), "个人资料");
    EXPECT_EQ(button(*form->navView(), 4).currentTitle(), "保存");
    // Tag 123 is absent from this table; sex is checked further down through the backgrounds of
    // views 140 and 141. Tags 124 and 127 prove that the stored numbers were looked up in the
    // loaded choices.
    const std::pair<int, std::string> shown[] = {{120, "张三"}, {121, "小龙"}, {122, "1990-05-01"}, {124, "本科"},
                                                 {125, "北体"}, {126, "武术"}, {127, "在职"}, {128, "龙武馆"},
                                                 {129, "13800000000"}, {130, "z@example.com"}};
    for (const auto& [tag, text] : shown) {
        ASSERT_TRUE(form->field(tag)) << tag;
        EXPECT_EQ(form->field(tag)->text(), text) << tag;
    }
    EXPECT_EQ(form->signView()->text(), "每天练");
    EXPECT_EQ(form->labelsArr(), (Names{"防身", "塑形"}));
    EXPECT_EQ(form->sex(), 1);
    EXPECT_EQ(form->scrollView()->viewWithTag(140)->backgroundColor(), platform::Color::rgb255(0x24, 0xC3, 0xBE));
    EXPECT_EQ(form->scrollView()->viewWithTag(141)->backgroundColor(), platform::Color::clear());
    // The phone number is shown but takes no touches, so a user cannot edit it here.
    EXPECT_FALSE(form->field(129)->isUserInteractionEnabled());
    EXPECT_EQ(form->scrollView()->contentSize().height, 1020);
}

TEST_F(PersonalInfoFormTest, AFailedLoadShowsTheMessageAndAFailedProfileLeaves)
{
    struct Case {
        const char* failing;
        bool onboarding;
        // The enumerators index the expected array in the loop below, so both must keep the same
        // order: Form 0, Under 1, Root 2.
        enum { Form, Under, Root } top; // who shows on the home tab afterwards
    };
    const Case cases[] = {
        {"/wapi/config/index", false, Case::Form},
        {"/wapi/user/detuserInfo", false, Case::Under},
        {"/wapi/user/detuserInfo", true, Case::Root},
    };
    for (const auto& c : cases) {
        // open() stops waiting at any toast, so the previous round's message has to go before the
        // next form is pushed.
        platform::Toast::resetForTesting();
        server().server().clearLog();
        serveProfile(kProfile);
        // Set after serveProfile() because in two of the cases it replaces the profile reply just
        // given.
        server().server().setReply("GET", c.failing, SampleReply::json(Json{{"errcode", 1}, {"message", "出错了"}}));
        // An extra screen below the form tells leaving by one step from returning to the root:
        // with nothing in between, Under and Root would be the same controller.
        auto under = std::make_shared<QXLogViewController>();
        stack(0)->pushViewController(under, false);
        auto form = open(c.onboarding);
        EXPECT_EQ(platform::Toast::history(), Names{"出错了"}) << c.failing;
        EXPECT_EQ(platform::Toast::visibleText(), "出错了") << c.failing << ": the message outlives a left screen";
        EXPECT_FALSE(form->scrollView()) << c.failing;
        const std::shared_ptr<platform::ViewController> expected[] = {form, under, stack(0)->viewControllers().front()};
        EXPECT_EQ(stack(0)->topViewController(), expected[c.top]) << c.failing << c.onboarding;
        stack(0)->popToRootViewControllerAnimated(false);
        // Without this, the failing choices reply of the first case would still be in place in the
        // second, and the form would stay on top instead of leaving.
        server().server().clearRoutes();
    }
}

// Each planted secret begins with 秘密, so one search covers them at top level, inside an object and
// inside an array. The masking goes by key: name and nickname stay readable beside masked values,
// and an object under passWord is replaced as a whole.
TEST_F(PersonalInfoFormTest, ItsReplyLogLinesShowNoCredential)
{
    Json profile = kProfile;
    profile["accessToken"] = "秘密1";
    profile["payPwd"] = "秘密2";
    profile["bank"] = Json{{"cards", Json::array({Json{{"codeNum", "秘密3"}, {"name", "工行"}}})}};
    serveProfile(profile);
    server().server().setReply("GET", "/wapi/config/index",
        SampleReply::json(Json{{"errcode", 0}, {"message", "成功"},
                               {"data", {{"user_identity", Json::array({Json{{"value", 1}, {"name", "学生"}}})},
                                         {"token", "秘密4"}, {"passWord", {{"old", "秘密5"}}}}}}));
    auto form = open();
    ASSERT_TRUE(form->scrollView());
    EXPECT_FALSE(platform::Log::capturedContains("秘密"));
    // These lines must be present, since the search above would also pass if the replies were not
    // logged at all.
    for (const char* shown : {R"("user_identity":[{"value":1,"name":"学生"}])", R"("token":"***")", R"("passWord":"***")",
                              R"("payPwd":"***")", R"({"codeNum":"***","name":"工行"})", R"("nickname":"小龙")"})
        EXPECT_TRUE(platform::Log::capturedContains(shown)) << shown;
}

TEST_F(PersonalInfoFormTest, SavingSendsTokenSexAndOnlyTheFieldsThatChanged)
{
    serveProfile(kProfile);
    auto form = open();
    // An untouched form still posts the token and sex; the other fields are left out because they
    // equal the loaded profile.
    EXPECT_EQ(texts(save(*form)), (Pairs{{"accessToken", "tok&1"}, {"sex", "1"}}));
    EXPECT_EQ(platform::Toast::history().back(), "修改成功");

    // Typing appends to the text already there, so 小龙 becomes 小龙2.
    platform::finger::type(*form->field(121), "2");
    platform::finger::tap(button(*form->scrollView(), 143));
    // The second argument picks the row: 1 is schooling, 2 is identity. Schooling 3 equals the
    // loaded value and so must not be posted, while identity 1 replaces the loaded 2 and must be.
    form->chooseToTag(Json{{"value", 3}, {"name", "本科"}}, 1); // the saved schooling again
    form->chooseToTag(Json{{"value", 1}, {"name", "学生"}}, 2);
    form->selectDate("1991-02-03");
    // The sign box lies below the first screenful: the user scrolls down to it.
    EXPECT_FALSE(platform::finger::type(*form->signView(), "!"));
    // The failed attempt just before left the sign text alone, so the expected value has a single
    // exclamation mark.
    ASSERT_TRUE(platform::finger::scroll(*form->scrollView(), {0, 500}));
    ASSERT_TRUE(platform::finger::type(*form->signView(), "!"));
    EXPECT_EQ(form->field(127)->text(), "学生");
    // "Changed" is against the profile as loaded, so a second save sends the same again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(texts(save(*form)), (Pairs{{"accessToken", "tok&1"}, {"nickname", "小龙2"}, {"birthday", "1991-02-03"},
                                             {"sex", "2"}, {"identity", "1"}, {"sign", "每天练!"}}))
            << round;
    }
}

TEST_F(PersonalInfoFormTest, MissingProfileValuesAreSentAndAMissingSexSavesAsZero)
{
    // This profile has no sex, phone, identity, labels or head picture. The missing phone is
    // posted as an empty part although nobody touched it, while neither the missing identity nor
    // the unmatched schooling is posted.
    serveProfile(Json{{"name", "张三"}, {"nickname", "小龙"}, {"birthday", "1990-05-01"}, {"school", "北体"},
                      {"professional", "武术"}, {"unit", "龙武馆"}, {"email", "z@example.com"}, {"sign", "每天练"},
                      {"schooling", 9}});
    auto form = open();
    EXPECT_EQ(form->field(124)->text(), "") << "no schooling item carries 9";
    EXPECT_EQ(form->scrollView()->viewWithTag(140)->backgroundColor(), platform::Color::clear());
    EXPECT_TRUE(form->labelsArr().empty());
    EXPECT_EQ(texts(save(*form)), (Pairs{{"accessToken", "tok&1"}, {"sex", "0"}, {"phone", ""}}));
}

TEST_F(PersonalInfoFormTest, TheAgreementMustBeTickedBeforeSaving)
{
    serveProfile(kProfile);
    auto form = open();
    auto& toggle = button(*form->view(), QXGeRenInfoViewController::kCheckToggleTag);
    platform::finger::tap(toggle);
    // The selected state means the opposite of what it suggests: the form opens agreed and
    // unselected, and selected stands for agreement withdrawn.
    EXPECT_TRUE(button(*form->view(), QXGeRenInfoViewController::kCheckBoxTag).isSelected());
    platform::finger::tap(button(*form->navView(), QXGeRenInfoViewController::kHeaderButtonTag));
    EXPECT_EQ(platform::Toast::history(), Names{"先同意协议再点击提交！"});
    // An expired handle right after the tap shows that the refusal came before any request was
    // started. A second tap on the toggle restores agreement, and the save then sends its usual
    // two parts, token and sex.
    EXPECT_TRUE(form->saveRequest().expired());

    platform::finger::tap(toggle);
    EXPECT_FALSE(button(*form->view(), QXGeRenInfoViewController::kCheckBoxTag).isSelected());
    EXPECT_EQ(texts(save(*form)).size(), 2u);
}

TEST_F(PersonalInfoFormTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    serveProfile(kProfile);
    auto form = open();
    // The tap goes to the toggle, but the picture is read from the box, a separate button.
    // Comparing the drawn art catches swapped images, which the selected flag alone would not
    // reveal.
    auto& box = button(*form->view(), QXGeRenInfoViewController::kCheckBoxTag);
    EXPECT_EQ(tickLookOf(pictureOf(box)), ArtLook::Ticked) << "agreed as the form opens";
    platform::finger::tap(button(*form->view(), QXGeRenInfoViewController::kCheckToggleTag));
    EXPECT_EQ(tickLookOf(pictureOf(box)), ArtLook::EmptyRing);
    platform::finger::tap(button(*form->navView(), QXGeRenInfoViewController::kHeaderButtonTag));
    EXPECT_EQ(platform::Toast::history(), Names{"先同意协议再点击提交！"}) << "the empty ring is a refusal";
}

TEST_F(PersonalInfoFormTest, ASaveReplyIsToastedAndAFailedSaveSaysSo)
{
    struct Case {
        SampleReply reply;
        std::string toast;
    };
    // A JSON refusal is toasted with the server's own message. A body that is not JSON has no
    // message to show, so the form falls back to a fixed text.
    const Case cases[] = {
        {SampleReply::json(Json{{"errcode", 3}, {"message", "昵称已存在"}}), "昵称已存在"},
        {SampleReply::text("<html>busy</html>"), "访问出错，或者没有网络!"},
    };
    serveProfile(kProfile);
    auto form = open();
    // One form serves both rounds, which also shows that a failed save leaves it able to save
    // again.
    for (const auto& c : cases) {
        platform::Toast::resetForTesting();
        server().server().setReply("POST", "/wapi/user/updateUserInfo", c.reply);
        save(*form);
        EXPECT_EQ(platform::Toast::history(), Names{c.toast});
    }
}

TEST_F(PersonalInfoFormTest, APickedHeadPhotoIsPostedAtOnce)
{
    serveProfile(kProfile);
    auto form = open();
    platform::finger::tap(*form->headImgV());
    auto chooser = QXChoose::current();
    ASSERT_TRUE(chooser);
    // The view tagged 1 in the chooser's sheet leads to the image picker, which the next step
    // answers with a photo.
    platform::finger::tap(*chooser->sheet()->viewWithTag(1));
    auto photo = platform::Image::solidColor(platform::Color::redColor(), {40, 30});
    ASSERT_TRUE(platform::ImagePickerController::Testing::pick(photo));
    // The head picture has its own request handle, apart from the one for saving, and is posted
    // without a tap on the header button.
    ASSERT_TRUE(runUntil([&] { return !requestsTo("/wapi/user/updateUserInfo").empty() && form->uploadRequest().expired(); }));

    const auto sent = requestsTo("/wapi/user/updateUserInfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(texts(sent[0]), (Pairs{{"accessToken", "tok&1"}, {"headUrl", " "}, {"headUrl", "<file headUrl.jpeg image/jpeg>"}}));
    // Index 2 is the file: the token comes first, then a text part also named headUrl holding one
    // space. The 40 by 30 photo arrives cropped to its shorter side, 30 by 30.
    auto picture = platform::Image::imageWithData(sent[0].parts[2].bytes());
    ASSERT_TRUE(picture) << "the file part is a JPEG";
    EXPECT_EQ(picture->size(), platform::Size(30, 30)) << "the edited, square image";
    EXPECT_EQ(form->headImgV()->image()->size(), platform::Size(30, 30));
    EXPECT_EQ(platform::Toast::history(), Names{"修改成功"});
    EXPECT_FALSE(platform::ImagePickerController::Testing::current());
}

TEST_F(PersonalInfoFormTest, AFailedHeadUploadKeepsTheOldPicture)
{
    serveProfile(kProfile);
    auto form = open();
    auto before = form->headImgV()->image();
    server().server().setReply("POST", "/wapi/user/updateUserInfo", SampleReply::json(Json{{"errcode", 2}, {"message", "图片太大"}}));
    platform::finger::tap(*form->headImgV());
    platform::finger::tap(*QXChoose::current()->sheet()->viewWithTag(1));
    ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::redColor(), {20, 20})));
    // The toast marks the end of the failed upload, so the picture is compared only after the form
    // has dealt with the refusal.
    ASSERT_TRUE(runUntil([&] { return !platform::Toast::history().empty(); }));
    EXPECT_EQ(platform::Toast::history(), Names{"图片太大"});
    // Compares the image pointers, so even an equal-looking replacement would fail.
    EXPECT_EQ(form->headImgV()->image(), before);
}

TEST_F(PersonalInfoFormTest, OnboardingSaysLaterAndReturnsToTheRootWithoutSaving)
{
    serveProfile(kProfile);
    // The two rounds leave by different buttons: the header button, and the one from fhBut(), for
    // which 1 is just a marker. The extra screen pushed below the form makes a return to the root
    // differ from a single step back.
    for (const int tag : {QXGeRenInfoViewController::kHeaderButtonTag, 1}) {
        stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
        auto form = open(true);
        EXPECT_EQ(form->textLabel()->text(), "资料填写");
        auto& later = button(*form->navView(), QXGeRenInfoViewController::kHeaderButtonTag);
        EXPECT_EQ(later.currentTitle(), "下次再说");
        EXPECT_EQ(later.frame(), platform::Rect(295, 20, 80, 44));
        platform::finger::tap(tag == 1 ? *form->fhBut() : later);
        EXPECT_EQ(stack(0)->viewControllers().size(), 1u) << tag;
    }
    EXPECT_TRUE(requestsTo("/wapi/user/updateUserInfo").empty());
}

TEST_F(PersonalInfoFormTest, PickerRowsOpenTheirChoosersInsteadOfTheKeyboard)
{
    serveProfile(kProfile);
    auto form = open();
    platform::finger::tap(*form->field(124));
    auto picker = std::dynamic_pointer_cast<QXXzViewController>(stack(0)->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titStr(), "选择学历");
    // The same number that chooseToTag() takes for schooling, so the picker's answer can find its
    // row.
    EXPECT_EQ(picker->index(), 1);
    EXPECT_EQ(picker->dataArr().size(), 5u);
    // The picker covers the form and must be popped before the next field is tapped.
    stack(0)->popViewControllerAnimated(false);

    platform::finger::tap(*form->field(122));
    ASSERT_TRUE(QXSelectDate::current());
    // The birthday field must not take the focus, or the keyboard would come up along with the
    // date chooser. Field 128 below is plain text: it does take the focus, and the form scrolls to
    // bring it up.
    EXPECT_FALSE(form->field(122)->isFirstResponder());
    QXSelectDate::current()->but1();

    platform::finger::tap(*form->field(128));
    EXPECT_TRUE(form->field(128)->isFirstResponder());
    EXPECT_EQ(form->scrollView()->contentOffset().y, 400);

    platform::finger::tap(button(*form->view(), QXGeRenInfoViewController::kAgreementTag));
    auto web = std::dynamic_pointer_cast<QXWebViewController>(stack(0)->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->titStr(), "Vellin者用户服务协议");
}

TEST_F(PersonalInfoFormTest, ASaveAnsweredAfterTheFormIsGoneReachesNothing)
{
    serveProfile(kProfile);
    SampleReply held = SampleReply::json(Json{{"errcode", 0}, {"message", "修改成功"}});
    // Holding the reply keeps the save in flight until the form has been destroyed.
    held.holdUntilReleased = true;
    server().server().setReply("POST", "/wapi/user/updateUserInfo", held);
    std::weak_ptr<platform::FormDataRequest> running;
    std::weak_ptr<QXGeRenInfoViewController> gone;
    {
        auto form = open();
        platform::finger::tap(button(*form->navView(), QXGeRenInfoViewController::kHeaderButtonTag));
        running = form->saveRequest();
        gone = form;
        // The post must have reached the server before the form is popped, so that only the answer
        // comes late.
        ASSERT_TRUE(runUntil([&] { return !requestsTo("/wapi/user/updateUserInfo").empty(); }));
        stack(0)->popViewControllerAnimated(false);
    }
    // The local pointer went with the block and the stack let go at the pop, so expiry here proves
    // that the pending request does not keep the form alive.
    EXPECT_TRUE(gone.expired());
    server().server().releaseHeld();
    // The request must still finish and be released by itself. Its success message would be
    // toasted if the reply were still handled, so an empty history shows that it was dropped.
    ASSERT_TRUE(runUntil([&] { return running.expired(); }, 10));
    EXPECT_TRUE(platform::Toast::history().empty());
}

} // namespace
