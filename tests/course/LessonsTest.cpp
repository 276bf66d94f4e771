/*
 * Drives the list of a course's lessons against the sample server: loading it, adding a lesson
 * from the album or the recorder, playing one and deleting one. A test sets the replies first,
 * opens the screen and waits for its rows, then works through the choice sheets by their row
 * texts. Adding ends in the publishing form on the same navigation stack, where the chosen video,
 * its length and the course id are checked. Held replies let a test decide which of two
 * overlapping requests is answered first.
 */
#include "course/video/QXClassViewController.h"
#include "tests/course/PublishingTest.h"
#include "tests/support/TestMovies.h"

#include "course/video/QXClassCell.h"
#include "course/video/QXLookVideoViewController.h"
#include "course/video/QXReleasedVideoViewController.h"
#include "media/CaptureViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/Toast.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <atomic>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kLessonList = "/wapi/videoCourse/MyClassList";
constexpr const char* kRemoveLesson = "/wapi/videoCourse/remClass";

// The id is taken as Json so that it can be served as a number or as a string; the default list
// has one of each, and the screen must cope with both.
Json lessonRow(const Json& id, const std::string& name, const std::string& videoVu = "3b9ac90211")
{
    return {{"id", id}, {"name", name}, {"imgUrl", ""}, {"time", 1700000000}, {"videoVu", videoVu}};
}

// Serves two lessons and an accepting delete by default. A test that needs other replies installs
// them before the request concerned is sent.
class LessonsTest : public PublishingTest {
protected:
    void SetUp() override
    {
        PublishingTest::SetUp();
        answer(kLessonList, successBody(Json::array({lessonRow(50001, "起势"), lessonRow("50002", "野马分鬃", "3b9ac90212")})));
        answer(kRemoveLesson, {{"errcode", 0}, {"message", "删除成功"}});
    }

    // Returns once the first load is through, so it does not suit a test that holds that first
    // reply.
    std::shared_ptr<QXClassViewController> open()
    {
        auto lessons = std::make_shared<QXClassViewController>();
        lessons->setCourseId("2001");
        navigation->pushViewController(lessons, false);
        EXPECT_TRUE(waitForRows(*lessons));
        return lessons;
    }
    bool waitForRows(QXClassViewController& lessons)
    {
        // The pager's state is watched and not the row count, because a course without lessons
        // also finishes loading, with no rows. The layout afterwards creates the cells that
        // names() and tapRow() look up.
        const bool done = runUntil([&] { return lessons.list()->page().page() > 1 || lessons.list()->page().isReadyForMore(); }, 10);
        window->layoutIfNeeded();
        return done;
    }
    std::vector<std::string> names(QXClassViewController& lessons)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < lessons.list()->tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<QXClassCell>(lessons.list()->tableView()->cellForRowAtIndexPath({0, row}));
            // A row outside the visible part has no cell. The placeholder keeps the later names at
            // their own index and makes a comparison fail readably.
            shown.push_back(cell ? cell->nameLab()->text() : "<not shown>");
        }
        return shown;
    }
    // A failed assertion leaves just this helper; the calling test runs on.
    void tapRow(QXClassViewController& lessons, int row)
    {
        window->layoutIfNeeded();
        auto cell = lessons.list()->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        platform::finger::tap(*cell);
    }
    void tapAdd(QXClassViewController& lessons, const std::string& choice)
    {
        platform::finger::tap(*lessons.navView()->viewWithTag(QXClassViewController::kAddTag));
        chooseSheetRow(choice);
    }
    // Null when some other screen is on top, which is how a test notices that the video was
    // refused.
    std::shared_ptr<QXReleasedVideoViewController> publishing()
    {
        return std::dynamic_pointer_cast<QXReleasedVideoViewController>(navigation->topViewController());
    }
    std::string movies() const { return home() + "/movies"; }
};

// The length is cut to whole seconds before it is compared with 5 and 300. So 4.9 becomes 4 and is
// refused, 300.9 becomes 300 and passes, and 301 is the first whole second too many.
TEST_F(LessonsTest, AlbumMoviesOfFiveToThreeHundredWholeSecondsGoOnToPublishing)
{
    auto lessons = open();
    struct Case {
        // For a refused movie the length stays 0 and is not checked; a null refusal marks a movie
        // that goes on to the form.
        const char* name;
        double seconds;
        int length;
        const char* refusal;
    } cases[] = {{"4.9 s", 4.9, 0, "视频时间不能少于5秒哦"},
                 {"5 s", 5, 5, nullptr},
                 {"300.9 s", 300.9, 300, nullptr},
                 {"301 s", 301, 0, "视频时间不能大于300秒哦"}};
    for (const Case& c : cases) {
        // An accepted movie has left the publishing form on top, so the next case first goes back
        // to the list.
        navigation->popToViewControllerAnimated(lessons, false);
        // Alerts of an earlier case would still be visible and spoil the count below.
        platform::AlertView::resetForTesting();
        const std::string movie = makeTestMovie(movies(), std::string(c.name) + ".mp4", c.seconds, 16, 16, 10);
        ASSERT_FALSE(movie.empty());
        tapAdd(*lessons, "相册选取");
        EXPECT_FALSE(platform::ImagePickerController::Testing::current()) << "the picker waits for the sheet to go";
        // Runs the work queued on the main loop, which is where the picker gets presented.
        platform::RunLoop::main().drain();
        auto picker = platform::ImagePickerController::Testing::current();
        ASSERT_TRUE(picker) << c.name;
        EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{platform::kUTTypeMovie}));
        EXPECT_TRUE(picker->allowsEditing());
        ASSERT_TRUE(platform::ImagePickerController::Testing::pickMovie(movie)) << c.name;
        advance(1);
        EXPECT_FALSE(lessons->presentedViewController()) << c.name << ": the picker is gone";
        const auto alerts = platform::AlertView::visibleAlerts();
        if (c.refusal) {
            ASSERT_EQ(alerts.size(), 1u) << c.name;
            EXPECT_EQ(alerts[0]->title(), c.refusal);
            EXPECT_EQ(alerts[0]->message(), "请重新录制视频");
            EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), "确定");
            EXPECT_EQ(navigation->topViewController(), lessons) << c.name;
            continue;
        }
        EXPECT_TRUE(alerts.empty()) << c.name;
        auto form = publishing();
        ASSERT_TRUE(form) << c.name;
        EXPECT_EQ(form->timeNum(), c.length);
        EXPECT_EQ(form->classIdStr(), "2001");
        EXPECT_TRUE(form->videoUrl().starts_with(platform::Paths::temporary() + "/")) << "the picker's trimmed copy";
    }
}

// The recorder's limit travels through the stored Time_long value. An old 20 must be overwritten
// when recording is chosen, or the recorder would start with a limit meant for another use.
TEST_F(LessonsTest, ANewRecordingIsAllowedThreeHundredSecondsWhateverWasLeftBefore)
{
    platform::UserDefaults::standardUserDefaults().setString("Time_long", "20");
    auto lessons = open();
    tapAdd(*lessons, "录制视频");
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("Time_long"), "300");
    auto recorder = std::dynamic_pointer_cast<CaptureViewController>(lessons->presentedViewController());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->delegate(), std::static_pointer_cast<CaptureViewControllerDelegate>(lessons));

    const std::string recording = makeTestMovie(movies(), "merge.mp4", 12);
    // Calls the delegate as the recorder does when it finishes, so no camera is needed. Unlike an
    // album movie, the recording reaches the form under its own path, not as a copy.
    recorder->delegate()->sendVideoPathAndzTime(recording, 12);
    auto form = publishing();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->videoUrl(), recording);
    EXPECT_EQ(form->timeNum(), 12);
    EXPECT_EQ(form->classIdStr(), "2001");
}

TEST_F(LessonsTest, PlayOpensTheLessonCloudsPlayerOnTheLessonsVideo)
{
    auto lessons = open();
    EXPECT_EQ(server().server().requestsTo(kLessonList).at(0).query, "accessToken=tok&courseId=2001");
    EXPECT_EQ(names(*lessons), (Names{"起势", "野马分鬃"}));
    // The second row has a videoVu different from the first one's, so the player's value below
    // shows that the tapped row was used.
    tapRow(*lessons, 1);
    auto sheet = QXChoose::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), QXClassViewController::kRowSheet);
    chooseSheetRow("播放");
    auto player = std::dynamic_pointer_cast<QXLookVideoViewController>(lessons->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->type(), 1);
    EXPECT_EQ(player->uv(), "3b9ac90212");
}

// The delete reply is held while a refresh moves the lesson from row 0 to row 2. When it is
// released, the lesson must be found by its id: removing the remembered row 0 would take away 白鹤亮翅
// instead.
TEST_F(LessonsTest, ADeletedLessonGoesWithoutAMessageWhereverItIsNow)
{
    const SampleReply held = heldReply({{"errcode", 0}, {"message", "删除成功"}});
    server().server().setReply("GET", kRemoveLesson, held);
    auto lessons = open();
    tapRow(*lessons, 0);
    chooseSheetRow("删除");
    // The delete has to be on its way before the list changes, or the two requests would not
    // overlap.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo(kRemoveLesson).size() == 1; }, 10));
    EXPECT_EQ(server().server().requestsTo(kRemoveLesson)[0].query, "accessToken=tok&classId=50001");

    // The same lesson comes back at the end of a longer list, and its id 50001 is the one in the
    // pending delete.
    answer(kLessonList, successBody(Json::array({lessonRow(50003, "白鹤亮翅"), lessonRow("50002", "野马分鬃"), lessonRow(50001, "起势")})));
    ASSERT_TRUE(platform::finger::drag(*lessons->list()->tableView(), {0, -100}));
    ASSERT_TRUE(runUntil([&] { return lessons->list()->rows().size() == 3; }, 10));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return lessons->list()->rows().size() == 2; }, 10));
    EXPECT_EQ(names(*lessons), (Names{"白鹤亮翅", "野马分鬃"}));
    // The reply carries a message, but a successful delete does not show it.
    EXPECT_TRUE(platform::Toast::history().empty());
}

// Any errcode other than 0 would do as a refusal; the toast must show the server's own message,
// and both rows stay.
TEST_F(LessonsTest, ARefusedDeleteSaysWhyAndKeepsTheLesson)
{
    answer(kRemoveLesson, {{"errcode", 32}, {"message", "课时不存在"}});
    auto lessons = open();
    tapRow(*lessons, 1);
    chooseSheetRow("删除");
    ASSERT_TRUE(runUntil([&] { return !platform::Toast::history().empty(); }, 10));
    EXPECT_EQ(platform::Toast::history(), Names{"课时不存在"});
    EXPECT_EQ(names(*lessons), (Names{"起势", "野马分鬃"}));
}

TEST_F(LessonsTest, APullDownWhileALoadRunsAsksAgainAndTheOlderReplyCountsForNothing)
{
    // Shared ownership keeps the counter alive for as long as the route holds it, and it is atomic
    // because the server may answer on another thread.
    auto asked = std::make_shared<std::atomic<int>>(0);
    server().server().setRoute("GET", kLessonList, [asked](const SampleRequest&) {
        SampleReply reply = SampleReply::json(successBody(Json::array({lessonRow(1, ++*asked == 1 ? "旧的" : "新的")})));
        // Just the first request is held; the refresh gets its answer straight away and so
        // overtakes it.
        reply.holdUntilReleased = *asked == 1;
        return reply;
    });
    // Built by hand because open() waits for the first load, which cannot end while its reply is
    // held.
    auto lessons = std::make_shared<QXClassViewController>();
    lessons->setCourseId("2001");
    navigation->pushViewController(lessons, false);
    ASSERT_TRUE(runUntil([&] { return *asked == 1; }, 10));
    window->layoutIfNeeded();
    ASSERT_TRUE(platform::finger::drag(*lessons->list()->tableView(), {0, -100}));
    ASSERT_TRUE(runUntil([&] { return lessons->list()->rows().size() == 1; }, 10));
    server().server().releaseHeld();
    // Waits until the late reply has been dealt with. Without this the names could be read before
    // it arrived, and the check would prove nothing.
    ASSERT_TRUE(runUntil([&] { return platform::URLConnection::runningCount() == 0; }, 10));
    window->layoutIfNeeded();
    EXPECT_EQ(names(*lessons), Names{"新的"});
}

// An empty reply is a finished load: the table stays visible with no rows.
TEST_F(LessonsTest, ACourseWithoutLessonsShowsAnEmptyTable)
{
    answer(kLessonList, successBody(Json::array()));
    auto lessons = open();
    EXPECT_FALSE(lessons->list()->tableView()->isHidden());
    EXPECT_TRUE(names(*lessons).empty());
}

} // namespace
