/*
 * Checks how the coach profile form loads, shows, edits and saves a profile. The form asks for the
 * lists of choices first and then for the profile, and builds its fields only when both have
 * arrived. A save compares the fields with the profile as first loaded and posts sex plus whatever
 * differs. Most tests therefore set the server's replies, call open(), edit by touch, save and
 * compare the posted parts. Replies must be in place before open(), and a test that opens several
 * forms returns to the root in between.
 */
#include "tests/coach/CoachAppTest.h"
#include "tests/shell/TableRows.h"
#include "tests/support/BundleArt.h"

#include "coach/QXAddContentViewController.h"
#include "coach/QXJiaoLianInfoViewController.h"
#include "common/QXOptionMarks.h"
#include "common/QXXzViewController.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;
using Form = QXJiaoLianInfoViewController;

namespace {

constexpr const char* kSave = "/wapi/user/updateUserInfo";
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A profile whose every field the form shows as it is, so a save sends only what a test edits.
const Json kCoachProfile = Json::parse(R"({"name":"李明","nickname":"李师傅","birthday":"1985-03-12","sex":1,"schooling":3,
    "school":"广体","professional":"武术","First":3,"identity":2,"unit":"精武","phone":"13800000002","email":"li@example.com",
    "sign":"咏春","certificateId":1,"certificateNum":"4401","headUrl":"","videoImg":"",
    "experience":[{"name":"主教练","content":"教咏春","id":"7"},{"name":"裁判","content":"套路","id":"8"}],
    "results":[{"name":"省赛冠军","content":"2019","id":"9"}],"labels":["咏春拳"]})");

// Makes entries whose ids start at 20: entries(2, "经历") gives 经历0 with id 20 and 经历1 with id 21.
// That keeps them distinct from the id 1 that newly added entries get in these tests.
Json entries(size_t count, const std::string& name)
{
    Json list = Json::array();
    for (size_t i = 0; i < count; ++i)
        list.push_back(Json{{"name", name + std::to_string(i)}, {"content", "内容"}, {"id", std::to_string(i + 20)}});
    return list;
}

// Logs in as the sample coach without setting up the video cloud, which these tests do not use.
class CoachProfileTest : public CoachAppTest {
protected:
    void SetUp() override
    {
        CoachAppTest::SetUp();
        logInAs(SampleUser::Coach);
    }
    // Takes effect for forms opened afterwards; one already on screen keeps what it loaded.
    void serveProfile(const Json& profile)
    {
        server().server().setReply("GET", "/wapi/user/detuserInfo", SampleReply::answer(0, "成功", profile));
    }
    // Pushed over the home tab's root, as the me page pushes it; both loads answered.
    std::shared_ptr<Form> open(bool onboarding = false)
    {
        // A screen between the root and the form makes leaving by one step (two controllers left)
        // distinguishable from returning to the root (one left).
        stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
        form = std::make_shared<Form>();
        // Has to be set before the push, so that the title and header button are built for the
        // right mode.
        form->setIsLog(onboarding);
        stack(0)->pushViewController(form, false);
        // A failed load never creates the scroll view but does raise a toast, so either one ends
        // the wait. Callers that expect a form must check scrollView() themselves.
        EXPECT_TRUE(runUntil([&] { return form->scrollView() || !platform::Toast::history().empty(); }));
        settle();
        delegate->window()->layoutIfNeeded();
        return form;
    }
    platform::Button& button(platform::View& root, int tag)
    {
        auto found = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithTag(root, tag));
        EXPECT_TRUE(found) << tag;
        return *found;
    }
    // Scrolled to where a finger reaches it, then tapped.
    void tapInForm(platform::View& view)
    {
        // Works in the scroll view's content coordinates and aims to leave the view 200 below the
        // top edge: one at 1215 gives an offset of 1015, and one nearer the top than 200 gives 0.
        const platform::Rect inContent = view.convertRectToView(view.bounds(), form->scrollView().get());
        platform::finger::scroll(*form->scrollView(), {0, std::max(0.0, inContent.y() - 200)});
        delegate->window()->layoutIfNeeded();
        platform::finger::tap(view);
    }
    void tapText(const std::string& text)
    {
        auto view = platform::finger::findViewWithText(*form->scrollView(), text, platform::finger::Search::VisibleOnly);
        ASSERT_TRUE(view) << text;
        tapInForm(*view);
    }
    // The header's 保存, and the post answered.
    void save()
    {
        // Expects exactly one new post, so this helper suits only saves that must go out. Tests of
        // refused saves tap the button directly.
        const size_t before = sent().size();
        platform::finger::tap(button(*form->navView(), Form::kHeaderButtonTag));
        settle();
        EXPECT_EQ(sent().size(), before + 1);
    }
    std::vector<SampleRequest> sent() { return server().server().requestsTo(kSave); }
    // Drops the token but keeps the order and any repeats, so comparing the result also checks the
    // sequence in which the fields are sent.
    static Pairs pairsAfterToken(const SampleRequest& request)
    {
        Pairs pairs;
        for (const auto& part : request.parts)
            if (part.name != "accessToken")
                pairs.emplace_back(part.name, part.content);
        return pairs;
    }
    // An entry added through the entry screen, as a finger does it.
    void addEntry(const std::string& addTitle, const std::string& title, const std::string& content)
    {
        // The add row opens the entry screen, and a confirmed entry must return to the form. It
        // needs room in the list, because a sixth entry is refused with a toast.
        tapText(addTitle);
        auto entry = std::dynamic_pointer_cast<QXAddContentViewController>(top(0));
        ASSERT_TRUE(entry);
        ASSERT_TRUE(platform::finger::type(*entry->titleField(), title));
        ASSERT_TRUE(platform::finger::type(*entry->contentField(), content));
        platform::finger::tap(button(*entry->navView(), QXAddContentViewController::kConfirmTag));
        ASSERT_EQ(top(0), form);
    }
    // The tag is the base tag of the list plus the entry's position, so kExperienceDeleteTag + 1
    // is the second experience.
    void deleteEntry(int tag) { tapInForm(button(*form->scrollView(), tag)); }

    std::shared_ptr<Form> form;
};

// Uses the sample account's own profile, not kCoachProfile, which is why the school and the unit
// read differently here.
TEST_F(CoachProfileTest, LoadsTheChoicesThenTheProfileAndFillsTheForm)
{
    open();
    ASSERT_TRUE(form->scrollView());
    // The choices are asked for without a token, the profile with the coach's.
    EXPECT_EQ(server().server().requestsTo("/wapi/config/index").at(0).query, "");
    EXPECT_EQ(server().server().requestsTo("/wapi/user/detuserInfo").at(0).query, "accessToken=" + coachToken);
    EXPECT_EQ(form->textLabel()->text(), "教练个人资料");
    EXPECT_EQ(button(*form->navView(), Form::kHeaderButtonTag).currentTitle(), "保存");
    const std::pair<Form::Row, std::string> shown[] = {
        {Form::kName, "李明"}, {Form::kNickname, "李师傅"}, {Form::kBirthday, "1985-03-12"}, {Form::kSchooling, "本科"},
        {Form::kSchool, "广州体育学院"}, {Form::kTeachingAge, "3-5年"}, {Form::kIdentity, "在职"}, {Form::kUnit, "精武武馆"},
        {Form::kPhone, "13800000002"}, {Form::kCertificateType, "身份证"}, {Form::kCertificateNum, "440100198503120011"}};
    for (const auto& [row, text] : shown)
        EXPECT_EQ(form->field(row)->text(), text) << row;
    EXPECT_EQ(form->signView()->text(), "咏春拳二十年");
    // The phone number cannot be edited here, and its grey text shows it.
    EXPECT_FALSE(form->field(Form::kPhone)->isUserInteractionEnabled());
    EXPECT_EQ(form->field(Form::kPhone)->textColor(), platform::Color::rgb255(0x77, 0x77, 0x77));
    EXPECT_EQ(form->sex(), 1);
    EXPECT_EQ(form->jiaoXArr().size(), 2u);
    EXPECT_EQ(form->chengGArr().size(), 1u);
    EXPECT_EQ(form->labelsArr(), (std::vector<std::string>{"咏春拳", "散打"}));
    EXPECT_TRUE(platform::finger::findViewWithText(*form->scrollView(), "精武武馆主教练", platform::finger::Search::VisibleOnly));
    EXPECT_TRUE(form->isAgreed());
}

// sex is sent with every save, as 0 when nothing is marked. Other fields go out only if they
// differ from the loaded values, where the text "3" and the number 3 count as the same code.
TEST_F(CoachProfileTest, ASaveSendsSexAndWhatDiffersFromTheLoadedProfile)
{
    struct Case {
        const char* name;
        Json changes; // to the loaded profile; null removes the key
        std::function<void()> edit;
        // The parts expected after the token, in the order they are sent.
        Pairs expected;
    };
    const Json withoutVideo = kCoachProfile;
    const Case cases[] = {
        {"nothing edited", Json::object(), {}, {{"sex", "1"}}},
        {"no sex, nothing marked", {{"sex", nullptr}}, {}, {{"sex", "0"}}},
        {"schooling as text, unchanged", {{"schooling", "3"}}, {}, {{"sex", "1"}}},
        {"a schooling no item has", {{"schooling", 9}}, {}, {{"sex", "1"}}},
        {"entry 7 deleted and added again",
         Json::object(),
         [this] {
             // The list ends up with the same names and contents, but the entry moves to the end
             // and gets the new id 1 in place of 7. That is a difference, so the whole list is
             // sent.
             deleteEntry(Form::kExperienceDeleteTag);
             addEntry("┼添加新的经历", "主教练", "教咏春");
         },
         {{"sex", "1"}, {"experience", R"([{"name":"裁判","content":"套路","id":"8"},{"name":"主教练","content":"教咏春","id":"1"}])"}}},
        {"an entry added, then deleted",
         Json::object(),
         [this] {
             // The loaded profile has one result, so the added one sits at position 1. Deleting it
             // restores the loaded list, and nothing but sex is sent.
             addEntry("┼添加新的成果", "冠军", "2020");
             deleteEntry(Form::kResultDeleteTag + 1);
         },
         {{"sex", "1"}}},
        {"every entry deleted",
         Json::object(),
         [this] {
             // The second entry goes first, so the remaining one is still at position 0. An
             // emptied list is sent as [] so that the server learns of it.
             deleteEntry(Form::kExperienceDeleteTag + 1);
             deleteEntry(Form::kExperienceDeleteTag);
         },
         {{"sex", "1"}, {"experience", "[]"}}},
        {"nickname typed, 女 and a teaching age picked",
         Json::object(),
         [this] {
             // Typing adds to the text already there: 李师傅 becomes 李师傅阿.
             ASSERT_TRUE(platform::finger::type(*form->field(Form::kNickname), "阿"));
             tapInForm(button(*form->scrollView(), Form::kSexButtonTag + 1));
             tapInForm(*form->field(Form::kTeachingAge));
             auto chooser = std::dynamic_pointer_cast<QXXzViewController>(top(0));
             ASSERT_TRUE(chooser);
             EXPECT_EQ(chooser->titStr(), "选择教龄");
             // Row 4 of the chooser stands for the code 5, and the code is what gets sent, not the
             // row or the name.
             tapTableRow(*delegate->window(), *chooser->tableView(), 4);
         },
         {{"nickname", "李师傅阿"}, {"sex", "2"}, {"First", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json profile = kCoachProfile;
        // Builds this round's profile from the common one: a null takes the key out altogether,
        // and other values replace or add it.
        for (const auto& [key, value] : c.changes.items()) {
            if (value.is_null())
                profile.erase(key);
            else
                profile[key] = value;
        }
        serveProfile(profile);
        open();
        if (c.edit)
            c.edit();
        save();
        EXPECT_EQ(pairsAfterToken(sent().back()), c.expected);
        EXPECT_EQ(lastToast(), "修改成功");
        // Code 9 matches no item, so the field is blank. The save must not take that blank for an
        // edit, and sends only sex.
        if (std::string(c.name) == "a schooling no item has")
            EXPECT_EQ(form->field(Form::kSchooling)->text(), "");
        // With no sex in the profile neither mark may be coloured, although the save still sends
        // 0.
        if (std::string(c.name) == "no sex, nothing marked")
            for (size_t option : {0u, 1u})
                EXPECT_EQ(form->scrollView()->viewWithTag(Form::kSexMarkTag + int(option))->backgroundColor(), platform::Color::clear());
        // Clears the stack so the next round's open() starts again from the root.
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

// The comparison is always with the profile as loaded, not as last saved, so an unchanged form
// sends the same unit twice.
TEST_F(CoachProfileTest, ASecondSaveResendsWhatDiffersFromTheFirstLoadAndTheServerKeepsIt)
{
    open();
    platform::finger::scroll(*form->scrollView(), {0, 300});
    ASSERT_TRUE(platform::finger::type(*form->field(Form::kUnit), "总馆"));
    // The form was put at 300 by hand; giving the field the keyboard moves it on to 450.
    EXPECT_EQ(form->scrollView()->contentOffset().y, 450) << "the unit's field moves up out of the keyboard's way";
    save();
    save();
    EXPECT_EQ(pairsAfterToken(sent()[1]), (Pairs{{"sex", "1"}, {"unit", "精武武馆总馆"}}));
    stack(0)->popToRootViewControllerAnimated(false);
    // A new form loads the profile again, which shows that the sample server stored the saved
    // unit.
    open();
    EXPECT_EQ(form->field(Form::kUnit)->text(), "精武武馆总馆");
}

TEST_F(CoachProfileTest, WithoutTheAgreementBothSavesOnlySaySo)
{
    open();
    // The agreement is given when the form opens, so this tap withdraws it.
    platform::finger::tap(button(*form->view(), Form::kCheckToggleTag));
    EXPECT_FALSE(form->isAgreed());
    platform::finger::tap(button(*form->navView(), Form::kHeaderButtonTag));
    tapText("保存");
    settle();
    // The whole history is compared: one message for the header button, one for the button at the
    // bottom, and nothing else since the app started.
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"先同意协议在提交！", "先同意协议在提交！"}));
    EXPECT_TRUE(sent().empty());
    platform::finger::tap(button(*form->view(), Form::kCheckToggleTag));
    tapText("保存");
    settle();
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(top(0), form) << "a save leaves the form open";
}

TEST_F(CoachProfileTest, ASecondSaveWhileTheFirstRunsSendsNothing)
{
    open();
    // The server holds its answer back, which keeps the first save running while the button is
    // tapped again.
    server().server().setReply("POST", kSave, heldReply(Json{{"errcode", 0}, {"message", "修改成功"}}));
    platform::finger::tap(button(*form->navView(), Form::kHeaderButtonTag));
    ASSERT_TRUE(runUntil([&] { return sent().size() == 1; }));
    platform::finger::tap(button(*form->navView(), Form::kHeaderButtonTag));
    // Only after the answer is released can the form settle. A second post that had merely been
    // queued would show up in the count below.
    server().server().releaseHeld();
    settle();
    EXPECT_EQ(sent().size(), 1u);
}

// A poster adds 110 to the rows below it, and each entry adds 60 to what follows its list.
TEST_F(CoachProfileTest, TheExperiencesStartBelowThePosterWhenThereIsOneAndTheLabelsBelowTheEntries)
{
    struct Case {
        bool poster;
        size_t experiences;
        size_t results;
        double top;
    };
    const Case cases[] = {{false, 0, 0, 1215}, {true, 0, 0, 1325}, {false, 5, 5, 1215}, {true, 5, 5, 1325}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.poster << " " << c.experiences);
        Json profile = kCoachProfile;
        profile["videoImg"] = c.poster ? server().url("/images/head1.png") : "";
        profile["experience"] = entries(c.experiences, "经历");
        profile["results"] = entries(c.results, "成果");
        serveProfile(profile);
        open();
        EXPECT_EQ(form->experienceTop(), c.top);
        // With a poster and five entries in each list the labels start at 1325 + 180 + 60 * 10 =
        // 2105, and the content ends at 2335.
        const double labels = c.top + 180 + 60 * double(c.experiences + c.results);
        EXPECT_EQ(form->labelsTop(), labels);
        EXPECT_EQ(form->scrollView()->contentSize().height, labels + 230);
        auto addResult = platform::finger::findViewWithText(*form->scrollView(), "┼添加新的成果");
        ASSERT_TRUE(addResult);
        // The row for adding a result depends on the experiences alone: without a poster but with
        // five of them it is at 1215 + 125 + 300 = 1640.
        EXPECT_EQ(addResult->convertRectToView(addResult->bounds(), form->scrollView().get()).y(),
                  c.top + 125 + 60 * double(c.experiences));
        auto certificateType = form->field(Form::kCertificateType)->superview();
        // The certificate rows lie above the experiences but below the poster, so they shift by
        // the same 110.
        EXPECT_EQ(certificateType->frame().y(), c.poster ? 1060 : 950);
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

// Each list has its own limit of five, and the refusal comes before the entry screen opens.
TEST_F(CoachProfileTest, FiveEntriesRefuseAnotherAndTheEntryScreenWantsATitleFirst)
{
    Json profile = kCoachProfile;
    profile["experience"] = entries(5, "经历");
    profile["results"] = entries(5, "成果");
    serveProfile(profile);
    open();
    tapText("┼添加新的经历");
    tapText("┼添加新的成果");
    EXPECT_EQ(top(0), form);
    EXPECT_EQ(platform::Toast::history(), (std::vector<std::string>{"最多只能添加五条经历！", "最多只能添加五条成果！"}));

    // Removes the last of the five results, which makes room for the one added below.
    deleteEntry(Form::kResultDeleteTag + 4);
    tapText("┼添加新的成果");
    auto entry = std::dynamic_pointer_cast<QXAddContentViewController>(top(0));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->textLabel()->text(), "添加成果");
    auto confirm = [&] { platform::finger::tap(button(*entry->navView(), QXAddContentViewController::kConfirmTag)); };
    // Tapped with both fields empty and then with only the content filled in; the message asks for
    // the title both times.
    confirm();
    ASSERT_TRUE(platform::finger::type(*entry->contentField(), "内容"));
    confirm();
    EXPECT_EQ(lastToast(), "请先输入标题！");
    // Blanks count as a title, so with the content emptied the next message is about the content.
    ASSERT_TRUE(platform::finger::type(*entry->titleField(), "  "));
    entry->contentField()->setText("");
    confirm();
    EXPECT_EQ(lastToast(), "请先输入内容！");
    ASSERT_TRUE(platform::finger::type(*entry->contentField(), " "));
    confirm();
    EXPECT_EQ(top(0), form);
    // The entry is kept as typed, blanks included, and gets the id 1.
    EXPECT_EQ(form->chengGArr().back(), (Json{{"name", "  "}, {"content", " "}, {"id", "1"}}));
}

TEST_F(CoachProfileTest, FailedLoadsLeaveNoFormAndAFailedProfileLeavesTheScreen)
{
    // Without the choices the form goes no further: it reports the server's message, does not ask
    // for the profile and builds no fields.
    server().server().setReply("GET", "/wapi/config/index", SampleReply::answer(4, "配置读取失败"));
    open();
    EXPECT_FALSE(form->scrollView());
    EXPECT_EQ(lastToast(), "配置读取失败");
    EXPECT_TRUE(server().server().requestsTo("/wapi/user/detuserInfo").empty());
    platform::finger::tap(button(*form->navView(), Form::kHeaderButtonTag));
    settle();
    EXPECT_TRUE(sent().empty()) << "no save without a form";
    EXPECT_EQ(top(0), form);
    stack(0)->popToRootViewControllerAnimated(false);

    // Removes the failing reply for the choices, so that in the next part it is the profile load
    // that fails.
    server().server().clearRoutes();
    sampleserver::installSampleAccounts(server().server());
    server().server().setReply("GET", "/wapi/user/detuserInfo", SampleReply::answer(5, "登录已失效，请重新登录"));
    for (bool onboarding : {false, true}) {
        open(onboarding);
        EXPECT_EQ(lastToast(), "登录已失效，请重新登录");
        // Of root, middle screen and form, an ordinary failure removes only the form and leaves
        // two; during onboarding it goes back to the root and leaves one.
        EXPECT_EQ(stack(0)->viewControllers().size(), onboarding ? 1u : 2u) << onboarding;
        stack(0)->popToRootViewControllerAnimated(false);
    }
}

// In onboarding the header button leaves instead of saving, so the bottom button is the one way to
// save, and it keeps the form open.
TEST_F(CoachProfileTest, OnboardingOffersLaterWhichReturnsToTheRootAndTheBottomSaveStays)
{
    open(true);
    EXPECT_EQ(form->textLabel()->text(), "资料填写");
    auto& later = button(*form->navView(), Form::kHeaderButtonTag);
    EXPECT_EQ(later.currentTitle(), "下次再说");
    EXPECT_EQ(later.frame().width(), 80);
    tapText("保存");
    settle();
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(top(0), form);
    platform::finger::tap(later);
    // Three controllers were on the stack; postponing drops the form and the screen below it
    // together.
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

} // namespace

namespace {

TEST_F(CoachProfileTest, AListMissingFromTheChoicesShowsAnEmptyFieldAndAnEmptyChooser)
{
    // The schooling list holds the code 3 twice, once as text and once as a number; both match and
    // the later item wins. The identity choices are a plain text instead of a list, and the
    // remaining lists are absent.
    server().server().setReply("GET", "/wapi/config/index",
                               SampleReply::answer(0, "成功", Json{{"user_schooling", Json::array({{{"value", "3"}, {"name", "本科"}},
                                                                                                 {{"value", 3}, {"name", "学士"}}})},
                                                                {"user_identity", "在职"}}));
    open();
    EXPECT_EQ(form->field(Form::kSchooling)->text(), "学士") << "the last item of the code";
    // The rows still open a chooser, but with no items, whether their list is missing or has the
    // wrong type.
    for (Form::Row row : {Form::kTeachingAge, Form::kIdentity, Form::kCertificateType}) {
        EXPECT_EQ(form->field(row)->text(), "") << row;
        tapInForm(*form->field(row));
        auto chooser = std::dynamic_pointer_cast<QXXzViewController>(top(0));
        ASSERT_TRUE(chooser) << row;
        EXPECT_TRUE(chooser->dataArr().empty()) << row;
        stack(0)->popViewControllerAnimated(false);
    }
}


// A tick while the form counts the agreement given, an empty ring once a finger takes it back.
TEST_F(CoachProfileTest, TheAgreementBoxShowsATickWhileAgreedAndAnEmptyRingWhileNot)
{
    open();
    auto& box = button(*form->view(), Form::kCheckBoxTag);
    // State and picture are compared before each tap, so the third round proves that giving the
    // agreement again brings the tick back.
    for (const bool agreed : {true, false, true}) {
        EXPECT_EQ(form->isAgreed(), agreed);
        EXPECT_EQ(tickLookOf(pictureOf(box)), agreed ? ArtLook::Ticked : ArtLook::EmptyRing) << agreed;
        platform::finger::tap(button(*form->view(), Form::kCheckToggleTag));
    }
}

} // namespace
