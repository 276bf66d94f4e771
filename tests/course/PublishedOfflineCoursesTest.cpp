/*
 * Checks the list of a coach's published offline courses: loading, the empty state, adding,
 * deleting and the row menu. open() stores the pushed list in screen, which the other helpers
 * read, so it has to come first in a test. Most rows come from the sample server's own data; tests
 * about refusals or late answers set their own replies before the request concerned. Each return
 * to the list loads page 1 again, so awaitRows() follows a pop before the rows are used.
 */
#include "tests/course/CoachScreensTest.h"

#include "common/QXChoose.h"
#include "course/offline/QXAddOfflineViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineCourseViewController.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kPublishedList = "/wapi/me/myPublishedCourse";
constexpr const char* kDelete = "/wapi/show/delOfflineCourse";
using Published = QXOfflineCourseViewController;
using Names = std::vector<std::string>;

Json row(const std::string& id, const std::string& name)
{
    return Json{{"id", id}, {"name", name}, {"isVideo", false}, {"teaching_day", "2017-03-04到2017-04-30"}, {"level", 1}};
}

// A pageCount of 1 makes these rows the whole list, with no second page to ask for.
Json page(const Json& rows) { return successBody(Json{{"pageCount", 1}, {"pageList", rows}}); }

class PublishedOfflineCoursesTest : public CoachScreensTest {
protected:
    // screen is set before awaitRows(), which reads it.
    std::shared_ptr<Published> open()
    {
        screen = push(std::make_shared<Published>());
        awaitRows();
        return screen;
    }
    // Until the newest page-1 request has its answer.
    void awaitRows()
    {
        ASSERT_TRUE(runUntil([&] { return !screen->list()->page().isLoading(); }));
        delegate->window()->layoutIfNeeded();
    }
    // Reads the names off the table's cells rather than the list's data, so a comparison also
    // proves that the rows are drawn. A row without a cell of the expected class gives "<not
    // shown>" instead of a crash.
    Names names()
    {
        Names shown;
        auto& table = *screen->list()->tableView();
        for (int i = 0; i < table.numberOfRowsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<QXOfflineCell>(table.cellForRowAtIndexPath({0, i}));
            shown.push_back(cell ? cell->nameLab()->text() : "<not shown>");
        }
        return shown;
    }
    // Null while the list has rows, which tests use to check that the square is absent.
    std::shared_ptr<platform::View> square() { return screen->view()->viewWithTag(Published::kEmptyTag); }
    // False when either gesture fails. The button's title is read between the two, while the
    // swiped row still shows it. The row itself goes later, once the server has answered.
    bool swipeAndDelete(int row)
    {
        auto& table = *screen->list()->tableView();
        if (!platform::finger::swipeToDelete(table, {0, row}))
            return false;
        auto cell = table.cellForRowAtIndexPath({0, row});
        EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
        return platform::finger::confirmDelete(table);
    }
    void tapRow(int row) { tapTableRow(*delegate->window(), *screen->list()->tableView(), row); }

    std::shared_ptr<Published> screen;
};

TEST_F(PublishedOfflineCoursesTest, TheCoachsCoursesLoadFromPageOneEachTimeTheScreenShows)
{
    open();
    EXPECT_EQ(screen->textLabel()->text(), "线下课程设置");
    EXPECT_EQ(names(), (Names{"少儿长拳周末班", "周末散打提高班"}));
    EXPECT_FALSE(square());
    EXPECT_EQ(screen->list()->tableView()->rectForRowAtIndexPath({0, 1}).height(), 110);
    shot("published-courses");

    // Covering the list with another screen and uncovering it is what causes the second load; both
    // requests must ask for page 1.
    stack(0)->pushViewController(std::make_shared<QXLogViewController>(), false);
    stack(0)->popViewControllerAnimated(false);
    awaitRows();
    const auto asked = sentTo(kPublishedList);
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& request : asked)
        EXPECT_EQ(request.query, "accessToken=" + coachToken + "&page=1&pageSize=20");
}

TEST_F(PublishedOfflineCoursesTest, AnEmptyListShowsTheRedSquareWhichAddsACourse)
{
    // Comes before open(), because the list is asked for with the token of whoever is logged in.
    // This user has published nothing.
    logInAs(SampleUser::Person);
    open();
    EXPECT_TRUE(screen->list()->tableView()->isHidden());
    auto red = std::dynamic_pointer_cast<platform::Button>(square());
    ASSERT_TRUE(red);
    // (667 - 164) / 2.0 is 251.5, and 64 more gives 315.5. Dividing by 2 instead would truncate to
    // 251 and miss by half a point.
    EXPECT_EQ(red->frame(), platform::Rect(137.5, (667 - 164) / 2.0 + 64, 100, 100));
    EXPECT_EQ(red->currentTitle(), "");
    shot("published-courses-empty");
    platform::finger::tap(*red);
    auto form = std::dynamic_pointer_cast<QXAddOfflineViewController>(top(0));
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isEn());
    EXPECT_EQ(form->type(), 0);
}

TEST_F(PublishedOfflineCoursesTest, TheHeaderButtonAddsACourseWithTheUsersType)
{
    open();
    platform::finger::tap(*screen->navView()->viewWithTag(Published::kAddTag));
    auto form = std::dynamic_pointer_cast<QXAddOfflineViewController>(top(0));
    ASSERT_TRUE(form);
    // The coach gets 1 here, while the user of the empty list test gets 0.
    EXPECT_EQ(form->type(), 1);
    EXPECT_EQ(form->textLabel()->text(), "添加线下课程");
}

TEST_F(PublishedOfflineCoursesTest, ASwipeDeletesTheCourseOnceTheServerAgrees)
{
    open();
    ASSERT_TRUE(swipeAndDelete(0));
    ASSERT_TRUE(runUntil([&] { return screen->list()->rows().size() == 1; }));
    EXPECT_EQ(sentTo(kDelete).at(0).query, "accessToken=" + coachToken + "&courseId=2045");
    EXPECT_EQ(lastToast(), "删除成功");
    EXPECT_EQ(names(), Names{"周末散打提高班"});

    // The remaining course has moved up, so row 0 now names the second course.
    ASSERT_TRUE(swipeAndDelete(0));
    ASSERT_TRUE(runUntil([&] { return screen->list()->rows().empty(); }));
    EXPECT_TRUE(screen->list()->tableView()->isHidden()) << "the last row gone, the square shows";
    EXPECT_TRUE(square());
}

TEST_F(PublishedOfflineCoursesTest, ARefusedDeleteKeepsTheRow)
{
    server().server().setReply("GET", kDelete, SampleReply::json(Json{{"errcode", 31}, {"message", "课程已有学员报名"}}));
    open();
    ASSERT_TRUE(swipeAndDelete(1));
    // Waits for the refusal's own message, since the unchanged rows would look the same before the
    // reply.
    ASSERT_TRUE(runUntil([&] { return lastToast() == "课程已有学员报名"; }));
    EXPECT_EQ(names(), (Names{"少儿长拳周末班", "周末散打提高班"}));
}

TEST_F(PublishedOfflineCoursesTest, ADeleteAnsweredAfterAReloadRemovesTheRowItNamed)
{
    // Counts the list's answers: the first has 甲班, 乙班, 丙班, and later ones put 新班 in front. The
    // route holds a reference to it, so it must outlive the requests made in this test.
    int reloads = 0;
    server().server().setRoute("GET", kPublishedList, [&reloads](const SampleRequest&) {
        Json rows = Json::array({row("1", "甲班"), row("2", "乙班"), row("3", "丙班")});
        if (reloads++ > 0)
            rows.insert(rows.begin(), row("9", "新班"));
        return SampleReply::json(page(rows));
    });
    server().server().setReply("GET", kDelete, heldReply(Json{{"errcode", 0}, {"message", "删除成功"}}));
    open();
    ASSERT_TRUE(swipeAndDelete(1));
    // The delete must be at the server, naming course 2, before the reload shifts the rows.
    ASSERT_TRUE(runUntil([&] { return sentTo(kDelete).size() == 1; }));
    EXPECT_EQ(sentTo(kDelete)[0].queryValue("courseId"), "2");

    screen->list()->reload();
    awaitRows();
    EXPECT_EQ(names(), (Names{"新班", "甲班", "乙班", "丙班"}));
    // 乙班 was at index 1 when swiped and is now at index 2. Removal by the old index would take 甲班;
    // removal by id leaves 新班, 甲班, 丙班.
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return screen->list()->rows().size() == 3; }));
    EXPECT_EQ(names(), (Names{"新班", "甲班", "丙班"}));
}

TEST_F(PublishedOfflineCoursesTest, ARowOpensItsDetailsOrTheFormInEditMode)
{
    open();
    tapRow(1);
    auto menu = QXChoose::current();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tag(), Published::kMenuTag);
    tap(*menu->sheet(), "查看");
    auto details = std::dynamic_pointer_cast<QXOfflineDetailsViewController>(top(0));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->courseId(), "2101");
    stack(0)->popViewControllerAnimated(false);
    // The pop started a new load; tapping before it ends could meet rows about to be replaced.
    awaitRows();

    tapRow(0);
    tap(*QXChoose::current()->sheet(), "编辑");
    auto form = std::dynamic_pointer_cast<QXAddOfflineViewController>(top(0));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isEn());
    EXPECT_EQ(form->type(), 1);
    EXPECT_EQ(platform::stringValue(form->dataDic()["id"]), "2045");
    EXPECT_EQ(form->nameField()->text(), "少儿长拳周末班");
    stack(0)->popViewControllerAnimated(false);
    awaitRows();

    // Cancelling must only close the sheet: no option sheet is left and the list is still the top
    // screen.
    tapRow(0);
    tap(*QXChoose::current()->sheet(), "取消");
    EXPECT_FALSE(QXChoose::current());
    EXPECT_EQ(top(0), screen);
}

} // namespace
