/*
 * Checks choosers that load their rows from the sample server and hand a tapped row to their
 * opener. Opener records, at the moment of each hand-back, whether the chooser was still up, which
 * is how the tests tell the order of events. The three presented lists close first and then hand
 * back; the pushed course type chooser hands back first and then pops. A test usually sets its
 * reply with serve(), shows a chooser with present() or push(), waits in answered() and then taps.
 */
#include "common/QXCategoryViewController.h"
#include "common/QXClassificationCourseViewController.h"
#include "common/QXClassificationViewController.h"
#include "common/QXScreeningViewController.h"
#include "tests/shell/TableRows.h"
#include "tests/support/AppTest.h"

#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>

using platform::Json;
using sampleserver::SampleReply;

namespace {

struct HandBack {
    Json row;
    bool listStillShown = false;
};

// Plays the coach list: it presents the filter lists and is told of the tapped row.
class Opener : public QXLogViewController,
               public QXScreeningViewControllerDelegate,
               public QXCategoryViewControllerDelegate,
               public QXClassificationViewControllerDelegate,
               public QXClassificationCourseViewControllerDelegate {
public:
    void getScreening(const Json& row) override { record(row); }
    void getCategory(const Json& row) override { record(row); }
    void getClassification(const Json& row) override { record(row); }
    void getClassificationCourse(const Json& row) override
    {
        // This chooser is pushed, not presented, so it counts as shown while the top of the stack
        // is not the opener. Without a navigation controller the answer is false.
        handBacks.push_back({row, navigationController() && navigationController()->topViewController().get() != this});
    }
    // Lets a test play an opener that does not take the screening row; the list then has to close
    // without calling getScreening().
    bool respondsToGetScreening() const override { return answers; }

    std::vector<HandBack> handBacks;
    bool answers = true;

private:
    // For the presented lists, still shown means that the opener has a presented controller at
    // this moment.
    void record(const Json& row) { handBacks.push_back({row, presentedViewController() != nullptr}); }
};

// The first row has a sort key besides its id and name, so comparing whole rows shows whether
// extra keys survive the hand-back.
const Json kRows = Json::parse(R"([{"id":11,"name":"离我最近","sort":"near"},{"id":12,"name":"人气最高"},{"id":13,"name":"评分最高"}])");

struct Kind {
    const char* name;
    // Each list takes its own delegate interface, so the opener is attached in here, before the
    // concrete type is given up for the common base.
    std::function<std::shared_ptr<QXFilterListViewController>(const std::shared_ptr<Opener>&)> make;
    const char* path;
};

// Tests pick entries by position, 0 screening, 1 category and 2 classification, so the order must
// stay as it is.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"screening",
         [](const std::shared_ptr<Opener>& opener) {
             auto list = QXScreeningViewController::create();
             list->setDelegate(opener);
             return std::static_pointer_cast<QXFilterListViewController>(list);
         },
         "/wapi/hot/screening"},
        {"category",
         [](const std::shared_ptr<Opener>& opener) {
             auto list = QXCategoryViewController::create();
             list->setDelegate(opener);
             return std::static_pointer_cast<QXFilterListViewController>(list);
         },
         "/wapi/hot/category"},
        {"classification",
         [](const std::shared_ptr<Opener>& opener) {
             auto list = QXClassificationViewController::create();
             list->setDelegate(opener);
             return std::static_pointer_cast<QXFilterListViewController>(list);
         },
         "/wapi/hot/classification"},
    };
    return all;
}

class FilterListsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
        opener = std::make_shared<Opener>();
        navigation = platform::NavigationController::initWithRootViewController(opener);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }

    // Has to come before the chooser is shown, because showing it sends the request.
    void serve(const std::string& path, const SampleReply& reply) { server().server().setReply("GET", path, reply); }
    static SampleReply listReply(const Json& rows)
    {
        return SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}, {"data", rows}});
    }
    std::shared_ptr<QXFilterListViewController> present(const Kind& kind, const std::string& code,
                                                       const std::string& title = "教练分类")
    {
        auto list = kind.make(opener);
        // Code and title are set before presenting, as the request made on showing the list
        // carries the code.
        list->setIdStr(code);
        list->setTitStr(title);
        opener->presentViewController(list, true);
        return list;
    }
    bool answered(platform::ViewController& list)
    {
        // The overlay going away is the sign that the reply was handled, whether it succeeded or
        // not.
        const bool done = runUntil([&] {
            auto hud = platform::ProgressHUD::HUDForView(list.view().get());
            return !hud || !hud->isShowing();
        });
        // Lets the overlay's fade run out, so that it no longer lies over the rows and the back
        // button when a test taps.
        advance(platform::ProgressHUD::fadeDuration);
        return done;
    }
    std::vector<std::string> rowTexts(platform::TableView& table) { return tableRowTexts(*window, table); }
    void tapRow(platform::TableView& table, int row) { tapTableRow(*window, table, row); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Opener> opener;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(FilterListsTest, EachListAsksItsPathWithTheTypeCodeEscapedAndShowsTheNames)
{
    struct Case {
        size_t kind;
        std::string code;
        std::string sentQuery;
        std::string title;
    };
    // The last two codes hold characters with a meaning in a query: & becomes %26, = becomes %3D
    // and a space becomes %20. Sent raw, a&b=c would split into two parameters, type=a and b=c.
    const std::vector<Case> cases = {
        {0, "2", "type=2", "筛选"},
        {1, "4", "type=4", "类别"},
        {2, "5", "type=5", "教练分类"},
        {0, "a&b=c", "type=a%26b%3Dc", "筛选"},
        {2, "1 2", "type=1%202", "教练分类"},
    };
    for (const Case& c : cases) {
        const Kind& kind = kinds()[c.kind];
        serve(kind.path, listReply(kRows));
        server().server().clearLog();
        // The same title goes to all three kinds, yet screening still reads 筛选 and category 类别:
        // only the classification list shows the title it is given.
        auto list = present(kind, c.code, "教练分类");
        ASSERT_TRUE(answered(*list)) << kind.name;
        EXPECT_EQ(list->textLabel()->text(), c.title) << kind.name;
        EXPECT_EQ(rowTexts(*list->tableView()), (std::vector<std::string>{"离我最近", "人气最高", "评分最高"})) << kind.name;
        EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).height(), 50) << kind.name;
        EXPECT_EQ(list->tableView()->frame(), platform::Rect(0, 64, 375, 603));
        const auto requests = server().server().requests();
        // The log was cleared for this case, so a second entry would mean that the list asked
        // twice.
        ASSERT_EQ(requests.size(), 1u) << kind.name;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, kind.path);
        EXPECT_EQ(requests[0].query, c.sentQuery) << kind.name;
        EXPECT_EQ(requests[0].queryValue("type"), c.code);
        opener->dismissViewControllerAnimated(false);
    }
}

TEST_F(FilterListsTest, ATappedRowReachesTheOpenerWholeOnlyAfterTheListHasGone)
{
    for (const Kind& kind : kinds()) {
        // One opener serves all three rounds, so the count of 1 below needs a fresh record.
        opener->handBacks.clear();
        serve(kind.path, listReply(kRows));
        auto list = present(kind, "2");
        ASSERT_TRUE(answered(*list)) << kind.name;
        tapRow(*list->tableView(), 0);
        EXPECT_FALSE(opener->presentedViewController()) << kind.name;
        ASSERT_EQ(opener->handBacks.size(), 1u) << kind.name;
        EXPECT_EQ(opener->handBacks[0].row, kRows[0]) << kind.name;
        EXPECT_FALSE(opener->handBacks[0].listStillShown) << kind.name << ": handed back in the dismissal's completion";
    }
}

TEST_F(FilterListsTest, TheBackButtonClosesTheListAndHandsNothingBack)
{
    for (const Kind& kind : kinds()) {
        serve(kind.path, listReply(kRows));
        auto list = present(kind, "3");
        ASSERT_TRUE(answered(*list));
        platform::finger::tap(*list->fhBut());
        EXPECT_FALSE(opener->presentedViewController()) << kind.name;
    }
    EXPECT_TRUE(opener->handBacks.empty());
}

TEST_F(FilterListsTest, AnOpenerThatDoesNotAnswerHearsNothingButTheListCloses)
{
    // The row is still tapped and the list still has to close; only the hand-back is left out.
    opener->answers = false;
    serve("/wapi/hot/screening", listReply(kRows));
    auto list = present(kinds()[0], "1");
    ASSERT_TRUE(answered(*list));
    tapRow(*list->tableView(), 1);
    EXPECT_FALSE(opener->presentedViewController());
    EXPECT_TRUE(opener->handBacks.empty());
}

TEST_F(FilterListsTest, AFailedReplyLeavesTheListOpenAndEmpty)
{
    struct Case {
        const char* what;
        SampleReply reply;
        std::vector<std::string> toasts;
    };
    // An errcode other than 0 or a body that is not JSON gives one toast, while errcode 0 with
    // nothing usable in data gives none. The refused reply carries full rows, so it also shows
    // that data is ignored after a refusal.
    const std::vector<Case> cases = {
        {"refused", SampleReply::json(Json{{"errcode", 2}, {"message", "参数错误"}, {"data", kRows}}), {"参数错误"}},
        {"not JSON", SampleReply::text("<html>oops</html>", 500, "text/html"), {QXReply::kFailureMessage}},
        {"empty data", listReply(Json::array()), {}},
        {"no data", SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}}), {}},
        {"data not a list", SampleReply::json(Json{{"errcode", 0}, {"message", "成功"}, {"data", {{"name", "x"}}}}), {}},
    };
    for (const Case& c : cases) {
        // The toast history outlives a case, so it is emptied before each one.
        platform::Toast::resetForTesting();
        serve("/wapi/hot/category", c.reply);
        auto list = present(kinds()[1], "2");
        ASSERT_TRUE(answered(*list)) << c.what;
        EXPECT_EQ(opener->presentedViewController(), list) << c.what;
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0) << c.what;
        EXPECT_EQ(platform::Toast::history(), c.toasts) << c.what;
        opener->dismissViewControllerAnimated(false);
    }
}

TEST_F(FilterListsTest, AReplyForAListThatIsGoneDoesNothing)
{
    // A refusal would show a toast on whatever is on screen, were the list still listening.
    SampleReply held = SampleReply::json(Json{{"errcode", 4}, {"message", "迟到的回复"}});
    // The server keeps the reply back until releaseHeld(), which leaves time to close the list
    // with its request still open.
    held.holdUntilReleased = true;
    serve("/wapi/hot/classification", held);
    // Only a weak pointer leaves the block below, so the test itself does not keep the list alive.
    std::weak_ptr<QXFilterListViewController> gone;
    {
        auto list = present(kinds()[2], "5");
        gone = list;
        // The request must have reached the server first, or there might be no reply to arrive
        // late.
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
        // The overlay covers the back button while the list loads; the opener closes it.
        opener->dismissViewControllerAnimated(false);
    }
    // Nothing else, the pending request included, may still own the list; otherwise the late reply
    // would find a live one.
    ASSERT_TRUE(gone.expired());
    server().server().releaseHeld();
    // Nothing is expected to happen, so there is no condition to wait for: the full 0.2 passes to
    // give the late reply its chance.
    runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_TRUE(opener->handBacks.empty());
    EXPECT_FALSE(opener->presentedViewController());
}

// This chooser goes onto the navigation stack and is given neither code nor title, so it has its
// own helper in place of present().
class CourseTypeTest : public FilterListsTest {
protected:
    std::shared_ptr<QXClassificationCourseViewController> push()
    {
        auto chooser = QXClassificationCourseViewController::create();
        chooser->setDelegate(std::static_pointer_cast<QXClassificationCourseViewControllerDelegate>(opener));
        navigation->pushViewController(chooser, true);
        return chooser;
    }
};

TEST_F(CourseTypeTest, TheChosenTypeGoesBackBeforeTheChooserPops)
{
    serve("/wapi/videoCourse/courseType", listReply(kRows));
    auto chooser = push();
    ASSERT_TRUE(answered(*chooser));
    EXPECT_EQ(chooser->textLabel()->text(), "选择分类");
    EXPECT_EQ(rowTexts(*chooser->tableView()), (std::vector<std::string>{"离我最近", "人气最高", "评分最高"}));
    EXPECT_EQ(chooser->tableView()->rectForRowAtIndexPath({0, 0}).height(), 44);
    const auto requests = server().server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/wapi/videoCourse/courseType");
    EXPECT_EQ(requests[0].query, "");

    tapRow(*chooser->tableView(), 2);
    ASSERT_EQ(opener->handBacks.size(), 1u);
    EXPECT_EQ(opener->handBacks[0].row, kRows[2]);
    // The reverse of the presented lists: the opener gets the row while the chooser is still on
    // top of the stack.
    EXPECT_TRUE(opener->handBacks[0].listStillShown) << "handed back before the pop";
    EXPECT_EQ(navigation->topViewController(), opener);
}

TEST_F(CourseTypeTest, AFailingServerShowsTheMessageAndReturnsToTheFormAtOnce)
{
    serve("/wapi/videoCourse/courseType", SampleReply::json(Json{{"errcode", 9}, {"message", "暂无分类"}}));
    auto chooser = push();
    // No tap is made here; the refusal itself has to take the chooser off the stack.
    ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == opener; }));
    EXPECT_EQ(platform::Toast::history(), std::vector<std::string>{"暂无分类"});
    EXPECT_EQ(platform::Toast::visibleText(), "暂无分类") << "the message outlives the list";
    EXPECT_TRUE(opener->handBacks.empty());
}

TEST_F(CourseTypeTest, TheBackButtonPopsAndHandsNothingBack)
{
    auto chooser = push();
    ASSERT_TRUE(answered(*chooser));
    platform::finger::tap(*chooser->fhBut());
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_TRUE(opener->handBacks.empty());
}

} // namespace
