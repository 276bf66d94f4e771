/*
 * Fills in the form for an offline course as a finger would, posts it to the sample server and
 * checks the parts that arrive, the toasts and the lists that later show the course. The fixture
 * adds the category and schedule steps to those of its base class, and fillAll() chains them into
 * a complete free course. A test then usually changes one thing, submits, and reads the request
 * logged for the add path. Special replies have to be set on the server before the form submits.
 * New courses and edits go to the same path and differ by the courseId part.
 */
#include "tests/course/PublishFormTest.h"

#include "common/QXChoose.h"
#include "common/QXChooseAddressViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXClassificationCourseViewController.h"
#include "common/QXDtXzViewController.h"
#include "common/QXFormPost.h"
#include "common/QXXzViewController.h"
#include "course/offline/QXAddOfflineViewController.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "course/offline/QXEditNumberViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/FormDataRequest.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleUserDetails.h"
#include "tools/sampleserver/SampleUserLists.h"

#include <algorithm>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kAddOfflineCourse = "/wapi/outlineCourse/addOutlineCourse";
using Form = QXAddOfflineViewController;
using Names = std::vector<std::string>;

class OfflineCourseFormTest : public PublishFormTest<Form> {
protected:
    OfflineCourseFormTest() : PublishFormTest(kAddOfflineCourse, "授课地点", "人数限制") {}

    // The steps of a complete form, each as a finger takes it.
    void pickCategory()
    {
        tapRow("课程分类：");
        auto list = opened<QXClassificationCourseViewController>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(runUntil([&] { return !list->dataArr().empty(); }));
        tapTableRow(*delegate->window(), *list->tableView(), 2);
    }
    // Every value as its sheet opens, with Monday ticked.
    void chooseSchedule()
    {
        tapRow("授课时间");
        auto editor = opened<QXChooseTimeViewController>();
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->isHd());
        // Each sheet is confirmed at the value it opens with, so start and end come out equal,
        // such as 00:30至00:30 in the posted time.
        tap(*editor->view(), "课程开始日期");
        confirmDay();
        tap(*editor->view(), "课程结束日期");
        confirmDay();
        tap(*editor->view(), "上课星期");
        confirmWeek({"一"});
        tap(*editor->view(), "课程开始时间");
        confirmTime();
        tap(*editor->view(), "课程结束时间");
        confirmTime();
        platform::finger::tap(*editor->navView()->viewWithTag(QXChooseTimeViewController::kConfirmTag));
    }
    // The course is left free, with no labels, targets or audiences. Tests that need a price call
    // choosePaid() afterwards, since fillAll() never touches it.
    void fillAll()
    {
        pickCategory();
        pickCover();
        typeTitle("少年散打班");
        typeIntro("从步法练起 & 实战");
        chooseAddress();
        chooseSchedule();
        chooseLimit("12");
        // Catches a step that failed or left its own screen open, before the test goes on with the
        // wrong one on top.
        ASSERT_EQ(top(0), form);
    }
};

// ---- checks

TEST_F(OfflineCourseFormTest, EachMissingFieldIsAskedForInOrderAndNothingIsSent)
{
    open();
    EXPECT_EQ(form->textLabel()->text(), "添加线下课程");
    // Each entry is a step and the toast expected on submitting after it, and the steps add up.
    // Spaces count as typed text: the title "  " moves the question on to the intro. Choosing a
    // paid course without a price brings the price question ahead of the address, and typing 30
    // returns to the address.
    expectAskedInOrder({
        {[] {}, "请选择课程分类！"},
        {[this] { pickCategory(); }, "请选择课程封面！"},
        {[this] { pickCover(); }, "请输入课程标题！"},
        {[this] { typeTitle("  "); }, "请输入课程简介！"},
        {[this] { typeIntro(" "); }, "请编辑授课地点！"},
        {[this] { choosePaid(""); }, "请输入正确的课程价格！"},
        {[this] { choosePaid("30"); }, "请编辑授课地点！"},
        {[this] { chooseAddress(); }, "请编辑授课时间！"},
        {[this] { chooseSchedule(); }, "请编辑人数限制！"},
    });
}

TEST_F(OfflineCourseFormTest, APaidCourseNeedsADecimalPriceAboveZeroWithTwoPlacesAtMost)
{
    open();
    fillAll();
    for (const char* wrong : {"", "0", "0.00", "abc", "12.5abc", "1.234", "-5"}) {
        // All the wrong prices expect the same text, so a toast left from the turn before would
        // hide a missing one.
        platform::Toast::resetForTesting();
        choosePaid(wrong);
        submit();
        EXPECT_EQ(lastToast(), "请输入正确的课程价格！") << '"' << wrong << '"';
    }
    // Gives a request that slipped out time to arrive before the log is expected to be empty.
    settle();
    EXPECT_TRUE(sentTo(kAddOfflineCourse).empty());

    choosePaid("12.5");
    // The button one above the trial tag is the refusal: it sends isExperience as 0, while a paid
    // form left alone sends 1.
    reveal(*form->view()->viewWithTag(Form::kTrialButtonTag + 1));
    platform::finger::tap(*form->view()->viewWithTag(Form::kTrialButtonTag + 1));
    submitAndWait();
    const auto sent = sentTo(kAddOfflineCourse).back();
    EXPECT_EQ(partValue(sent, "isCharge"), "1");
    EXPECT_EQ(partValue(sent, "price"), "12.5");
    EXPECT_EQ(partValue(sent, "isExperience"), "0");
}

TEST_F(OfflineCourseFormTest, AFreeCourseSendsNeitherPriceNorTrialWhateverWasTyped)
{
    open();
    fillAll();
    // The address row shows whether the price block takes up room: it moves from 520 to 630, down
    // by 110, and returns when the course is free again.
    const double freeTop = rowY(Form::kAddressTag);
    EXPECT_EQ(freeTop, 520);
    choosePaid("30");
    EXPECT_FALSE(form->priceV()->isHidden());
    EXPECT_EQ(rowY(Form::kAddressTag), 630);
    shot("offline-course-form-paid");
    chooseFree();
    EXPECT_TRUE(form->priceV()->isHidden());
    EXPECT_EQ(form->priceField()->text(), "30") << "the price stays typed";
    EXPECT_EQ(rowY(Form::kAddressTag), 520);

    submitAndWait();
    const auto sent = sentTo(kAddOfflineCourse).back();
    EXPECT_EQ(partValue(sent, "isCharge"), "0");
    // The parts must be absent, not empty. As the field still holds 30, it is the free choice that
    // keeps the price out.
    EXPECT_FALSE(sent.part("price"));
    EXPECT_FALSE(sent.part("isExperience"));
}

// ---- lists

TEST_F(OfflineCourseFormTest, EightLabelsAreTheMostUntilAChipIsRemoved)
{
    // Nine labels are served, one more than may be chosen, so the refusal at eight comes from the
    // limit and not from a list that has run out.
    Json labels = Json::array();
    for (int i = 1; i <= 9; ++i)
        labels.push_back({{"id", i}, {"name", "标签" + std::to_string(i)}});
    server().server().setReply("GET", "/wapi/videoCourse/label", SampleReply::json(successBody(labels)));
    open();
    // Takes the number of labels that should still be on offer, waits for exactly that many, and
    // picks the first.
    auto pickLabel = [this](size_t offered) {
        tapRow("编辑课程标签");
        auto list = opened<QXDtXzViewController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->textLabel()->text(), "选择标签");
        ASSERT_TRUE(runUntil([&] { return list->dataArr().size() == offered; })) << "chosen labels are not offered again";
        tapTableRow(*delegate->window(), *list->tableView(), 0);
        ASSERT_EQ(top(0), form);
    };
    // The offers shrink from 9 to 2. As the first is taken each time, labels 1 to 8 are chosen in
    // order and 标签9 is left over.
    for (size_t chosen = 0; chosen < 8; ++chosen)
        pickLabel(9 - chosen);
    EXPECT_EQ(form->labelArr().size(), 8u);
    // With eight chosen, the row answers with a toast and the list does not open.
    tapRow("编辑课程标签");
    EXPECT_EQ(lastToast(), "最多添加8个标签！");
    EXPECT_EQ(top(0), form);
    shot("offline-course-form-labels");

    reveal(find(*form->scrollView(), "标签3"));
    tap(*form->scrollView(), "标签3");
    ASSERT_EQ(form->labelArr().size(), 7u);
    // Index 2 held 标签3 before its chip was tapped, so the next label must have moved into its
    // place.
    EXPECT_EQ(platform::stringValue(form->labelArr()[2]["name"]), "标签4") << "the chips close up in their order";
    // 标签3 is on offer again beside 标签9, which makes two. It comes first in the list, but joins the
    // chosen ones at the end.
    pickLabel(2);
    EXPECT_EQ(form->labelArr().back(), (Json{{"id", 3}, {"name", "标签3"}}));
}

TEST_F(OfflineCourseFormTest, TargetsAndAudiencesAreLinesWithTheirOwnDeleteButton)
{
    open();
    // The target row is used twice and the first entry tapped both times, which still gives two
    // different targets because a chosen one is not offered again.
    for (const char* row : {"编辑课程目标", "编辑课程目标", "编辑课程适应人群"}) {
        tapRow(row);
        auto list = opened<QXDtXzViewController>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(runUntil([&] { return !list->dataArr().empty(); }));
        tapTableRow(*delegate->window(), *list->tableView(), 0);
    }
    EXPECT_EQ(form->targetArr().size(), 2u);
    EXPECT_EQ(form->adaptArr().size(), 1u);
    // Tag 30000 is the delete button of the first target. The second target must remain, and the
    // audience line must not be touched.
    reveal(*form->scrollView()->viewWithTag(30000));
    platform::finger::tap(*form->scrollView()->viewWithTag(30000));
    ASSERT_EQ(form->targetArr().size(), 1u);
    EXPECT_EQ(platform::stringValue(form->targetArr()[0]["name"]), "提高出拳速度");
    EXPECT_EQ(form->adaptArr().size(), 1u);
}

// ---- the post

TEST_F(OfflineCourseFormTest, ACompleteFormPostsItsPartsInOrderAndCloses)
{
    open();
    fillAll();
    choosePaid("12.5");
    shot("offline-course-form");
    submitAndWait();
    const auto sent = sentTo(kAddOfflineCourse);
    ASSERT_EQ(sent.size(), 1u);
    const auto parts = partsOf(sent[0]);
    ASSERT_EQ(parts.size(), 19u);
    // The vectors are compared whole, so order counts as well as content. courseType 3 comes from
    // the row at index 2 that pickCategory() taps, and lists with nothing chosen go out as "[]".
    // The name img appears twice: first as a text part holding one space, then as the file.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"accessToken", coachToken},
        {"courseType", "3"},
        {"courseLevel", "1"},
        {"courseSerial", "1"},
        {"courseName", "少年散打班"},
        {"content", "从步法练起 & 实战"},
        {"isCharge", "1"},
        {"price", "12.5"},
        {"isExperience", "1"},
        {"address", "中国 北京 朝阳公园南门"},
        {"teaching_day", "2023-11-15到2023-11-15"},
        {"teaching_week", "一"},
        {"teaching_time", "00:30至00:30"},
        {"maxNumber", "12"},
        {"label", "[]"},
        {"target", "[]"},
        {"adapt", "[]"},
        {"img", " "},
        {"img", "<file img.jpeg image/jpeg>"},
    };
    EXPECT_EQ(parts, expected);
    // The comparison above sees just the file's name and type, so the picture itself is decoded
    // here. Index 18 is the last of the 19 parts.
    auto cover = platform::Image::imageWithData(sent[0].parts[18].bytes());
    ASSERT_TRUE(cover) << "the cover goes as a JPEG";
    EXPECT_EQ(cover->size(), platform::Size(40, 40)) << "the cropped picture";

    expectPostedAndClosed();
}

TEST_F(OfflineCourseFormTest, ChosenListsGoOutAsCompactJson)
{
    open();
    fillAll();
    tapRow("编辑课程目标");
    auto list = opened<QXDtXzViewController>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return !list->dataArr().empty(); }));
    // Index 1 is the second target, with id 2. The expected text has no spaces between its tokens,
    // and the untouched labels stay "[]".
    tapTableRow(*delegate->window(), *list->tableView(), 1);
    submitAndWait();
    const auto sent = sentTo(kAddOfflineCourse).back();
    EXPECT_EQ(partValue(sent, "target"), R"([{"id":2,"name":"提高出拳速度"}])");
    EXPECT_EQ(partValue(sent, "label"), "[]");
}

TEST_F(OfflineCourseFormTest, ARefusedOrUnreadableReplyKeepsTheFilledForm)
{
    open();
    fillAll();
    // A refusal shows the server's own message. An HTML page under status 200 and a JSON array
    // where an object belongs both fall back to the general error text.
    const std::vector<std::pair<SampleReply, std::string>> replies{
        {SampleReply::json(Json{{"errcode", 3}, {"message", "课程名称已存在"}}), "课程名称已存在"},
        {SampleReply::text("<html>502</html>", 200, "text/html"), "访问出错，或者没有网络!"},
        {SampleReply::json(Json::array({0})), "访问出错，或者没有网络!"},
    };
    for (const auto& [reply, toast] : replies) {
        server().server().setReply("POST", kAddOfflineCourse, reply);
        submitAndWait();
        EXPECT_EQ(lastToast(), toast);
        EXPECT_EQ(top(0), form);
        // The progress overlay must be gone after each failure, or the form could not be submitted
        // again on the next turn.
        EXPECT_FALSE(platform::ProgressHUD::HUDForView(form->view().get()));
        advance(3);
    }
    // The fields are read after three failed posts in a row, none of which may have cleared them.
    EXPECT_EQ(form->nameField()->text(), "少年散打班");
    EXPECT_TRUE(form->headImage());
    EXPECT_EQ(form->maxNumber(), 12);
}

TEST_F(OfflineCourseFormTest, AnUnsentFormSaysSoAndStays)
{
    open();
    fillAll();
    expectUnsentKeepsTheForm("少年散打班");
}

TEST_F(OfflineCourseFormTest, ASecondTapWhileThePostRunsSendsNothing)
{
    // The held reply keeps the first post running until releaseHeld(), which leaves time for the
    // further taps.
    server().server().setReply("POST", kAddOfflineCourse, heldReply(Json{{"errcode", 0}, {"message", "发布成功"}}));
    open();
    fillAll();
    submit();
    ASSERT_TRUE(runUntil([&] { return sentTo(kAddOfflineCourse).size() == 1; }));
    // Past the overlay too: the form itself refuses while its post runs.
    form->onClick(static_cast<platform::Button&>(*form->navView()->viewWithTag(Form::kSubmitTag)));
    submit();
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return top(0) != form; }));
    // A second post could still be on its way when the form closes, so the requests are counted
    // after things have settled.
    settle();
    EXPECT_EQ(sentTo(kAddOfflineCourse).size(), 1u);
}

TEST_F(OfflineCourseFormTest, TypingScrollsTheFieldAboveTheKeyboard)
{
    open();
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "a"));
    EXPECT_EQ(form->scrollView()->contentOffset().y, 70 + 50);
    // Back to the top first, so that the next offset comes from typing in the intro and not from
    // what the title left behind.
    platform::finger::scroll(*form->scrollView(), {0, 0});
    ASSERT_TRUE(platform::finger::type(*form->contentTextView(), "b"));
    EXPECT_EQ(form->scrollView()->contentOffset().y, 155 + 50);
    choosePaid("3");
    EXPECT_EQ(form->scrollView()->contentOffset().y, 355 + 50);
    platform::finger::tapAt(*delegate->window(), {300, 100});
    EXPECT_FALSE(form->priceField()->isFirstResponder()) << "a tap outside puts the keyboard away";
}

// ---- edit mode

TEST_F(OfflineCourseFormTest, EditModeStartsFromTheRowAndChangesThatCourse)
{
    // The row mixes types as a list reply may: the id is a string, level and price are numbers,
    // and the two flags are booleans. The form has to turn them into text parts such as "2", "680"
    // and "0".
    const Json row{{"id", "2101"}, {"name", "周末散打提高班"}, {"imgUrl", server().url("/images/course.png")}, {"level", 2},
                   {"address", "深圳市南山区科技园武术馆"}, {"teaching_day", "2017-03-04到2017-04-30"},
                   {"teaching_week", "六、天"}, {"teaching_time", "09:30至11:00"}, {"isCharge", true}, {"price", 680},
                   {"isExperience", false}};
    open(row);
    EXPECT_EQ(form->textLabel()->text(), "编辑线下课程");
    EXPECT_EQ(form->nameField()->text(), "周末散打提高班");
    // The results are dropped; these calls are made for the lookup alone, to show that the row's
    // texts stand on the form.
    find(*form->scrollView(), "中级");
    find(*form->scrollView(), "深圳市南山区科技园武术馆");
    find(*form->scrollView(), "2017-03-04到2017-04-30\n周：六、天\n时间：09:30至11:00");
    EXPECT_FALSE(form->priceV()->isHidden());
    EXPECT_EQ(form->priceField()->text(), "680");
    EXPECT_EQ(form->isExperience(), 0);
    // No cover is picked in this test, so the file sent below can only be the row's own picture,
    // which must have finished downloading first.
    ASSERT_TRUE(runUntil([&] { return !platform::ImageCache::isDownloadingForView(*form->headImgV()); }));
    shot("offline-course-form-edit");

    // The row carries no category, intro or limit, so these are filled in before the form can be
    // sent.
    pickCategory();
    typeIntro("周末两天");
    chooseLimit("8");
    submitAndWait();
    const auto sent = sentTo(kAddOfflineCourse).back();
    EXPECT_EQ(partValue(sent, "courseId"), "2101");
    EXPECT_EQ(partValue(sent, "courseLevel"), "2");
    EXPECT_EQ(partValue(sent, "price"), "680");
    EXPECT_EQ(partValue(sent, "isExperience"), "0");
    EXPECT_EQ(partValue(sent, "teaching_week"), "六、天");
    ASSERT_TRUE(sent.part("img") && sent.parts.back().isFile()) << "the row's cover is sent again";
    EXPECT_EQ(lastToast(), "修改成功");

    const Json mine = server().get("/wapi/me/myPublishedCourse", {{"accessToken", coachToken}});
    const Json& rows = mine["data"]["pageList"];
    ASSERT_EQ(rows.size(), 2u) << "changed in place, not added";
    EXPECT_EQ(rows[1]["id"], "2101");
    EXPECT_EQ(rows[1]["werePlaces"], 8 - 6) << "the new limit less the six who joined";
}

// ---- what is published

// The course the form sends is a course like the sample ones: every list of offline courses, the
// search and the coach's home page show it, its details open, and it wears the cover picked.
TEST_F(OfflineCourseFormTest, APublishedCourseShowsInEveryListWithTheCoverSent)
{
    // Adds the offline course, list and user replies that the queries below depend on, before the
    // form is opened.
    sampleserver::installSampleOfflineCourses(server().server());
    sampleserver::installSampleCourseLists(server().server());
    sampleserver::installSampleUserLists(server().server());
    sampleserver::installSampleUserDetails(server().server());
    open();
    fillAll();
    submitAndWait();
    expectPostedAndClosed();
    const std::string token = defaults().stringForKey("accessToken");
    Json mine = server().get("/wapi/me/myPublishedCourse", {{"accessToken", token}})["data"]["pageList"];
    // The new course must stand first in the coach's own list. Its id, taken from there, is what
    // finds it in the other replies.
    ASSERT_FALSE(mine.empty());
    const std::string id = platform::stringValue(mine[0]["id"]);
    EXPECT_EQ(mine[0]["name"], "少年散打班");

    // rowsAt names the keys that lead to the rows in a reply: "offlines" on the user's details,
    // "pageList" on the other paths.
    struct Case {
        const char* path;
        SampleServerHarness::Query query;
        std::vector<std::string> rowsAt;
    };
    // The search uses 少年散打, just the beginning of the title, so it must match part of a name.
    const Case cases[] = {
        {"/wapi/hot/course", {{"category", "2"}, {"page", "1"}, {"pageSize", "100"}}, {"pageList"}},
        {"/wapi/hot/course", {{"screening", "5"}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/search/schCourse", {{"keyword", "少年散打"}, {"keywordId", ""}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userOffline", {{"userId", "10002"}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userDetails", {{"userId", "10002"}}, {"offlines"}},
        {"/wapi/me/myPublishedCourse", {{"accessToken", token}}, {"pageList"}},
    };
    for (const Case& c : cases) {
        Json row = rowOf(c.path, c.query, c.rowsAt, id);
        ASSERT_FALSE(row.is_null()) << c.path << " lacks the course";
        EXPECT_EQ(row["name"], "少年散打班") << c.path;
        // Each list must give the same picture URL as the coach's own list, not a picture of its
        // own.
        EXPECT_EQ(row["imgUrl"], mine[0]["imgUrl"]) << c.path;
    }

    Json details = server().get("/wapi/details/detOfflineCourse", {{"courseId", id}});
    ASSERT_EQ(details["errcode"], 0) << details.dump();
    EXPECT_EQ(details["data"]["courseContent"], "从步法练起 & 实战");
    EXPECT_EQ(details["data"]["coachId"], "10002");
    const SampleRequest sent = sentTo(kAddOfflineCourse).back();
    // Looking for the name img alone would stop at the text part that holds a space, so the part
    // must also be a file.
    const auto picked = std::find_if(sent.parts.begin(), sent.parts.end(),
                                     [](const SampleRequest::Part& part) { return part.name == "img" && part.isFile(); });
    ASSERT_NE(picked, sent.parts.end());
    // Compares the bytes served at the details' picture URL with those uploaded, so a cover that
    // was encoded again or swapped would fail.
    EXPECT_EQ(served(platform::stringValue(details["data"]["imgUrl"])), picked->bytes()) << "the cover picked";
}

} // namespace
