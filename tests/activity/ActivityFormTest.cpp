/*
 * Fills in the activity form by taps and typing against a sample server, then checks the toasts it
 * shows, how its rows move and the parts it posts. Each test opens a form first, since the other
 * helpers act on the shared `form`; they open a sheet or list from a row, confirm it and return.
 * Submitting sends one post, which the tests read back from the server's record or through its own
 * list and details routes. The same form serves for creating and, when given a row, for editing.
 */
#include "tests/course/PublishFormTest.h"

#include "activity/QXAddOutdoorViewController.h"
#include "common/QXChips.h"
#include "common/QXDtXzViewController.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleUserDetails.h"
#include "tools/sampleserver/SampleUserLists.h"
#include "tools/sampleserver/SampleWallet.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kAddActivity = "/wapi/me/addActivity";
using ActivityForm = QXAddOutdoorViewController;

class ActivityFormTest : public PublishFormTest<ActivityForm> {
protected:
    ActivityFormTest() : PublishFormTest(kAddActivity, "活动地点", "活动人数") {}

    // The sample routes go in before the login and before a form opens, so every test starts from
    // the same sample activities.
    void SetUp() override
    {
        PublishFormTest::SetUp();
        sampleserver::installSampleWallet(server().server());
        sampleserver::installSampleActivities(server().server());
        logInAs(SampleUser::Venue);
    }

    // A null row gives the empty form titled 创建活动; a row from the server's list gives edit mode,
    // titled 编辑活动 and filled in from it.
    std::shared_ptr<ActivityForm> openForm(Json row = nullptr) { return open(std::move(row), 2); }
    // The day, start and end as their sheets open.
    void chooseTime()
    {
        tapRow("活动时间");
        auto editor = opened<QXChooseTimeViewController>();
        // A failed ASSERT leaves just this helper; the calling test carries on and fails at a
        // later check.
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isHd());
        tap(*editor->view(), "活动日期");
        confirmDay("2026-12-27");
        tap(*editor->view(), "活动开始时间");
        confirmTime("07:00");
        tap(*editor->view(), "活动结束时间");
        confirmTime("09:00");
        // The chosen values reach the form through the button in the navigation bar. The post then
        // carries the two times joined as 07:00至09:00.
        platform::finger::tap(*editor->navView()->viewWithTag(QXChooseTimeViewController::kConfirmTag));
    }
    // Leaves the price, labels, target and adapt rows alone, so the form stays free of charge. It
    // can be submitted as it is, because those rows are optional; a test wanting a price calls
    // choosePaid afterwards.
    void fillAll()
    {
        pickCover();
        typeTitle("香山户外拉练");
        typeIntro("登山 & 站桩");
        chooseAddress();
        chooseTime();
        chooseLimit("30");
        // Every sheet and sub-screen must be closed again, or the next tap would land on the wrong
        // screen.
        ASSERT_EQ(top(0), form);
    }
    void pickFromList(const std::string& row, size_t index)
    {
        tapRow(row);
        auto list = opened<QXDtXzViewController>();
        ASSERT_TRUE(list);
        // The rows come from the server after the screen opens, so the wait lasts until row
        // `index` exists: index 0 needs at least one row.
        ASSERT_TRUE(runUntil([&] { return list->dataArr().size() > index; }));
        tapTableRow(*delegate->window(), *list->tableView(), static_cast<int>(index));
        ASSERT_EQ(top(0), form);
    }
};

// ---- checks

TEST_F(ActivityFormTest, EachMissingFieldIsAskedForInOrderAndNothingIsSent)
{
    openForm();
    EXPECT_EQ(form->textLabel()->text(), "创建活动");
    // The steps build on one another in a single form, and each message names the first thing
    // still missing. Once paid is chosen the price is checked before the place: 0, abc and 9.9x
    // are refused, and 9.9 moves the question back to the place. The last step still lacks the
    // head count, so no step completes the form.
    expectAskedInOrder({
        {[] {}, "请选择活动封面！"},
        {[this] { pickCover(); }, "请输入活动标题！"},
        {[this] { typeTitle("香山"); }, "请输入活动简介！"},
        {[this] { typeIntro("登山"); }, "请编辑活动地点！"},
        {[this] { choosePaid("0"); }, "请输入正确的课程价格！"},
        {[this] { choosePaid("abc"); }, "请输入正确的课程价格！"},
        {[this] { choosePaid("9.9x"); }, "请输入正确的课程价格！"},
        {[this] { choosePaid("9.9"); }, "请编辑活动地点！"},
        {[this] { chooseAddress(); }, "请编辑活动时间！"},
        {[this] { chooseTime(); }, "请编辑人数限制！"},
    });
}

TEST_F(ActivityFormTest, PaidMovesTheRowsDownAndFreeSendsNoPrice)
{
    openForm();
    fillAll();
    EXPECT_EQ(rowY(ActivityForm::kAddressTag), 370);
    // Read before the price row appears, so the later check measures the shift and not a fixed
    // position.
    const double limitRow = rowY(ActivityForm::kNumberTag);
    choosePaid("30");
    EXPECT_FALSE(form->jiaV()->isHidden());
    // The price row takes 50 points: the address row goes from 370 to 420, and the rows below it
    // move by the same amount.
    EXPECT_EQ(rowY(ActivityForm::kAddressTag), 420);
    EXPECT_EQ(rowY(ActivityForm::kNumberTag), limitRow + 50);
    shot("activity-form-paid");
    submitAndWait();
    EXPECT_EQ(partValue(sentTo(kAddActivity).back(), "price"), "30");

    // The first form has been sent, so the way back from paid to free is checked on a new one.
    openForm();
    fillAll();
    choosePaid("30");
    chooseFree();
    EXPECT_TRUE(form->jiaV()->isHidden());
    EXPECT_EQ(rowY(ActivityForm::kAddressTag), 370);
    submitAndWait();
    const auto sent = sentTo(kAddActivity).back();
    EXPECT_EQ(partValue(sent, "isCharge"), "0");
    // The 30 typed earlier must not leak into a free activity: the part is left out altogether,
    // not sent empty.
    EXPECT_FALSE(sent.part("price"));
}

// ---- lists

TEST_F(ActivityFormTest, LabelsTakeOneOrTwoLinesOfChips)
{
    // Nine labels for a limit of eight, so one is still on offer when the ninth is refused; an
    // exhausted list cannot be the cause.
    Json labels = Json::array();
    for (int i = 1; i <= 9; ++i)
        labels.push_back({{"id", i}, {"name", "标签" + std::to_string(i)}});
    server().server().setReply("GET", "/wapi/videoCourse/label", SampleReply::json(successBody(labels)));
    openForm();
    // Looked up afresh on each call, so a check does not read a view the form has since replaced.
    auto chips = [this] { return platform::finger::findViewsOfType<QXChips>(*form->scrollView()).at(0); };
    for (size_t n = 1; n <= 8; ++n) {
        // Index 0 every time: a label already picked has to drop out of the list, or the picks
        // would repeat and the fourth could not be 标签4 at the end.
        pickFromList("编辑活动标签", 0);
        // Up to four chips fit the 60 point height; the fifth starts a second line and makes it
        // 100.
        EXPECT_EQ(chips()->frame().height(), n <= 4 ? 60 : 100) << n;
        // The next row follows the chips: with four it lies 40 + 60 + 10 = 110 below the label
        // row, with five 150.
        EXPECT_EQ(rowY(ActivityForm::kTargetTag), rowY(ActivityForm::kLabelTag) + 40 + chips()->frame().height() + 10) << n;
    }
    tapRow("编辑活动标签");
    EXPECT_EQ(lastToast(), "最多添加8个标签！");
    // The limit is checked before the list opens, so the form is still on top.
    EXPECT_EQ(top(0), form);
    shot("activity-form-labels");
    // Tapping a chip removes it and the later ones move up, so the fifth position is hit four
    // times: labels 5, 6, 7 and 8 go and 1 to 4 stay. The height falls back to 60 as soon as four
    // are left.
    for (size_t left = 7; left >= 4; --left) {
        reveal(*form->scrollView()->viewWithTag(QXChips::kFirstChipTag + 4));
        platform::finger::tap(*form->scrollView()->viewWithTag(QXChips::kFirstChipTag + 4));
        ASSERT_EQ(form->labelArr().size(), left);
        EXPECT_EQ(chips()->frame().height(), left <= 4 ? 60 : 100);
    }
    EXPECT_EQ(platform::stringValue(form->labelArr()[3]["name"]), "标签4");
}

// ---- the post

TEST_F(ActivityFormTest, ACompleteFormPostsItsPartsInOrderAndCloses)
{
    openForm();
    fillAll();
    choosePaid("12.5");
    submitAndWait();
    const auto sent = sentTo(kAddActivity);
    ASSERT_EQ(sent.size(), 1u);
    // A vector of pairs, because both the order and the repeated name matter: `img` comes twice,
    // first as a single space and then as the file. Rows left unfilled are sent as the text of an
    // empty JSON array.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"accessToken", venueToken},
        {"activityName", "香山户外拉练"},
        {"content", "登山 & 站桩"},
        {"isCharge", "1"},
        {"price", "12.5"},
        {"address", "中国 北京 朝阳公园南门"},
        {"activity_day", "2026-12-27"},
        {"activity_time", "07:00至09:00"},
        {"peopleNum", "30"},
        {"label", "[]"},
        {"target", "[]"},
        {"adapt", "[]"},
        {"img", " "},
        {"img", "<file img.jpeg image/jpeg>"},
    };
    EXPECT_EQ(partsOf(sent[0]), expected);
    // The file is the last part, and its bytes must decode as an image.
    EXPECT_TRUE(platform::Image::imageWithData(sent[0].parts.back().bytes()));
    expectPostedAndClosed();

    const Json mine = server().get("/wapi/me/myActivity", {{"accessToken", venueToken}});
    EXPECT_EQ(mine["data"]["pageList"][0]["name"], "香山户外拉练");
    EXPECT_EQ(mine["data"]["pageList"][0]["remainingPlaces"], 30);
}

TEST_F(ActivityFormTest, ARefusedReplyKeepsTheFormAndAnUnsentOneSaysSo)
{
    openForm();
    fillAll();
    // A non-zero errcode is a refusal even though the reply itself arrives; its message is shown
    // word for word.
    server().server().setReply("POST", kAddActivity, SampleReply::json(Json{{"errcode", 3}, {"message", "活动名称已存在"}}));
    submitAndWait();
    EXPECT_EQ(lastToast(), "活动名称已存在");
    EXPECT_EQ(top(0), form);
    EXPECT_FALSE(platform::ProgressHUD::HUDForView(form->view().get()));

    // Goes on with the same filled form, whose title is still the one typed by fillAll.
    expectUnsentKeepsTheForm("香山户外拉练");
}

TEST_F(ActivityFormTest, TypingScrollsByTheUsersType)
{
    openForm();
    ASSERT_TRUE(platform::finger::type(*form->nameField(), "a"));
    EXPECT_EQ(form->scrollView()->contentOffset().y, 20);
    ASSERT_TRUE(platform::finger::type(*form->contentTextView(), "b"));
    // The 2 is the type openForm passes: 2 * 50 + 5 = 105 for the introduction, and 2 * 50 + 155 =
    // 255 for the price field below.
    EXPECT_EQ(form->scrollView()->contentOffset().y, 2 * 50 + 5);
    choosePaid("3");
    EXPECT_EQ(form->scrollView()->contentOffset().y, 2 * 50 + 155);
}

// ---- edit mode

TEST_F(ActivityFormTest, EditModeStartsFromTheRowAndChangesThatActivity)
{
    // The row has neither an introduction nor a head count limit, so the test supplies both before
    // submitting.
    const Json row{{"id", "3007"}, {"name", "奥森公园晨练八段锦"}, {"imgUrl", server().url("/images/activity.png")},
                   {"day", "2026-12-27"}, {"time", "07:00-09:00"}, {"address", "北京市朝阳区奥林匹克森林公园南门"},
                   {"remainingPlaces", 15}, {"isCharge", true}, {"price", 15}};
    openForm(row);
    EXPECT_EQ(form->textLabel()->text(), "编辑活动");
    EXPECT_EQ(form->nameField()->text(), "奥森公园晨练八段锦");
    find(*form->scrollView(), "北京市朝阳区奥林匹克森林公园南门");
    find(*form->scrollView(), "2026-12-27\n时间：07:00-09:00");
    EXPECT_FALSE(form->jiaV()->isHidden());
    EXPECT_EQ(form->priceField()->text(), "15");
    // The cover is sent again as a file, so its download has to finish before the form is
    // submitted.
    ASSERT_TRUE(runUntil([&] { return !platform::ImageCache::isDownloadingForView(*form->headImgV()); }));
    shot("activity-form-edit");

    typeIntro("冬日晨练");
    chooseLimit("40");
    submitAndWait();
    const auto sent = sentTo(kAddActivity).back();
    EXPECT_EQ(partValue(sent, "activityId"), "3007");
    EXPECT_EQ(partValue(sent, "price"), "15");
    // An untouched time goes back exactly as the row had it, with a hyphen and not the 至 of a
    // newly chosen one.
    EXPECT_EQ(partValue(sent, "activity_time"), "07:00-09:00");
    EXPECT_TRUE(sent.parts.back().isFile()) << "the row's cover is sent again";
    EXPECT_EQ(lastToast(), "修改成功");

    const Json mine = server().get("/wapi/me/myActivity", {{"accessToken", venueToken}});
    const Json& rows = mine["data"]["pageList"];
    ASSERT_EQ(rows.size(), 3u) << "changed in place, not added";
    EXPECT_EQ(rows[0]["id"], "3007");
    // The limit sent was 40, and the list answers with the places left, here 5.
    EXPECT_EQ(rows[0]["remainingPlaces"], 5);
}

// ---- what is published

// The activity the form sends is an activity like the sample ones: the popular list, the
// venue's own list and home page show it, its details open, and it wears the cover picked.
TEST_F(ActivityFormTest, APublishedActivityShowsInEveryListWithTheCoverSent)
{
    sampleserver::installSampleUserLists(server().server());
    sampleserver::installSampleUserDetails(server().server());
    openForm();
    fillAll();
    submitAndWait();
    expectPostedAndClosed();
    const std::string token = defaults().stringForKey("accessToken");
    Json mine = server().get("/wapi/me/myActivity", {{"accessToken", token}})["data"]["pageList"];
    ASSERT_FALSE(mine.empty());
    const std::string id = platform::stringValue(mine[0]["id"]);
    EXPECT_EQ(mine[0]["name"], "香山户外拉练") << "the newest first";

    // `rowsAt` holds the keys that lead to the rows inside the reply, as the user's home page
    // keeps them under another name than the lists do.
    struct Case {
        const char* path;
        SampleServerHarness::Query query;
        std::vector<std::string> rowsAt;
    };
    const Case cases[] = {
        {"/wapi/hot/activity", {{"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/hot/activity", {{"screening", "5"}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userActivity", {{"userId", "10003"}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userDetails", {{"userId", "10003"}}, {"activitys"}},
    };
    for (const Case& c : cases) {
        // The row is found by id, since the position differs between lists; null means that list
        // lacks it.
        Json row = rowOf(c.path, c.query, c.rowsAt, id);
        ASSERT_FALSE(row.is_null()) << c.path << " lacks the activity";
        EXPECT_EQ(row["name"], "香山户外拉练") << c.path;
        EXPECT_EQ(row["imgUrl"], mine[0]["imgUrl"]) << c.path;
    }

    Json details = server().get("/wapi/details/activityDetails", {{"activityId", id}});
    ASSERT_EQ(details["errcode"], 0) << details.dump();
    EXPECT_EQ(details["data"]["info"]["content"], "登山 & 站桩");
    EXPECT_EQ(details["data"]["userInfo"]["name"], "精武武馆");
    const sampleserver::SampleRequest sent = sentTo(kAddActivity).back();
    // Skips the text part also named `img`, which comes before the file.
    const auto picked = std::find_if(sent.parts.begin(), sent.parts.end(),
                                     [](const sampleserver::SampleRequest::Part& part) { return part.name == "img" && part.isFile(); });
    ASSERT_NE(picked, sent.parts.end());
    // Compared byte for byte, so the picture served is the one uploaded and not a sample cover.
    EXPECT_EQ(served(platform::stringValue(details["data"]["info"]["imgUrl"])), picked->bytes()) << "the cover picked";
}

} // namespace
