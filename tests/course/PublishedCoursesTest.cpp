/*
 * Drives the list of a coach's own video courses with taps, swipes and drags, and checks both what
 * the screen shows and what the server was asked. The fixture sets replies for the list and the
 * delete; open() then pushes the screen and waits for its first load. A test that needs other rows
 * calls serve() before the request that should fetch them. A row leaves the list only after the
 * server accepts its delete, so tests wait on the rows or the toast before comparing.
 */
#include "course/video/QXVideoCourseViewController.h"
#include "tests/course/PublishingTest.h"
#include "tests/shell/TableRows.h"

#include "course/video/QXAddVideoViewController.h"
#include "course/video/QXClassViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXMostPopCell.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/Toast.h"
#include "platform/ui/TableView.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

using CourseList = QXVideoCourseViewController;

constexpr const char* kMyCourses = "/wapi/videoCourse/MyVideoList";
constexpr const char* kDeleteCourse = "/wapi/show/delCourse";

// The id is Json so that a row can carry it as a number (1033) or as text ("2001"). The same
// arguments rebuild an equal object, which is how tests compare a whole row with xzRow() or
// dataDic().
Json publishedRow(const Json& id, const std::string& name)
{
    return {{"isVideo", true}, {"id", id}, {"name", name}, {"price", 0}, {"isCharge", false}, {"level", 1}, {"videoNum", 2}};
}

Json publishedPage(const Json& rows, int pageCount = 1)
{
    return successBody({{"pageCount", pageCount}, {"pageList", rows}});
}

class PublishedCoursesTest : public PublishingTest {
protected:
    // The base goes first: it launches the app, logs in and fills navigation and window. Both
    // replies must stand before open(), which loads at once.
    void SetUp() override
    {
        PublishingTest::SetUp();
        serve(Json::array({publishedRow(1033, "咏春小念头精讲"), publishedRow("2001", "太极入门")}));
        answer(kDeleteCourse, {{"errcode", 0}, {"message", "删除成功"}});
    }

    // The reply holds for the whole path, so a request for page 2 gets these same rows. Rows
    // already loaded stay until the list asks again.
    void serve(const Json& rows, int pageCount = 1) { answer(kMyCourses, publishedPage(rows, pageCount)); }

    std::shared_ptr<CourseList> open(int type = 1)
    {
        auto list = std::make_shared<CourseList>();
        list->setType(type);
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitForRows(*list));
        return list;
    }
    // Waits for the load to end, not for it to succeed. The load must already have started: on an
    // idle list this returns true at once, with the old rows. The layout afterwards readies the
    // cells for the new rows.
    bool waitForRows(CourseList& list)
    {
        const bool done = runUntil([&] { return !list.list()->page().isLoading(); }, 10);
        window->layoutIfNeeded();
        return done;
    }
    std::vector<std::string> names(CourseList& list)
    {
        std::vector<std::string> shown;
        for (const Json& row : list.list()->rows())
            shown.push_back(platform::stringValue(row["name"]));
        return shown;
    }
    // Null when the table has no cell for the row or the cell is of another class. Fetch it anew
    // after a reload or a delete, since the row number may then belong to another course.
    std::shared_ptr<QXMostPopCell> cell(CourseList& list, int row)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<QXMostPopCell>(list.list()->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Counts since the log was last cleared. The page is compared as whole text, so 1 doesn't
    // match 10.
    size_t pagesAsked(int page)
    {
        size_t count = 0;
        for (const SampleRequest& request : server().server().requestsTo(kMyCourses))
            count += request.queryValue("page") == std::to_string(page) ? 1 : 0;
        return count;
    }
    // The swipe uncovers the delete button and the confirm sends the request. A failed ASSERT
    // leaves only this helper, not the calling test, and nothing here waits for the server's
    // answer.
    void swipeAway(CourseList& list, int row)
    {
        auto& table = *list.list()->tableView();
        ASSERT_TRUE(platform::finger::swipeToDelete(table, {0, row}));
        EXPECT_TRUE(platform::finger::findViewWithText(table, "删除", platform::finger::Search::VisibleOnly));
        ASSERT_TRUE(platform::finger::confirmDelete(table));
    }
    // Needs an option sheet already open; null when the choice led to a screen of another class.
    template <class Screen>
    std::shared_ptr<Screen> menuChoice(const std::string& title)
    {
        chooseSheetRow(title);
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
};

TEST_F(PublishedCoursesTest, AnOwnerWithoutCoursesSeesOnlyTheRedSquareWhichOpensTheEmptyForm)
{
    serve(Json::array());
    auto list = open(2);
    EXPECT_EQ(list->textLabel()->text(), "视频课程设置");
    EXPECT_TRUE(list->list()->tableView()->isHidden());
    auto square = std::dynamic_pointer_cast<platform::Button>(list->view()->viewWithTag(CourseList::kEmptyButtonTag));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->frame(), platform::Rect(137.5, 315.5, 100, 100));
    EXPECT_EQ(square->backgroundImageForState(platform::ControlStateNormal)->pixelAt(0, 0), platform::Color::redColor());
    // The tolerance allows for eight-bit colour, which can't hold 0.5 exactly: 127/255 is about
    // 0.498 and 128/255 about 0.502.
    const platform::Color pressed = square->backgroundImageForState(platform::ControlStateHighlighted)->pixelAt(0, 0);
    EXPECT_NEAR(pressed.red, 0.5, 0.01);
    EXPECT_EQ(pressed.green + pressed.blue, 0);
    platform::finger::tap(*square);
    auto form = std::dynamic_pointer_cast<QXAddVideoViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    // open() was given 2 rather than its default 1, so this shows that the list hands its own type
    // on to the form.
    EXPECT_EQ(form->type(), 2);
    EXPECT_FALSE(form->isEn());

    // The list asks again as it comes back into view: the new course is on the server by then.
    serve(Json::array({publishedRow(7, "新课")}));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRows(*list));
    EXPECT_FALSE(list->list()->tableView()->isHidden());
    EXPECT_FALSE(list->view()->viewWithTag(CourseList::kEmptyButtonTag)) << "gone once there are rows";
}

TEST_F(PublishedCoursesTest, DeletingTheLastRowHidesTheTableAndBringsTheSquareBack)
{
    serve(Json::array({publishedRow(1033, "咏春小念头精讲")}));
    auto list = open();
    EXPECT_FALSE(list->view()->viewWithTag(CourseList::kEmptyButtonTag));
    swipeAway(*list, 0);
    ASSERT_TRUE(runUntil([&] { return list->list()->rows().empty(); }, 10));
    const auto sent = server().server().requestsTo(kDeleteCourse);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "accessToken=tok&courseId=1033");
    EXPECT_EQ(platform::Toast::history().back(), "删除成功");
    EXPECT_TRUE(list->list()->tableView()->isHidden());
    EXPECT_TRUE(list->view()->viewWithTag(CourseList::kEmptyButtonTag));
}

TEST_F(PublishedCoursesTest, ARefusedDeleteSaysWhyAndKeepsTheRow)
{
    answer(kDeleteCourse, {{"errcode", 31}, {"message", "课程不存在"}});
    auto list = open();
    swipeAway(*list, 1);
    // The toast marks the arrival of the reply. Waiting on the rows would prove nothing, as both
    // are there before the answer too.
    ASSERT_TRUE(runUntil([&] { return !platform::Toast::history().empty(); }, 10));
    EXPECT_EQ(platform::Toast::history().back(), "课程不存在");
    EXPECT_EQ(names(*list), (Names{"咏春小念头精讲", "太极入门"}));
}

TEST_F(PublishedCoursesTest, ADeleteReplyAfterAReloadTakesTheRowOfThatCourse)
{
    serve(Json::array({publishedRow(1, "一"), publishedRow(2, "二"), publishedRow(3, "三")}));
    const SampleReply held = heldReply({{"errcode", 0}, {"message", "删除成功"}});
    // Held back so that the list can change between the request and its answer. Without that the
    // row would go before the reload, and its old index would never be out of date.
    server().server().setReply("GET", kDeleteCourse, held);
    auto list = open();
    swipeAway(*list, 1);
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kDeleteCourse).size() == 1; }, 10));

    // Course 2 moves from index 1 to index 2, and index 1 now holds course 4. Removal by the old
    // index would leave 三, 二, 一; removal by id leaves 三, 四, 一.
    serve(Json::array({publishedRow(3, "三"), publishedRow(4, "四"), publishedRow(2, "二"), publishedRow(1, "一")}));
    ASSERT_TRUE(platform::finger::drag(*list->list()->tableView(), {0, -100})) << "pull down";
    ASSERT_TRUE(runUntil([&] { return list->list()->rows().size() == 4; }, 10));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return list->list()->rows().size() == 3; }, 10));
    EXPECT_EQ(names(*list), (Names{"三", "四", "一"}));
    EXPECT_EQ(tableRowTexts(*window, *list->list()->tableView()).size(), 3u);
}

TEST_F(PublishedCoursesTest, AfterASwipeDeleteEveryMenuButtonStillOpensItsOwnCourse)
{
    serve(Json::array({publishedRow(1, "一"), publishedRow(2, "二"), publishedRow(3, "三")}));
    auto list = open();
    swipeAway(*list, 0);
    // The server still answers with three rows, so a count of two comes from the list taking the
    // row out itself, not from a reload.
    ASSERT_TRUE(runUntil([&] { return list->list()->rows().size() == 2; }, 10));

    // The rows below moved up; their buttons must follow the course they show, not the place it had.
    const std::pair<int, Json> menus[] = {{0, publishedRow(2, "二")}, {1, publishedRow(3, "三")}};
    for (const auto& [row, course] : menus) {
        auto shown = cell(*list, row);
        ASSERT_TRUE(shown) << row;
        EXPECT_EQ(shown->nameLab()->text(), platform::stringValue(course["name"])) << row;
        platform::finger::tap(*shown->showDetBut());
        ASSERT_TRUE(QXChoose::current()) << row;
        EXPECT_EQ(list->xzRow(), course) << row;
        chooseSheetRow("取消");
    }
    platform::finger::tap(*cell(*list, 0)->showDetBut());
    auto form = menuChoice<QXAddVideoViewController>("编辑");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->dataDic(), publishedRow(2, "二"));
}

TEST_F(PublishedCoursesTest, TheRowMenuOpensTheDetailsTheFormInEditModeAndTheLessons)
{
    auto list = open(2);
    auto first = cell(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->showDetBut()->isHidden()) << "the menu button shows";
    EXPECT_EQ(first->nameLab()->text(), "咏春小念头精讲");

    platform::finger::tap(*cell(*list, 1));
    auto sheet = QXChoose::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), CourseList::kMenuSheet);
    for (const char* title : {"查看", "编辑", "课时管理"})
        EXPECT_TRUE(platform::finger::findViewWithText(*sheet->sheet(), title)) << title;
    auto details = menuChoice<QXCourseDetailsViewController>("查看");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->courseId(), "2001");
    navigation->popViewControllerAnimated(false);
    // Coming back starts another load, so the next tap waits for it and takes a fresh cell.
    ASSERT_TRUE(waitForRows(*list));

    platform::finger::tap(*cell(*list, 0)->showDetBut());
    auto form = menuChoice<QXAddVideoViewController>("编辑");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isEn());
    EXPECT_EQ(form->type(), 2);
    EXPECT_EQ(form->dataDic(), publishedRow(1033, "咏春小念头精讲"));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRows(*list));

    platform::finger::tap(*cell(*list, 1));
    auto lessons = menuChoice<QXClassViewController>("课时管理");
    ASSERT_TRUE(lessons);
    EXPECT_EQ(lessons->courseId(), "2001");
}

TEST_F(PublishedCoursesTest, PageOneLoadsAgainEveryTimeTheListShows)
{
    auto list = open();
    EXPECT_EQ(pagesAsked(1), 1u);
    EXPECT_EQ(server().server().requestsTo(kMyCourses)[0].query, "accessToken=tok&page=1&pageSize=20");
    platform::finger::tap(*list->navView()->viewWithTag(CourseList::kAddTag));
    ASSERT_TRUE(std::dynamic_pointer_cast<QXAddVideoViewController>(navigation->topViewController()));
    serve(Json::array({publishedRow(9, "新发布"), publishedRow(1033, "咏春小念头精讲"), publishedRow("2001", "太极入门")}));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRows(*list));
    // One request from opening and one from coming back; showing the form in between added none.
    EXPECT_EQ(pagesAsked(1), 2u);
    EXPECT_EQ(names(*list), (Names{"新发布", "咏春小念头精讲", "太极入门"}));
}

TEST_F(PublishedCoursesTest, ScrollingToTheEndAsksForPageTwoOnlyWhenThereIsOne)
{
    Json rows = Json::array();
    // Twenty rows fill a page of pageSize=20, so only pageCount differs between the two rounds.
    for (int i = 0; i < 20; ++i)
        rows.push_back(publishedRow(100 + i, "课程" + std::to_string(i)));
    for (int pageCount : {1, 2}) {
        // The list of the round before is dropped and then the log cleared, so pagesAsked() counts
        // the new list's requests alone.
        navigation->popToRootViewControllerAnimated(false);
        server().server().clearLog();
        serve(rows, pageCount);
        auto list = open();
        auto& table = *list->list()->tableView();
        platform::finger::scroll(table, {0, table.contentSize().height - table.bounds().height()});
        // Whatever the scroll asked for has started: once nothing runs, the server has it.
        ASSERT_TRUE(runUntil([] { return platform::URLConnection::runningCount() == 0; }, 10));
        // With pageCount 1 no request for page 2 may exist; with 2 there must be exactly one, so a
        // repeated request fails as well.
        EXPECT_EQ(pagesAsked(2), size_t(pageCount - 1)) << pageCount;
    }
}

} // namespace
