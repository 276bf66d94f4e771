/*
 * Drives the form that adds or edits a video course, from taps and typing to the request that
 * reaches a local sample server. The fixture prepares the server's answers, opens the form on a
 * navigation stack and fills it through the choosers and the image picker it brings up. Submitting
 * yields the parts of the multipart request in the order they were sent, and the tests compare
 * that order as well as the values. The form's pending() handle links the two ends: it is expired
 * when nothing is under way and expires again once a reply has been handled. Refusals are seen
 * from the toast history, the absence of a request and the form staying on top.
 */
#include "course/video/QXAddVideoViewController.h"
#include "tests/course/PublishingTest.h"

#include "common/QXClassificationCourseViewController.h"
#include "common/QXDtXzViewController.h"
#include "common/QXXzViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

using CourseForm = QXAddVideoViewController;

constexpr const char* kAddCourse = "/wapi/videoCourse/addCourse";

// Ids start at 1 and match the number in the name, so the entry 标签3 has id 3. Expected JSON texts
// below can be read off the names alone.
Json chooserEntries(const char* prefix, int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", i}, {"name", prefix + std::to_string(i)}});
    return list;
}

// Fixture with the server's answers and the steps that the tests share. Helpers with ASSERT macros
// return void, as those macros require, and leave only themselves on failure; helpers that return
// a value use EXPECT instead.
class VideoCourseFormTest : public PublishingTest {
public:
    void SetUp() override
    {
        PublishingTest::SetUp();
        answer(kAddCourse, {{"errcode", 0}, {"message", "发布成功"}});
        // Ten labels and seven targets are more than the form accepts, eight and five, so its
        // limits are reached before the choosers run out of entries.
        answer("/wapi/videoCourse/label", {{"errcode", 0}, {"message", "成功"}, {"data", chooserEntries("标签", 10)}});
        answer("/wapi/videoCourse/target", {{"errcode", 0}, {"message", "成功"}, {"data", chooserEntries("目标", 7)}});
    }

    // The type, the mode and the row are all set before the push, so the form has them when its
    // view appears. A null row belongs to a new course. The layout is forced at once because taps
    // and frame checks need final positions.
    std::shared_ptr<CourseForm> open(int type = 1, bool edit = false, Json row = nullptr)
    {
        auto form = std::make_shared<CourseForm>();
        form->setType(type);
        form->setIsEn(edit);
        form->setDataDic(std::move(row));
        navigation->pushViewController(form, false);
        window->layoutIfNeeded();
        return form;
    }
    // A finger on something of the form, once the form is dragged to show it.
    void tapInForm(CourseForm& form, const std::string& text) { tapInScroll(*form.scrollView(), text); }
    // A chooser pushed over the form: its entry of that name, once its list is in.
    template <class Chooser>
    void chooseEntry(const std::string& name)
    {
        // The cast fails when a different kind of chooser was pushed, so this also checks which
        // chooser the tapped row opened.
        auto chooser = std::dynamic_pointer_cast<Chooser>(navigation->topViewController());
        ASSERT_TRUE(chooser) << "no chooser on top";
        // The entries can arrive after the chooser is on screen. Without this wait, and the layout
        // that follows, the search among visible rows would find nothing.
        ASSERT_TRUE(runUntil([&] { return !chooser->dataArr().empty(); }, 10));
        window->layoutIfNeeded();
        auto row = platform::finger::findViewWithText(*chooser->tableView(), name, platform::finger::Search::VisibleOnly);
        ASSERT_TRUE(row) << name << " not offered";
        platform::finger::tap(*row);
    }
    void chooseCategory(CourseForm& form, const std::string& name = "太极拳")
    {
        tapInForm(form, "课程分类：");
        chooseEntry<QXClassificationCourseViewController>(name);
    }
    // The picture is 80 by 60 and therefore not square, which lets a test see that the picker's
    // edit has cut it to 60 by 60.
    void pickCover(CourseForm& form)
    {
        tapInForm(form, "课程图片");
        chooseSheetRow("相册照片");
        ASSERT_TRUE(platform::ImagePickerController::Testing::pick(platform::Image::solidColor(platform::Color::redColor(), {80, 60})));
    }
    // What a form needs at least: category, cover, title and introduction.
    void fillMinimum(CourseForm& form, const std::string& title = "太极入门", const std::string& intro = "从起势练起")
    {
        chooseCategory(form);
        pickCover(form);
        ASSERT_TRUE(platform::finger::type(*form.nameField(), title));
        ASSERT_TRUE(platform::finger::type(*form.contentTextView(), intro));
    }
    // Only taps and returns at once. Tests that hold the reply or have no server use it directly,
    // since submitAndWait() counts on a request arriving.
    void submit(CourseForm& form) { platform::finger::tap(*form.navView()->viewWithTag(CourseForm::kSubmitTag)); }
    // Submits and waits for the reply to be handled; the parts sent, or none.
    Pairs submitAndWait(CourseForm& form)
    {
        // Counted before the tap, so that requests of earlier cases in the same test don't disturb
        // the check for exactly one more.
        const size_t before = server().server().requestsTo(kAddCourse).size();
        submit(form);
        // An expired handle right after the tap means that the form refused and sent nothing. The
        // empty result is how callers recognise a refusal.
        if (form.pending().expired())
            return {};
        EXPECT_TRUE(runUntil([&] { return form.pending().expired(); }, 10));
        const auto sent = server().server().requestsTo(kAddCourse);
        EXPECT_EQ(sent.size(), before + 1);
        return sent.empty() ? Pairs{} : parts(sent.back());
    }
    // Checks that the request ends with the cover and cuts that off, so the tests can compare the
    // remaining fields. The cover takes two parts, both named img: a single space, then the JPEG
    // file. With fewer than two parts the failure is recorded and the list comes back as it was.
    static Pairs withoutCover(Pairs pairs)
    {
        EXPECT_GE(pairs.size(), 2u);
        if (pairs.size() >= 2) {
            EXPECT_EQ(pairs[pairs.size() - 2], (std::pair<std::string, std::string>{"img", " "}));
            EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"img", "<file img.jpeg image/jpeg>"}));
            pairs.resize(pairs.size() - 2);
        }
        return pairs;
    }
};

TEST_F(VideoCourseFormTest, AFormWithTheLeastFilledGoesFreeWithTheDefaultsAndTheCoverLast)
{
    auto form = open();
    EXPECT_EQ(form->textLabel()->text(), "添加视频课程");
    EXPECT_TRUE(form->pricePanel()->isHidden());
    fillMinimum(*form);
    const Pairs sent = submitAndWait(*form);
    // The values nobody chose are level 1, serial 1, three empty lists and no charge. A free
    // course has no price or trial parts at all, so isCharge is the last field before the cover.
    EXPECT_EQ(withoutCover(sent), (Pairs{{"accessToken", "tok"}, {"courseType", "3"}, {"courseLevel", "1"}, {"courseSerial", "1"},
                                         {"courseName", "太极入门"}, {"content", "从起势练起"}, {"label", "[]"}, {"target", "[]"},
                                         {"adapt", "[]"}, {"isCharge", "0"}}));
    const auto cover = server().server().requestsTo(kAddCourse).back().parts.back();
    // These two bytes open a JPEG stream, so the content is checked as well as the declared type.
    EXPECT_TRUE(cover.bytes().starts_with("\xff\xd8"));
    auto image = platform::Image::imageWithData(cover.bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), platform::Size(60, 60)) << "the picker's square edit";
    // The form is searched for in the whole stack, because being covered by another controller
    // would not count as closed.
    const auto stackNow = navigation->viewControllers();
    EXPECT_EQ(std::find(stackNow.begin(), stackNow.end(), form), stackNow.end()) << "back on the list";
    EXPECT_EQ(platform::Toast::visibleText(), "发布成功");
}

TEST_F(VideoCourseFormTest, ACourseForMoneySendsItsPriceAndTrialAsChosen)
{
    struct Case {
        const char* name;
        std::function<void(VideoCourseFormTest&, CourseForm&)> choose;
        // The fields from isCharge on, in sending order. The trial length is sent in seconds, 30
        // for half a minute and 300 for five, and is left out entirely when the trial is off.
        Pairs charge;
    } cases[] = {
        {"trial as it starts", [](auto&, CourseForm&) {}, {{"isCharge", "1"}, {"price", "12.5"}, {"isProved", "1"}, {"timeProved", "30"}}},
        {"trial off",
         [](VideoCourseFormTest& test, CourseForm& form) { test.tapInForm(form, "否"); },
         {{"isCharge", "1"}, {"price", "12.5"}, {"isProved", "0"}}},
        {"five minutes",
         [](VideoCourseFormTest& test, CourseForm& form) {
             // The row is found by the value it shows, so this tap relies on the trial still
             // standing at its starting half minute.
             test.tapInForm(form, "半分钟");
             test.chooseEntry<QXXzViewController>("五分钟");
         },
         {{"isCharge", "1"}, {"price", "12.5"}, {"isProved", "1"}, {"timeProved", "300"}}},
    };
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        auto form = open();
        fillMinimum(*form);
        tapInForm(*form, "收费");
        EXPECT_FALSE(form->pricePanel()->isHidden()) << c.name;
        EXPECT_EQ(form->chosenText(CourseForm::Trial), "半分钟") << "the trial starts at half a minute";
        ASSERT_TRUE(platform::finger::type(*form->priceField(), "12.5"));
        c.choose(*this, *form);
        const Pairs sent = withoutCover(submitAndWait(*form));
        ASSERT_GE(sent.size(), 9u) << c.name;
        // Nine fields come before the charge: the token, type, level, serial, name, content and
        // the three lists. The offset of 9 has to change if the form sends another field ahead of
        // isCharge.
        EXPECT_EQ(Pairs(sent.begin() + 9, sent.end()), c.charge) << c.name;
    }
}

TEST_F(VideoCourseFormTest, BackToFreeHidesThePriceAndSendsNoneOfIt)
{
    auto form = open();
    fillMinimum(*form);
    tapInForm(*form, "收费");
    ASSERT_TRUE(platform::finger::type(*form->priceField(), "88"));
    tapInForm(*form, "免费");
    EXPECT_TRUE(form->pricePanel()->isHidden());
    // Hiding the panel doesn't clear the field. The price is kept out of the request by the free
    // setting, not by being empty.
    EXPECT_EQ(form->priceField()->text(), "88") << "what was typed stays";
    const Pairs sent = withoutCover(submitAndWait(*form));
    ASSERT_FALSE(sent.empty());
    // isCharge being the last field shows that neither the price nor any trial value follows it.
    EXPECT_EQ(sent.back(), (std::pair<std::string, std::string>{"isCharge", "0"}));
}

TEST_F(VideoCourseFormTest, EachMissingOrWrongFieldIsRefusedWithItsMessageAndNothingIsSent)
{
    // Each case fills all but one of the needed fields, so the single message can only come from
    // that one. Titles and introductions of nothing but spaces or line breaks count as missing.
    struct Case {
        const char* name;
        std::function<void(VideoCourseFormTest&, CourseForm&)> fill;
        const char* toast;
    } cases[] = {
        {"no category",
         [](VideoCourseFormTest& t, CourseForm& f) {
             t.pickCover(f);
             platform::finger::type(*f.nameField(), "a");
             platform::finger::type(*f.contentTextView(), "b");
         },
         "请选择课程分类！"},
        {"no cover",
         [](VideoCourseFormTest& t, CourseForm& f) {
             t.chooseCategory(f);
             platform::finger::type(*f.nameField(), "a");
             platform::finger::type(*f.contentTextView(), "b");
         },
         "请选择课程封面！"},
        {"blank title", [](VideoCourseFormTest& t, CourseForm& f) { t.fillMinimum(f, "   ", "b"); }, "请输入课程标题！"},
        {"blank introduction", [](VideoCourseFormTest& t, CourseForm& f) { t.fillMinimum(f, "a", " \n "); }, "请输入课程简介！"},
    };
    // An amount must be above zero, with digits only and at most two after the point. So 0 and
    // 0.00 fail on their value, 1.234 on its third decimal, and 1. on the missing digits behind
    // the point. Letters, a minus sign and a leading space are refused too, without being trimmed
    // or skipped.
    const char* prices[] = {"", "0", "0.00", "12abc", "1.234", "-5", "1.", " 8"};
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        // The history is compared as a whole below, so toasts of the previous case have to go
        // first. An exact match also shows that only one message was given.
        platform::Toast::resetForTesting();
        auto form = open();
        c.fill(*this, *form);
        EXPECT_TRUE(submitAndWait(*form).empty()) << c.name;
        EXPECT_EQ(platform::Toast::history(), Names{c.toast}) << c.name;
        EXPECT_EQ(navigation->topViewController(), form) << c.name;
    }
    for (const char* price : prices) {
        navigation->popToRootViewControllerAnimated(false);
        platform::Toast::resetForTesting();
        auto form = open();
        fillMinimum(*form);
        tapInForm(*form, "收费");
        platform::finger::paste(*form->priceField(), price);
        EXPECT_TRUE(submitAndWait(*form).empty()) << price;
        EXPECT_EQ(platform::Toast::history(), Names{"请输入正确的课程价格！"}) << price;
    }
    // Covers all the cases above together, since the server keeps its requests for the whole test.
    EXPECT_TRUE(server().server().requestsTo(kAddCourse).empty());
}

TEST_F(VideoCourseFormTest, EightLabelsAtMostAndNoEntryOfferedTwice)
{
    auto form = open();
    for (int i = 1; i <= 8; ++i) {
        tapInForm(*form, "添加课程标签");
        auto chooser = std::dynamic_pointer_cast<QXDtXzViewController>(navigation->topViewController());
        ASSERT_TRUE(chooser) << i;
        EXPECT_EQ(chooser->textLabel()->text(), "选择标签");
        chooseEntry<QXDtXzViewController>("标签" + std::to_string(i));
        // The chooser closes after the pick, and the form has to be back on top before the next
        // row can be tapped.
        ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == form; }));
        // The chooser is still held here after it was popped, so its list can be read. For the
        // first label it offered all 10, for the eighth 10 - 7 = 3.
        EXPECT_EQ(chooser->dataArr().size(), size_t(10 - (i - 1))) << "picked labels are not offered";
    }
    EXPECT_EQ(form->list(CourseForm::Labels).size(), 8u);
    auto panel = form->listPanel(CourseForm::Labels);
    EXPECT_FALSE(panel->isHidden());
    // Four labels fit in a row and a row takes 50, so eight labels need 100.
    EXPECT_EQ(panel->frame().height(), 100) << "two rows of four";

    tapInForm(*form, "添加课程标签");
    EXPECT_EQ(navigation->topViewController(), form) << "no chooser over a full list";
    EXPECT_EQ(platform::Toast::history().back(), "最多添加8个标签！");

    // Tapping a chosen label removes it from the form, which makes room for another and puts it
    // back on offer.
    tapInForm(*form, "标签3");
    EXPECT_EQ(form->list(CourseForm::Labels).size(), 7u);
    tapInForm(*form, "添加课程标签");
    auto chooser = std::dynamic_pointer_cast<QXDtXzViewController>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(runUntil([&] { return !chooser->dataArr().empty(); }, 10));
    std::vector<std::string> offered;
    for (const Json& entry : chooser->dataArr())
        offered.push_back(platform::stringValue(entry["name"]));
    // 标签3 has just been released, and 9 and 10 were not picked so far. They appear in the order of
    // the server's list, not in the order of release.
    EXPECT_EQ(offered, (Names{"标签3", "标签9", "标签10"}));
    chooseEntry<QXDtXzViewController>("标签10");

    fillMinimum(*form);
    const Pairs sent = submitAndWait(*form);
    ASSERT_GE(sent.size(), 7u);
    // Part 6 is the label list, sent as JSON text with id and name only. Entries keep the order in
    // which they were picked: 3 is gone and 10 stands at the end.
    EXPECT_EQ(sent[6].second, R"([{"id":1,"name":"标签1"},{"id":2,"name":"标签2"},{"id":4,"name":"标签4"},)"
                              R"({"id":5,"name":"标签5"},{"id":6,"name":"标签6"},{"id":7,"name":"标签7"},)"
                              R"({"id":8,"name":"标签8"},{"id":10,"name":"标签10"}])");
}

TEST_F(VideoCourseFormTest, FiveTargetsAtMostEachWithItsDeleteButton)
{
    auto form = open();
    for (int i = 1; i <= 5; ++i) {
        tapInForm(*form, "添加课程目标");
        chooseEntry<QXDtXzViewController>("目标" + std::to_string(i));
        ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == form; }));
    }
    tapInForm(*form, "添加课程目标");
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(platform::Toast::history().back(), "最多添加5条目标数据！");
    // Each target takes a full row of 40, so five make 200, and 160 are left after one is deleted.
    EXPECT_EQ(form->listPanel(CourseForm::Targets)->frame().height(), 200);

    // The second row's "删除".
    auto panel = form->listPanel(CourseForm::Targets);
    // Held before the tap, so the button is searched for inside this one row; a search of the
    // whole panel could return the button of another target.
    auto second = panel->subviews().at(1);
    // Drags the row into view first, because the button itself is then tapped directly and not
    // through the scrolling helper.
    tapInForm(*form, "目标2");
    auto remove = platform::finger::findViewWithText(*second, "删除");
    ASSERT_TRUE(remove);
    platform::finger::tap(*remove);
    std::vector<std::string> kept;
    for (const Json& entry : form->list(CourseForm::Targets))
        kept.push_back(platform::stringValue(entry["name"]));
    EXPECT_EQ(kept, (Names{"目标1", "目标3", "目标4", "目标5"}));
    EXPECT_EQ(form->listPanel(CourseForm::Targets)->frame().height(), 160);
}

// The cases run on one form and build on each other, so every line of numbers includes the changes
// before it. Charging with a trial moves the rows down by 150, and switching the trial off takes
// back 40. The first label moves all that lies below the label row by 60, and the first target
// moves what lies below the target row by 40.
TEST_F(VideoCourseFormTest, TheLowerPartFollowsThePriceTheTrialAndTheLists)
{
    auto form = open();
    const double W = 375;
    struct Case {
        const char* name;
        std::function<void(VideoCourseFormTest&, CourseForm&)> act;
        double labelRow, targetRow, audienceRow, content;
    } cases[] = {
        {"free", [](auto&, CourseForm&) {}, 520, 570, 620, 700},
        {"charged, trial on", [](VideoCourseFormTest& t, CourseForm& f) { t.tapInForm(f, "收费"); }, 670, 720, 770, 850},
        {"trial off", [](VideoCourseFormTest& t, CourseForm& f) { t.tapInForm(f, "否"); }, 630, 680, 730, 810},
        {"a label",
         [](VideoCourseFormTest& t, CourseForm& f) {
             t.tapInForm(f, "添加课程标签");
             t.chooseEntry<QXDtXzViewController>("标签1");
         },
         630, 740, 790, 870},
        {"a target",
         [](VideoCourseFormTest& t, CourseForm& f) {
             t.tapInForm(f, "添加课程目标");
             t.chooseEntry<QXDtXzViewController>("目标1");
         },
         630, 740, 830, 910},
    };
    for (const Case& c : cases) {
        c.act(*this, *form);
        // Two of the cases open a chooser, so the frames are read only once the form is back on
        // top.
        ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == form; }));
        EXPECT_EQ(form->addRow(CourseForm::Labels)->frame(), platform::Rect(10, c.labelRow, W - 20, 40)) << c.name;
        EXPECT_EQ(form->addRow(CourseForm::Targets)->frame().y(), c.targetRow) << c.name;
        EXPECT_EQ(form->addRow(CourseForm::Audiences)->frame().y(), c.audienceRow) << c.name;
        EXPECT_EQ(form->scrollView()->contentSize().height, c.content) << c.name;
    }
    // The width of one of four label columns: (375 - 80) / 4 = 73.75, where the 80 is what the
    // columns leave free across the panel.
    const double b = (W - 80) / 4;
    auto label = platform::finger::findViewWithText(*form->listPanel(CourseForm::Labels), "标签1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), platform::Rect(10, 30, b, 25));
}

// Focusing a text scrolls the form to a fixed offset, which grows by 50 with each step of the
// type. The title therefore goes to 120 for type 1 and 170 for type 2, the introduction to 205 and
// 255, the price to 405 and 455.
TEST_F(VideoCourseFormTest, TheTextsTakeTheFocusAtTheOffsetOfTheOwnersType)
{
    for (int type : {1, 2}) {
        navigation->popToRootViewControllerAnimated(false);
        auto form = open(type);
        // The price field sits in a panel that is hidden for a free course, so it can take the
        // focus only after this.
        tapInForm(*form, "收费");
        const struct {
            std::function<bool()> type;
            double offset;
        } inputs[] = {{[&] { return platform::finger::type(*form->nameField(), "a"); }, 70.0 + 50 * type},
                      {[&] { return platform::finger::type(*form->contentTextView(), "b"); }, 155.0 + 50 * type},
                      {[&] { return platform::finger::type(*form->priceField(), "1"); }, 355.0 + 50 * type}};
        for (const auto& input : inputs) {
            // Back to the top before each input, so the offset that is measured comes from this
            // focus and not from the previous one.
            form->scrollView()->setContentOffset({0, 0});
            ASSERT_TRUE(input.type());
            EXPECT_EQ(form->scrollView()->contentOffset().y, input.offset) << type;
        }
        // The price was the last input and so still has the focus, which makes it the one to
        // check.
        platform::finger::tap(*form->view());
        EXPECT_FALSE(form->priceField()->isFirstResponder()) << "a tap on the form ends editing";
    }
}

TEST_F(VideoCourseFormTest, TheLevelSerialAndCategoryChoosersSetWhatIsSent)
{
    auto form = open();
    // The level and serial rows are found by their starting values, 初级 and 连载, so they can be
    // tapped this way only while unchanged.
    tapInForm(*form, "初级");
    auto levels = std::dynamic_pointer_cast<QXXzViewController>(navigation->topViewController());
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->textLabel()->text(), "");
    chooseEntry<QXXzViewController>("高级");
    tapInForm(*form, "连载");
    chooseEntry<QXXzViewController>("非连载");
    chooseCategory(*form, "咏春拳");
    EXPECT_EQ(form->chosenText(CourseForm::Level), "高级");
    EXPECT_EQ(form->chosenText(CourseForm::Serial), "非连载");
    EXPECT_EQ(form->categoryText(), "咏春拳");
    pickCover(*form);
    platform::finger::type(*form->nameField(), "a");
    platform::finger::type(*form->contentTextView(), "b");
    const Pairs sent = submitAndWait(*form);
    ASSERT_GE(sent.size(), 4u);
    // Skips the access token and compares the next three fields. 高级 is sent as level 3, 非连载 as
    // serial 0 and 咏春拳 as the id of its category, 4.
    EXPECT_EQ(Pairs(sent.begin() + 1, sent.begin() + 4), (Pairs{{"courseType", "4"}, {"courseLevel", "3"}, {"courseSerial", "0"}}));
}

TEST_F(VideoCourseFormTest, EditModeStartsFromTheRowAndNamesTheCourseItReplaces)
{
    // The row carries only the address of its cover, so the form has to load the picture. Its 30
    // by 20 pixels differ from the picker's square, which makes it recognisable later.
    server().server().setRoute("GET", "/images/cover.png", [](const sampleserver::SampleRequest&) {
        return SampleReply::text(platform::Image::solidColor(platform::Color::greenColor(), {30, 20})->pngData(), 200, "image/png");
    });
    // The lists come in two shapes, and the form has to read both: label as an array, target as a
    // text holding JSON. The trial flag is called isExperience in the row but isProved in the
    // request.
    const Json row = {{"id", 2007},
                      {"name", "咏春进阶"},
                      {"content", "黐手与木人桩"},
                      {"imgUrl", server().url("/images/cover.png")},
                      {"level", 2},
                      {"isCharge", true},
                      {"price", 12.5},
                      {"isExperience", false},
                      {"courseType", 4},
                      {"courseTypeName", "咏春拳"},
                      {"courseSerial", 0},
                      {"label", Json::array({{{"id", 2}, {"name", "防身"}}})},
                      {"target", R"([{"id":1,"name":"掌握基本步法"}])"},
                      {"adapt", Json::array()}};
    auto form = open(2, true, row);
    EXPECT_EQ(form->textLabel()->text(), "编辑视频课程");
    EXPECT_EQ(form->nameField()->text(), "咏春进阶");
    EXPECT_EQ(form->contentTextView()->text(), "黐手与木人桩");
    EXPECT_EQ(form->chosenText(CourseForm::Level), "中级");
    EXPECT_EQ(form->chosenText(CourseForm::Serial), "非连载");
    EXPECT_EQ(form->categoryText(), "咏春拳");
    EXPECT_FALSE(form->pricePanel()->isHidden());
    EXPECT_EQ(form->priceField()->text(), "12.5");
    EXPECT_EQ(form->isProved(), 0);
    EXPECT_TRUE(platform::finger::findViewWithText(*form->listPanel(CourseForm::Labels), "防身", platform::finger::Search::VisibleOnly));
    EXPECT_TRUE(platform::finger::findViewWithText(*form->listPanel(CourseForm::Targets), "掌握基本步法", platform::finger::Search::VisibleOnly));
    // Waits for the size and not just for an image, so that a picture shown in the meantime isn't
    // taken for the loaded cover.
    ASSERT_TRUE(runUntil([&] { return form->thumbnail()->image() && form->thumbnail()->image()->size() == platform::Size(30, 20); }, 10));

    replaceText(*form->nameField(), "咏春进阶班");
    const Pairs sent = withoutCover(submitAndWait(*form));
    // Apart from the changed name, the values go back as the row gave them, with true and false
    // turned into 1 and 0. The trial is off, so no length is sent, and courseId follows as the
    // last field before the cover.
    EXPECT_EQ(sent, (Pairs{{"accessToken", "tok"}, {"courseType", "4"}, {"courseLevel", "2"}, {"courseSerial", "0"},
                           {"courseName", "咏春进阶班"}, {"content", "黐手与木人桩"}, {"label", R"([{"id":2,"name":"防身"}])"},
                           {"target", R"([{"id":1,"name":"掌握基本步法"}])"}, {"adapt", "[]"}, {"isCharge", "1"},
                           {"price", "12.5"}, {"isProved", "0"}, {"courseId", "2007"}}));
    auto cover = platform::Image::imageWithData(server().server().requestsTo(kAddCourse).back().parts.back().bytes());
    ASSERT_TRUE(cover);
    // The loaded cover keeps its shape; the cut to a square belongs to the picker, which wasn't
    // used here.
    EXPECT_EQ(cover->size(), platform::Size(30, 20)) << "the row's own cover goes again";
}

TEST_F(VideoCourseFormTest, ASecondTapWhileSendingDoesNothing)
{
    // The server receives the request but holds back the answer, which keeps the form in its
    // sending state for as long as the test needs.
    const SampleReply held = heldReply({{"errcode", 0}, {"message", "发布成功"}});
    server().server().setReply("POST", kAddCourse, held);
    auto form = open();
    fillMinimum(*form);
    submit(*form);
    // The further taps come only after the first request has reached the server, so they surely
    // fall into the time of sending.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kAddCourse).size() == 1; }, 10));
    submit(*form);
    submit(*form);
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return form->pending().expired(); }, 10));
    // Counted after the reply has been handled, so a request put off until then would be noticed
    // too.
    EXPECT_EQ(server().server().requestsTo(kAddCourse).size(), 1u);
}

TEST_F(VideoCourseFormTest, ARefusedOrUnreadableReplyOrALostConnectionKeepsTheForm)
{
    // Three ways to fail, each with its own message: a non-zero errcode shows the server's text, a
    // reply that is no JSON gets the general access error, and a failed connection gets 提交失败！.
    struct Case {
        const char* name;
        std::function<void()> serve;
        const char* toast;
    } cases[] = {
        {"refused", [&] { answer(kAddCourse, {{"errcode", 31}, {"message", "课程不存在"}}); }, "课程不存在"},
        {"no JSON", [&] { server().server().setReply("POST", kAddCourse, SampleReply::text("<html>502</html>", 200, "text/html")); },
         "访问出错，或者没有网络!"},
        {"no server", [] { platform::Settings::set("server_url", "http://127.0.0.1:1"); }, "提交失败！"},
    };
    for (const Case& c : cases) {
        navigation->popToRootViewControllerAnimated(false);
        auto form = open();
        fillMinimum(*form);
        platform::Toast::resetForTesting();
        // Comes after the form is filled, so the changed answer or address touches the submission
        // and not the steps that lead up to it.
        c.serve();
        // submitAndWait() would not do here, because it expects one more request at the server and
        // none arrives when the connection fails.
        submit(*form);
        ASSERT_TRUE(runUntil([&] { return form->pending().expired(); }, 10)) << c.name;
        EXPECT_EQ(platform::Toast::history(), Names{c.toast}) << c.name;
        EXPECT_EQ(navigation->topViewController(), form) << c.name;
        EXPECT_EQ(form->nameField()->text(), "太极入门") << c.name;
        // The last case points the setting at a port without a server, so the working address is
        // put back after each round.
        platform::Settings::set("server_url", server().baseUrl());
    }
}

TEST_F(VideoCourseFormTest, TheCoverComesFromTheLibraryOrTheCameraAsAnUprightSquare)
{
    auto form = open();
    tapInForm(*form, "课程图片");
    chooseSheetRow("拍照");
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u) << "no camera here";
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "该设备没有照相机");
    platform::finger::tapAlertButton("确定");
    // The alert ends the attempt, and the form still has no cover.
    EXPECT_FALSE(form->headImage());

    platform::ImagePickerController::Testing::setCameraAvailable(true);
    tapInForm(*form, "课程图片");
    chooseSheetRow("拍照");
    auto picker = platform::ImagePickerController::Testing::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerControllerSourceType::Camera);
    EXPECT_TRUE(picker->allowsEditing());
    // The pixels are stored as 4 by 2 with a turn to the right noted beside them, four bytes for
    // each pixel. The form must apply that turn, so the picture it keeps is marked as upright.
    auto turned = platform::Image::create(4, 2, 1, platform::ImageOrientation::Right, std::vector<uint8_t>(4 * 2 * 4, 200));
    ASSERT_TRUE(platform::ImagePickerController::Testing::pick(turned));
    ASSERT_TRUE(form->headImage());
    EXPECT_EQ(form->headImage()->orientation(), platform::ImageOrientation::Up);
    // The preview shows the very picture that is kept as the cover, not the one that was picked.
    EXPECT_EQ(form->thumbnail()->image(), form->headImage());
}

} // namespace
