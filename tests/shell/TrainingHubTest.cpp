/*
 * Drives the training hub inside the launched app, against a local sample server whose replies
 * each test sets before the hub asks. The hub requests its list every time it appears, logs each
 * reply and rebuilds its cards from a good one. That log line is the signal the tests wait for, so
 * the count is taken before the action that causes a request. To provoke another request, a test
 * puts a screen on top of the hub and then calls backToHub(). The last fixture runs the hub
 * without the app, to check what is released with it.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXEventDetailsViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "app/QXTraining.h"
#include "app/QXTrainingViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXSearchViewController.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/plan/QXPrivateCustomViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "net/QXServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Finger.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

using platform::Json;
using platform::Rect;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kListPath = "/wapi/training/trainingList";

// Each list entry is a kind number with an object of fields beside it. The field names inside info
// differ from kind to kind.
Json entry(int kind, Json info) { return Json{{"trainingId", kind}, {"info", std::move(info)}}; }
// One entry of each kind, in the order the server usually sends them.
Json everyKind()
{
    // The values mix texts and numbers on purpose: longTime is a text for kind 1 and a number for
    // kind 3. Even the count of participants goes by peopreNum for kinds 3 and 4 and peopledNum
    // for 5 and 6.
    return Json::array({
        entry(1, {{"id", "c1"}, {"name", "太极拳入门"}, {"level", 1}, {"longTime", "45分钟"}, {"lookNum", 3}, {"videoNum", 10}}),
        entry(2, {{"imgUrl", ""}}),
        entry(3, {{"id", "c3"}, {"name", "咏春小念头"}, {"level", 2}, {"longTime", 60}, {"videoNum", 12}, {"peopreNum", 268}}),
        entry(4, {{"id", "o4"}, {"name", "少儿长拳"}, {"level", 3}, {"address", "望京武术馆"}, {"timeDay", "2016-05-09到2016-05-22"},
                  {"week", "一、三"}, {"time", "09:00至10:30"}, {"maxNumber", 30}, {"peopreNum", 12}}),
        entry(5, {{"id", "a5"}, {"name", "晨练八段锦"}, {"address", "奥森公园"}, {"day", "2016-12-27"}, {"time", "07:00-09:00"},
                  {"remainingPlaces", 15}, {"peopledNum", 35}}),
        entry(6, {{"id", "e6"}, {"name", "线上太极大赛"}, {"time", "1800000000"}, {"day", "2027-01-10"}, {"peopledNum", 1288}}),
    });
}

// tabs stays null until launch() has run, and tests with a loop use that to choose between
// openTraining() and backToHub(). Log capture spans the whole test, because the waiting helpers
// count captured lines.
class TrainingHubTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The key ends in the bundle's version string, so it is put together at run time. It is
        // written here, before any test launches the app.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        platform::Log::startCapture();
    }
    void TearDown() override
    {
        platform::Log::stopCapture();
        LaunchedAppTest::TearDown();
    }

    // The reply stays in place for every later request to this path until another one is set.
    void serve(const Json& reply) { server().server().setReply("GET", kListPath, SampleReply::json(reply)); }
    // Answers each request with the next reply, the last one again once they run out.
    void serveInTurn(std::vector<Json> replies)
    {
        // The counter and the mutex are shared because the handler outlives this function and may
        // be copied, and a mutex cannot be copied. The lock keeps two requests from taking the
        // same number.
        auto next = std::make_shared<size_t>(0);
        auto mutex = std::make_shared<std::mutex>();
        server().server().setRoute("GET", kListPath, [replies, next, mutex](const SampleRequest&) {
            std::lock_guard lock(*mutex);
            // With two replies, requests one, two and three get index 0, 1 and 1. The list must
            // not be empty, as size() - 1 would then wrap around to a huge number.
            const Json& reply = replies[std::min(*next, replies.size() - 1)];
            ++*next;
            return SampleReply::json(reply);
        });
    }

    std::shared_ptr<platform::Button> slotIcon(int slot) const
    {
        // Slot icons carry the tags from 10 upwards, so slot 1, the training tab, has tag 11.
        return std::dynamic_pointer_cast<platform::Button>(tabs->tabBar()->viewWithTag(10 + slot));
    }
    // The hub is taken from the bottom of the stack, so it is found even while another screen
    // covers it. The result is null if the root is of another type.
    std::shared_ptr<QXTrainingViewController> hub() const { return std::dynamic_pointer_cast<QXTrainingViewController>(stack(1)->viewControllers().front()); }

    // Lines the hub wrote for its replies so far.
    static size_t repliesLogged()
    {
        // The hub writes such a line for failed replies too, with an error code or no server at
        // all, so waiting on this count works for those as well.
        size_t count = 0;
        for (const auto& line : platform::Log::captured())
            count += line.starts_with("======");
        return count;
    }
    // Runs the loop until the hub has handled one more reply than before.
    void waitForReply(size_t before) { ASSERT_TRUE(runUntil([&] { return repliesLogged() > before; })); }

    void openTraining()
    {
        launch();
        // Taken after the launch and before the tap, so that exactly the replies caused by opening
        // the tab are waited for. Counting after the tap could miss one that is already in.
        const size_t before = repliesLogged();
        platform::finger::tap(*slotIcon(1));
        ASSERT_TRUE(hub());
        waitForReply(before);
    }
    // Pops back to the hub, which asks again, and waits for that reply.
    void backToHub()
    {
        // Something must lie above the hub when this is called. With the hub already on top,
        // nothing would reappear, no request would go out and the wait would run into its limit.
        const size_t before = repliesLogged();
        stack(1)->popToRootViewControllerAnimated(false);
        waitForReply(before);
    }

    std::vector<std::shared_ptr<QXTraining>> cards() const
    {
        // Without a scroll view, as before the first good reply, the list is simply empty. The
        // order is that of the subviews, which follows the reply.
        std::vector<std::shared_ptr<QXTraining>> found;
        if (auto scroll = hub()->scrollView())
            for (auto& view : scroll->subviews())
                if (auto card = std::dynamic_pointer_cast<QXTraining>(view))
                    found.push_back(card);
        return found;
    }
    std::shared_ptr<QXTraining> card(int kind) const
    {
        // Returns the first card of that kind, so lists with several of one kind have to go
        // through cards() instead.
        for (auto& c : cards())
            if (c->type() == kind)
                return c;
        return nullptr;
    }
    // Scrolls the card into view, as a user would before tapping it.
    void reveal(QXTraining& c) { hub()->scrollView()->setContentOffset({0, c.frame().y()}); }
    // The card button lies under the more button, which is added last.
    void tapCard(QXTraining& c)
    {
        // Cards are direct children of the scroll view, so their y can be used as the offset as it
        // stands. Without scrolling, the lower cards would lie outside the visible part.
        reveal(c);
        platform::finger::tap(*c.bView()->subviews().rbegin()[1]);
    }
    void tapMore(QXTraining& c)
    {
        reveal(c);
        platform::finger::tap(*c.bView()->subviews().back());
    }
};

TEST_F(TrainingHubTest, TheHubIsTheTrainingTabRootWithItsSearchButton)
{
    launch();
    // The tab is tapped directly instead of through openTraining(), which would wait for the
    // reply. This way the screen can be examined while it has no scroll view yet.
    platform::finger::tap(*slotIcon(1));
    auto screen = hub();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textLabel()->text(), "训练");
    auto search = std::dynamic_pointer_cast<platform::Button>(screen->navView()->viewWithTag(10));
    ASSERT_TRUE(search);
    // The button is 44 wide, so it starts at 331 and touches the right edge of the 375 wide
    // screen.
    EXPECT_EQ(search->frame(), Rect(375 - 44, 20, 44, 44));
    EXPECT_EQ(search->currentBackgroundImage()->name(), "topnavi_search");
    EXPECT_FALSE(screen->scrollView()) << "no scroll view before the first reply";

    platform::finger::tap(*search);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXSearchViewController>(top(1)));
    stack(1)->popViewControllerAnimated(false);

    platform::finger::tap(*screen->fhBut());
    EXPECT_TRUE(tabs->isDrawerOpen());
    platform::finger::tap(*screen->fhBut());
    EXPECT_FALSE(tabs->isDrawerOpen());
}

TEST_F(TrainingHubTest, TheRequestCarriesTheTokenAsTyped)
{
    // The second token contains & and =, which separate fields in a query string. Sent without
    // escaping, it would arrive as t followed by a field of its own named k.
    for (const std::string token : {"", "t&k=1"}) {
        SCOPED_TRACE(token);
        defaults().setString("accessToken", token);
        if (!tabs)
            openTraining();
        else
            backToHub();
        // Leaves a screen above the hub, so that the next round can call backToHub() and trigger a
        // request with the new token.
        stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
        const auto requests = server().server().requests();
        // Searches from the end for the newest request to the list path. Other screens may have
        // sent requests of their own, so the very last one need not be the hub's.
        auto last = std::find_if(requests.rbegin(), requests.rend(), [](const SampleRequest& r) { return r.path == kListPath; });
        ASSERT_NE(last, requests.rend());
        EXPECT_EQ(last->method, "GET");
        EXPECT_EQ(last->queryValue("accessToken"), token);
    }
}

TEST_F(TrainingHubTest, CardsStackInReplyOrderBelowTheHeader)
{
    Json entries = everyKind();
    // An unknown kind in the middle takes no room and covers nothing.
    entries.insert(entries.begin() + 2, entry(9, {{"id", "x"}}));
    // After the insertion and this swap the kinds run 6, 2, 9, 3, 4, 5, 1. Cards sorted by kind
    // instead of by the reply would fail here.
    std::swap(entries[0], entries[6]);
    serve(successBody(entries));
    openTraining();

    auto scroll = hub()->scrollView();
    ASSERT_TRUE(scroll);
    // The list starts below the 64 high header and is 554 high, which leaves 49 free at the bottom
    // of the 667 high screen.
    EXPECT_EQ(scroll->frame(), Rect(0, 64, 375, 667 - 113));
    EXPECT_EQ(scroll->delegate().get(), static_cast<platform::ScrollViewDelegate*>(hub().get()));
    const auto shown = cards();
    // The unknown kind still gets a card, one of no height, so there are seven cards and their
    // indexes match those of the entries.
    ASSERT_EQ(shown.size(), entries.size());
    double y = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->type(), platform::intValue(entries[i]["trainingId"]));
        EXPECT_EQ(shown[i]->frame().y(), y);
        EXPECT_EQ(shown[i]->frame().width(), 375);
        EXPECT_EQ(shown[i]->delegate().get(), static_cast<QXTrainingDelegate*>(hub().get()));
        y += shown[i]->viewH();
    }
    EXPECT_EQ(y, 380 + 310 + 380 + 430 + 410 + 380);
    // The heights add up to 2290, and the content is 20 longer, at 2310. A width of 0 leaves
    // nothing to scroll sideways.
    EXPECT_EQ(scroll->contentSize(), platform::Size(0, y + 20));
    EXPECT_EQ(hub()->dataArr(), entries);
}

TEST_F(TrainingHubTest, EntryFieldsFillTheCardsByKind)
{
    serve(successBody(everyKind()));
    openTraining();
    struct Case {
        int kind;
        std::function<std::string(QXTraining&)> read;
        std::string expected;
    };
    // For kind 4 the places left are 30 - 12 = 18, and the lessons fall on 9, 11, 16 and 18 May,
    // which makes 4. The start day drops the end of the range. Kind 1 takes its maximum from
    // videoNum, whereas kind 3 takes it from peopreNum. Kind 2 has no id in the reply, so its id
    // must be empty rather than left over from elsewhere.
    const std::vector<Case> cases = {
        {1, [](QXTraining& c) { return c.kNameStr(); }, "太极拳入门"},
        {1, [](QXTraining& c) { return c.idStr(); }, "c1"},
        {1, [](QXTraining& c) { return c.numVideo(); }, "10个视频"},
        {1, [](QXTraining& c) { return c.timeStr(); }, "45分钟"},
        {1, [](QXTraining& c) { return std::to_string(c.minNum()) + "/" + std::to_string(c.maxNum()); }, "3/10"},
        {1, [](QXTraining& c) { return c.qixie(); }, ""},
        {2, [](QXTraining& c) { return c.idStr(); }, ""},
        {3, [](QXTraining& c) { return c.timeStr(); }, "60"},
        {3, [](QXTraining& c) { return c.numVideo(); }, "12个视频"},
        {3, [](QXTraining& c) { return std::to_string(c.maxNum()) + " " + std::to_string(c.jibie()); }, "268 2"},
        {4, [](QXTraining& c) { return c.dayStr(); }, "2016-05-09起"},
        {4, [](QXTraining& c) { return c.numVideo(); }, "剩余18名额"},
        // Mondays and Wednesdays from 9 to 22 May 2016.
        {4, [](QXTraining& c) { return c.keshiStr(); }, "4个课时"},
        {4, [](QXTraining& c) { return c.timeStr(); }, "09:00至10:30"},
        {4, [](QXTraining& c) { return c.timesStr(); }, "周 一、三"},
        {4, [](QXTraining& c) { return c.addresStr(); }, "望京武术馆"},
        {5, [](QXTraining& c) { return c.numVideo(); }, "还剩15个名额"},
        {5, [](QXTraining& c) { return c.dayStr() + " " + c.timesStr(); }, "2016-12-27 07:00-09:00"},
        {5, [](QXTraining& c) { return std::to_string(c.maxNum()); }, "35"},
        {6, [](QXTraining& c) { return c.timeStr(); }, "1800000000"},
        {6, [](QXTraining& c) { return c.timesStr(); }, "奖项公布：2027-01-10"},
        {6, [](QXTraining& c) { return c.idStr(); }, "e6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " expects " << c.expected);
        auto shown = card(c.kind);
        ASSERT_TRUE(shown);
        EXPECT_EQ(c.read(*shown), c.expected);
    }
    // What reaches the screen: the ring of the my-course card and the texts of the rows.
    auto rings = platform::finger::findViewsOfType<CircleProgressView>(*card(1));
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_DOUBLE_EQ(rings[0]->elapsedTime(), 0.3);
    EXPECT_TRUE(platform::finger::findViewWithText(*card(4), "剩余18名额"));
    // The raw end time is still on screen because the first tick comes a second after the card is
    // shown.
    EXPECT_TRUE(platform::finger::findViewWithText(*card(6), "1800000000"));
}

TEST_F(TrainingHubTest, OfflineStartDaysAndPlacesFollowTheSchedule)
{
    struct Case {
        Json info;
        std::string dayStr;
        std::string places;
    };
    // Places left are maxNumber minus peopreNum, and both may come as text. A missing or null
    // number counts as 0, so 5 without participants gives 5. The length is measured in characters:
    // a date plus one Chinese character is 11, although it takes 13 bytes in UTF-8, and so it must
    // stay uncut.
    const std::vector<Case> cases = {
        {{{"timeDay", "2016-11-11到2016-12-11"}, {"maxNumber", 30}, {"peopreNum", 12}}, "2016-11-11起", "剩余18名额"},
        {{{"timeDay", "2016-11-11"}, {"maxNumber", "20"}, {"peopreNum", "20"}}, "2016-11-11", "剩余0名额"},
        // Eleven characters stay as they are; from twelve on the text is cut to its first date.
        {{{"timeDay", "2016-11-11到"}, {"maxNumber", nullptr}}, "2016-11-11到", "剩余0名额"},
        {{{"timeDay", "2016-11-11到2"}, {"maxNumber", 5}}, "2016-11-11起", "剩余5名额"},
        {{{"timeDay", ""}}, "", "剩余0名额"},
    };
    Json entries = Json::array();
    for (const auto& c : cases)
        entries.push_back(entry(4, c.info));
    serve(successBody(entries));
    openTraining();
    const auto shown = cards();
    ASSERT_EQ(shown.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->dayStr(), cases[i].dayStr);
        EXPECT_EQ(shown[i]->numVideo(), cases[i].places);
    }
}

TEST_F(TrainingHubTest, EveryAppearanceAsksAgainAndRebuildsFromTheLatestReply)
{
    serveInTurn({successBody(everyKind()),
                 successBody(Json::array({entry(5, {{"id", "a9"}, {"name", "新活动"}}), entry(3, {{"id", "c9"}})}))});
    openTraining();
    ASSERT_EQ(cards().size(), 6u);
    // Held weakly, so that the test itself does not keep the old card alive and the later check
    // shows whether the hub let go of it.
    std::weak_ptr<QXTraining> oldCard = card(5);

    tapCard(*card(5));
    ASSERT_TRUE(std::dynamic_pointer_cast<QXActivityDetailsViewController>(top(1)));
    backToHub();

    const auto shown = cards();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->type(), 5);
    EXPECT_EQ(shown[0]->kNameStr(), "新活动");
    EXPECT_EQ(shown[1]->type(), 3);
    // The first card is of kind 5 and 410 high, so the second starts at 410. Positions are worked
    // out anew and not carried over from the earlier list.
    EXPECT_EQ(shown[1]->frame().y(), 410);
    EXPECT_TRUE(oldCard.expired()) << "a rebuild discards the earlier cards";

    // Coming back to the tab from another one asks again too.
    const size_t before = repliesLogged();
    // Leaving the tab and returning must cause a request without anything being pushed or popped.
    // The replies have run out by now, so the server repeats the last one.
    platform::finger::tap(*slotIcon(0));
    platform::finger::tap(*slotIcon(1));
    waitForReply(before);
}

TEST_F(TrainingHubTest, ARefreshKeepsTheScrollPositionEvenForAShorterList)
{
    // Keeps kinds 1 to 4, whose heights of 380, 310, 380 and 430 add up to 1500, hence the content
    // height of 1520 expected below.
    Json fourCards = everyKind();
    fourCards.erase(fourCards.begin() + 4, fourCards.end());
    serveInTurn({successBody(everyKind()), successBody(fourCards), successBody(Json::array({entry(1, {{"id", "c1"}})})),
                 successBody(Json::array())});
    openTraining();
    hub()->scrollView()->setContentOffset({0, 600});
    stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    backToHub();
    // With 1520 of content in a view 554 high, the furthest offset is 966, so 600 is still valid
    // and must survive the rebuild.
    EXPECT_EQ(hub()->scrollView()->contentOffset(), platform::Point(0, 600));
    EXPECT_EQ(hub()->scrollView()->contentSize(), platform::Size(0, 1520));

    // One card no longer reaches down there: the hub shows it instead of empty space.
    stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    backToHub();
    // A single card gives 400 of content, less than the 554 visible, so the one offset that leaves
    // no gap is 0.
    EXPECT_EQ(hub()->scrollView()->contentOffset(), platform::Point(0, 0));
    EXPECT_EQ(hub()->scrollView()->contentSize(), platform::Size(0, 400));

    // An empty list clears every card.
    stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    backToHub();
    EXPECT_TRUE(cards().empty());
    // An empty list is a good reply, unlike a failed one, and so it does clear the cards. What
    // remains is the margin of 20, and the scroll view stays in place.
    EXPECT_EQ(hub()->scrollView()->contentSize(), platform::Size(0, 20));
    EXPECT_EQ(hub()->scrollView()->superview(), hub()->view());
}

TEST_F(TrainingHubTest, CardTapsOpenTheItemWithItsId)
{
    serve(successBody(everyKind()));
    openTraining();
    struct Case {
        int kind;
        std::function<std::string(const std::shared_ptr<platform::ViewController>&)> idOf;
        std::string id;
    };
    // On a wrong screen the helper returns a text instead of reading through a null pointer, and
    // the failed comparison then shows what went wrong.
    auto courseId = [](const auto& s) {
        auto d = std::dynamic_pointer_cast<QXCourseDetailsViewController>(s);
        return d ? d->courseId() : "<not course details>";
    };
    auto offlineId = [](const auto& s) {
        auto d = std::dynamic_pointer_cast<QXOfflineDetailsViewController>(s);
        return d ? d->courseId() : "<not offline details>";
    };
    const std::vector<Case> cases = {
        {1, courseId, "c1"},
        {2, [](const auto& s) { return std::dynamic_pointer_cast<QXPrivateCustomViewController>(s) ? "" : "<not private custom>"; }, ""},
        {3, courseId, "c3"},
        {4, offlineId, "o4"},
        {5, [](const auto& s) {
             auto d = std::dynamic_pointer_cast<QXActivityDetailsViewController>(s);
             return d ? d->activityId() : "<not activity details>";
         }, "a5"},
        {6, [](const auto& s) {
             auto d = std::dynamic_pointer_cast<QXEventDetailsViewController>(s);
             return d ? d->eventId() : "<not event details>";
         }, "e6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The card is looked up again in each round, because backToHub() at the end of the
        // previous one has replaced all the cards.
        auto shown = card(c.kind);
        ASSERT_TRUE(shown);
        tapCard(*shown);
        // Two controllers mean the hub and one new screen, so a tap that opened the details twice
        // would be noticed.
        ASSERT_EQ(stack(1)->viewControllers().size(), 2u);
        EXPECT_EQ(c.idOf(top(1)), c.id);
        backToHub();
    }
}

TEST_F(TrainingHubTest, MoreButtonsOpenTheListOfTheirKind)
{
    serve(successBody(everyKind()));
    openTraining();
    using Check = std::function<bool(const std::shared_ptr<platform::ViewController>&)>;
    // Kinds 3 and 4 open the same screen class and differ in its leibie, so the type alone would
    // not tell them apart. The number is captured by value because the parameter is gone by the
    // time the check runs.
    auto popular = [](int leibie) -> Check {
        return [leibie](const auto& s) {
            auto list = std::dynamic_pointer_cast<QXMostPopCoursesViewController>(s);
            return list && list->leibie() == leibie;
        };
    };
    // The explicit bool is needed because a shared pointer does not convert to bool by itself in a
    // return. Kind 2 leads to the same screen from here as from a tap on the card.
    const std::vector<std::pair<int, Check>> cases = {
        {1, [](const auto& s) { return bool(std::dynamic_pointer_cast<QXMyTopicViewController>(s)); }},
        {2, [](const auto& s) { return bool(std::dynamic_pointer_cast<QXPrivateCustomViewController>(s)); }},
        {3, popular(1)},
        {4, popular(2)},
        {5, [](const auto& s) { return bool(std::dynamic_pointer_cast<QXPopularActivitiesViewController>(s)); }},
        {6, [](const auto& s) { return bool(std::dynamic_pointer_cast<QXPopularEventsViewController>(s)); }},
    };
    for (const auto& [kind, opened] : cases) {
        SCOPED_TRACE(kind);
        auto shown = card(kind);
        ASSERT_TRUE(shown);
        tapMore(*shown);
        ASSERT_EQ(stack(1)->viewControllers().size(), 2u);
        EXPECT_TRUE(opened(top(1)));
        backToHub();
    }
}

TEST_F(TrainingHubTest, EachMyCourseCardOpensTheDetailsOfItsOwnKind)
{
    // Whichever comes last, each card decides from its own "videoNum".
    for (bool videoFirst : {true, false}) {
        SCOPED_TRACE(videoFirst);
        // Both entries are of kind 1 and differ in videoNum: with 3 videos the card opens the
        // video course, with 0 the offline one. Using both orders shows that the last entry does
        // not decide for the whole list.
        Json video = entry(1, {{"id", "v1"}, {"videoNum", 3}});
        Json offline = entry(1, {{"id", "f1"}, {"videoNum", 0}});
        serve(successBody(videoFirst ? Json::array({video, offline}) : Json::array({offline, video})));
        if (!tabs)
            openTraining();
        else
            backToHub();
        ASSERT_EQ(cards().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            // Fetched again in each pass, since returning to the hub has rebuilt the list and
            // earlier pointers refer to discarded cards.
            auto shown = cards()[i];
            tapCard(*shown);
            if (shown->idStr() == "v1")
                EXPECT_TRUE(std::dynamic_pointer_cast<QXCourseDetailsViewController>(top(1)));
            else
                EXPECT_TRUE(std::dynamic_pointer_cast<QXOfflineDetailsViewController>(top(1)));
            backToHub();
        }
        // Puts a screen above the hub so that the next pass can return to it and load the list in
        // the other order.
        stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    }
}

TEST_F(TrainingHubTest, AFailedRequestKeepsTheCardsOnScreen)
{
    struct Case {
        std::string name;
        std::function<void(SampleServerHarness&)> fail;
    };
    // The error reply carries an empty data array, which must not be mistaken for an empty list
    // that clears the cards. The second case is not JSON at all. Stopping the server has to come
    // last, as no later case could be served.
    const std::vector<Case> cases = {
        {"error code", [](SampleServerHarness& s) {
             s.server().setReply("GET", kListPath, SampleReply::json(Json{{"errcode", 1}, {"message", "失败"}, {"data", Json::array()}}));
         }},
        {"html page", [](SampleServerHarness& s) {
             s.server().setReply("GET", kListPath, SampleReply::text("<html>502</html>", 502, "text/html"));
         }},
        {"no server", [](SampleServerHarness& s) { s.server().stop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores a good reply before each case, so every failure starts from a hub that has just
        // been filled.
        serve(successBody(everyKind()));
        if (!tabs)
            openTraining();
        else
            backToHub();
        auto scroll = hub()->scrollView();
        ASSERT_TRUE(scroll);
        const auto before = cards();

        c.fail(server());
        stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
        backToHub();
        EXPECT_EQ(hub()->scrollView(), scroll);
        // This compares pointers, so the very same cards must still be there. Rebuilding equal
        // ones from the stored data would not pass.
        EXPECT_EQ(cards(), before);
        EXPECT_EQ(hub()->dataArr(), everyKind());
        EXPECT_EQ(top(1), hub()) << "no alert, no other screen";
        if (c.name == "no server")
            break;
        stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    }
}

TEST_F(TrainingHubTest, TheReplyIsLoggedMaskedAndCutToAReadableLength)
{
    Json entries = Json::array();
    for (int i = 0; i < 600; ++i)
        entries.push_back(entry(3, {{"id", "c" + std::to_string(i)}, {"name", "咏春小念头"}, {"accessToken", "秘密"}}));
    serve(successBody(entries));
    openTraining();
    // All 600 entries must reach the hub. Cutting and masking apply to the log line and leave the
    // data itself alone.
    EXPECT_EQ(hub()->dataArr().size(), 600u);
    std::string logged;
    // Each match overwrites the one before, so the newest reply line is the one examined.
    for (const auto& line : platform::Log::captured())
        if (line.starts_with("======"))
            logged = line;
    EXPECT_TRUE(logged.starts_with(R"(======{"errcode":0,"message":"成功","data":[{"trainingId":3,"info":{"id":"c0","name":"咏春小念头","accessToken":"***"}})"))
        << logged.substr(0, 200);
    // The 6 stands for the equals signs at the front, and up to 3 more bytes are allowed beyond
    // the text limit.
    EXPECT_LE(logged.size(), 6 + QXServer::kLogTextLength + 3);
    // The masked value sits inside the info of each entry, so masking has to reach nested objects.
    // This looks through every captured line, not just the reply's.
    EXPECT_FALSE(platform::Log::capturedContains("秘密"));
}

TEST_F(TrainingHubTest, AFirstFailureShowsNoCards)
{
    server().server().setReply("GET", kListPath, SampleReply::json(Json{{"errcode", 2}, {"message", "请登录"}}));
    openTraining();
    // The scroll view is created with the first good reply. Code that uses the hub must therefore
    // expect null here, even after a reply has been handled.
    EXPECT_FALSE(hub()->scrollView());
    EXPECT_TRUE(hub()->dataArr().empty());
    EXPECT_TRUE(platform::Log::capturedContains("======{\"errcode\":2,\"message\":\"请登录\"}"));
}

TEST_F(TrainingHubTest, TheSwipeBackNeverStartsInTheTrainingStack)
{
    serve(successBody(everyKind()));
    openTraining();
    tapCard(*card(3));
    auto details = top(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<QXCourseDetailsViewController>(details));
    // There is a screen to go back to at this point, so the refusal comes from the training stack
    // itself and not from a lack of anything to pop.
    EXPECT_FALSE(stack(1)->interactivePopGestureRecognizer()->recognize());
    EXPECT_EQ(top(1), details);
}

TEST_F(TrainingHubTest, EventCountDownsStopWithTheirCards)
{
    const long long now = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    // The end is 3 days, 2 hours and 5 minutes away. After one second 299 seconds remain beyond
    // the full hours, which is why 4 minutes are expected below.
    Json event = entry(6, {{"id", "e1"}, {"time", std::to_string(now + 3 * 86400 + 7200 + 300)}});
    serveInTurn({successBody(Json::array({event})), successBody(Json::array())});
    openTraining();
    auto shown = card(6);
    ASSERT_TRUE(shown);
    std::shared_ptr<platform::Timer> timer = shown->timer();
    ASSERT_TRUE(timer);
    advance(1);
    EXPECT_TRUE(platform::finger::findViewWithText(*shown, "结束倒计时：3天2时4分"));
    std::weak_ptr<QXTraining> weakCard = shown;
    // The test's own reference has to go first, or the card would outlive the rebuild and the
    // check on weakCard could not succeed.
    shown.reset();

    stack(1)->pushViewController(std::make_shared<QXMyTopicViewController>(), false);
    backToHub();
    EXPECT_TRUE(weakCard.expired());
    // The test still holds the timer, so it exists but must no longer be valid. Its invalidation
    // has to come from the card's end, not from losing its last owner.
    EXPECT_FALSE(timer->isValid());
}

// The hub on a stack of its own, as when it is not part of the running app.
class TrainingHubAloneTest : public AppTest {};

// Here the hub is the one that goes away, not just its cards. For everything to be released,
// neither the cards, the running timer nor the finished request may hold on to the hub.
TEST_F(TrainingHubAloneTest, AHubThatGoesAwayTakesItsCardsAndTimersWithIt)
{
    const long long now = static_cast<long long>(std::floor(platform::RunLoop::main().now()));
    server().server().setReply("GET", kListPath,
                               SampleReply::json(successBody(Json::array({entry(6, {{"id", "e1"}, {"time", std::to_string(now + 600)}})}))));
    std::weak_ptr<QXTrainingViewController> weakHub;
    std::weak_ptr<QXTraining> weakCard;
    std::shared_ptr<platform::Timer> timer;
    {
        auto screen = std::make_shared<QXTrainingViewController>();
        auto navigation = platform::NavigationController::initWithRootViewController(screen);
        navigation->view();
        // The request is started by a direct call, as there is no launched app with tabs to open
        // the hub from.
        screen->downData();
        // This fixture captures no log, so the wait is for the scroll view, which appears with the
        // first good reply.
        ASSERT_TRUE(runUntil([&] { return screen->scrollView() != nullptr; }));
        auto cards = platform::finger::findViewsOfType<QXTraining>(*screen->scrollView());
        ASSERT_EQ(cards.size(), 1u);
        timer = cards[0]->timer();
        weakCard = cards[0];
        // All strong references to the hub, its stack and its card are local to this block and end
        // with it. Just the timer is held beyond it.
        weakHub = screen;
    }
    EXPECT_TRUE(weakHub.expired());
    EXPECT_TRUE(weakCard.expired());
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isValid());
    // Runs past two intervals of one second, so a tick that still tried to reach the destroyed
    // card would come to light.
    advance(2);
}

} // namespace
