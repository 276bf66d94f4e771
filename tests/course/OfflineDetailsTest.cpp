/*
 * These tests drive the details page of an offline course against a local sample server and read
 * back what the page shows. A test either opens a sample course or has serveDetails answer with
 * offlineCourse(), whose fields it changes for the case at hand; open() then builds the page and
 * the checks look views up by text, tag or type. The reply has to be set before open(). Cases that
 * run in a loop share one fixture, so they call close() to return to the root before the next page
 * opens. The last test goes through the whole app instead, from the training tab through login to
 * a joined course.
 */
#include "tests/course/DetailsScreenTest.h"

#include "account/QXLoginViewController.h"
#include "app/QXDriver.h"
#include "app/QXLogViewController.h"
#include "chat/ChatViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXAddressNameViewController.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleTraining.h"
#include "tools/sampleserver/SampleWallet.h"

using platform::Json;

namespace {

constexpr const char* kOfflineDetails = "/wapi/details/detOfflineCourse";
using Screen = QXOfflineDetailsViewController;

// A course as the server describes it, for the cases that shape the page themselves: four lessons
// (2, 4, 9 and 11 May 2016).
Json offlineCourse(Json changes = Json::object())
{
    // These defaults describe a charged course that the user has not joined, with no reviews and
    // no labels, so a test only names the fields it is about. coachUserType and userType are
    // separate fields, which lets a test give them different values.
    Json data{{"id", "7"}, {"name", "少年散打班"}, {"isCharge", true}, {"price", 30}, {"timeDay", "2016-05-02到2016-05-15"},
              {"week", "一、三"}, {"time", "19:00至20:30"}, {"address", "北京市朝阳区"}, {"level", 2}, {"peopreNum", 8},
              {"longTime", "90分钟"}, {"comClassNum", 0}, {"participants", 12}, {"isbaoming", false},
              {"coachId", "10002"}, {"coachUserType", 1}, {"userType", 1}, {"coachName", "李教练"},
              {"coachHeadUrl", "http://127.0.0.1:9/head.png"}, {"coachContent", "二十年教龄"}, {"coachAddress", "广州"},
              {"coachgreatRate", 96}, {"coachpeopreNum", 8}, {"coachLabel", Json::array()}, {"courseContent", "从步法练起"},
              {"courseLabel", Json::array()}, {"commentsNum", 0}, {"comments", Json::array()}};
    // The changes replace whole values key by key. A null therefore stays in the reply as null
    // instead of removing its field, and the cases with nullptr depend on that.
    data.update(changes);
    return data;
}

Json review(const std::string& name)
{
    return Json{{"userHeadUrl", ""}, {"userName", name}, {"userType", 0}, {"time", 1700000000}, {"content", "好"}};
}

class OfflineDetailsTest : public DetailsScreenTest<Screen> {
protected:
    // The base class gets the path whose requests are served and examined, and the installer for
    // the sample courses, among them the 2045 used below.
    OfflineDetailsTest() : DetailsScreenTest(kOfflineDetails, sampleserver::installSampleOfflineCourses) {}

    // Leaves the page without an animation and lets three seconds pass, so that the next case in
    // the same test starts from the root.
    void close()
    {
        stack(0)->popToRootViewControllerAnimated(false);
        advance(3);
    }
    // The cast is to a reference, so a text that belongs to some other kind of view throws and
    // fails the test instead of giving a null to check.
    platform::Label& label(const std::string& text) { return dynamic_cast<platform::Label&>(find(text)); }
};

// ---- the page

TEST_F(OfflineDetailsTest, TheSampleCourseShowsItsFactsLessonsCardAndReviews)
{
    open("2045");
    EXPECT_EQ(screen->textLabel()->text(), "少儿长拳周末班");
    EXPECT_FALSE(screen->isJiaru());
    for (const char* shown : {"20元", "总共9节课", "北京市朝阳区望京西路武术馆三层", "2026-12-19起", "09:00至10:30", "初级",
                              "还剩18个名额", "90分钟", "9个课时", "参与人数", "12", "第1课时", "第9课时", "李教练", "96%",
                              "128人投票", "教练简介", "课程简介", "比赛指导", "小班教学", "学员评论", "2条", "豆豆妈妈",
                              "陈师傅", "咨询教练", "加入课程"})
        find(shown);
    // One lesson falls on each Saturday and Sunday from 19 December to 16 January: 19, 20, 26 and
    // 27 December, then 2, 3, 9, 10 and 16 January, which makes nine. They are listed by date
    // across the turn of the year, not grouped by weekday.
    EXPECT_EQ(screen->lessons().size(), 9u);
    EXPECT_EQ(screen->lessons().front(), "2026年12月19日 星期六\n09:00至10:30  共90分钟");
    EXPECT_EQ(screen->lessons().back(), "2027年01月16日 星期六\n09:00至10:30  共90分钟");
    find("2027年01月03日 星期天\n09:00至10:30  共90分钟");
    shot("offline-details");
    ASSERT_TRUE(platform::finger::scroll(*screen->scrollView(), {0, 600}));
    shot("offline-details-lessons");
    // 554 is the height of the scroll view, 667 - 64 - 49, so this offset brings the last part of
    // the content to the bottom edge.
    ASSERT_TRUE(platform::finger::scroll(*screen->scrollView(), {0, screen->scrollView()->contentSize().height - 554}));
    shot("offline-details-end");
    EXPECT_EQ(label("第1课时").textColor(), QXData::readStr("555555"));
    EXPECT_EQ(screen->scrollView()->frame(), platform::Rect(0, 64, 375, 667 - 64 - 49));
    // The whole query is compared, so the order of its parameters matters as well as their values.
    EXPECT_EQ(sentTo(kOfflineDetails).at(0).query, "accessToken=" + personToken + "&courseId=2045");
}

TEST_F(OfflineDetailsTest, LongNamesAreCutInTheTitleNeverInsideACharacter)
{
    // Twelve characters fit and stay whole; thirteen are cut to the first ten and three dots. The
    // emoji takes two UTF-16 units, the tenth and eleventh, so a cut after ten units would split
    // it. The expected title drops it altogether and keeps nine characters.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"一二三四五六七八九十壹贰", "一二三四五六七八九十壹贰"},
        {"一二三四五六七八九十壹贰叁", "一二三四五六七八九十..."},
        {"一二三四五六七八九😀十壹贰", "一二三四五六七八九..."},
        {"", ""},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(Screen::titleFor(name), title) << name;
    // Only the title bar shortens the name. The page itself still shows it in full, which the
    // find() at the end checks.
    serveDetails(offlineCourse({{"name", "一二三四五六七八九十壹贰叁"}}));
    open("7");
    EXPECT_EQ(screen->textLabel()->text(), "一二三四五六七八九十...");
    find("一二三四五六七八九十壹贰叁");
}

TEST_F(OfflineDetailsTest, FactsReadAsTheServerSendsThem)
{
    struct Case {
        Json changes;
        std::vector<std::string> shown;
    };
    // A period without 到 is shown as it came and yields no lessons, while one with it shows its
    // start and 起. A level outside 1 to 3, or null, reads as the lowest, and a level sent as text
    // counts like a number. isCharge false wins over a price of 30. A price keeps the form it was
    // sent in, so "12.50" keeps its zero. A null leaves a gap in its sentence, and a list field
    // holding something else must still let the page open.
    const std::vector<Case> cases{
        {{{"timeDay", "2016-05-011"}}, {"2016-05-011", "总共0节课", "0个课时"}},
        {{{"timeDay", "2016-05-01到2016-06-30"}}, {"2016-05-01起"}},
        {{{"level", 0}}, {"初级"}},
        {{{"level", nullptr}}, {"初级"}},
        {{{"level", 7}}, {"初级"}},
        {{{"level", "3"}}, {"高级"}},
        {{{"isCharge", false}, {"price", 30}}, {"免费"}},
        {{{"price", "12.50"}}, {"12.50元"}},
        {{{"price", 12.5}, {"coachgreatRate", "92.5"}}, {"12.5元", "92.5%"}},
        {{{"peopreNum", nullptr}, {"participants", nullptr}}, {"还剩个名额"}},
        {{{"timeDay", "明天到后天"}}, {"总共0节课"}},
        {{{"comments", "no list"}, {"coachLabel", Json::object()}, {"courseLabel", 5}}, {"学员评论"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes.dump());
        serveDetails(offlineCourse(c.changes));
        open("7");
        for (const auto& text : c.shown)
            find(text);
        close();
    }
    // The picture follows the same rule as the level's text: 0 and 7 fall back to the basic one.
    // Pictures carry no text to find, so the image views are searched by image name, passing over
    // those without an image.
    for (const auto& [level, picture] : std::vector<std::pair<Json, std::string>>{{0, "basic_level"}, {7, "basic_level"}, {2, "mid_level"}}) {
        serveDetails(offlineCourse({{"level", level}}));
        open("7");
        bool found = false;
        for (auto& image : platform::finger::findViewsOfType<platform::ImageView>(*screen->scrollView()))
            found = found || (image->image() && image->image()->name() == picture);
        EXPECT_TRUE(found) << picture;
        close();
    }
}

// The card starts 5 below the lessons, the reviews 10 below the card, and the page ends 30 below them.
TEST_F(OfflineDetailsTest, ThePageGrowsWithItsLessonsReviewsAndLabels)
{
    struct Case {
        const char* week;
        size_t lessons;
        size_t reviews;
        Json labels;
        double gap; // from the coach's introduction to 课程简介
    };
    // The gap is 20 plus 30 for each started row of four labels: none gives 20, four give 50 and
    // five give 80. The week with all seven days has a lesson on each of the 14 days from 2 to 15
    // May, and an empty week has none.
    const std::vector<Case> cases{
        {"一、三", 4, 0, Json::array(), 20},
        {"", 0, 1, Json::array({"a", "b", "c", "d"}), 50},
        {"一、二、三、四、五、六、天", 14, 3, Json::array({"a", "b", "c", "d", "e"}), 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        Json comments = Json::array();
        for (size_t i = 0; i < c.reviews; ++i)
            comments.push_back(review("学员" + std::to_string(i)));
        serveDetails(offlineCourse({{"week", c.week}, {"comments", comments}, {"coachLabel", c.labels}}));
        open("7");
        EXPECT_EQ(screen->lessons().size(), c.lessons);
        const auto card = find("教练简介").superview()->frame();
        // Each lesson takes 50, so the card starts at 545 with four lessons, at 345 with none and
        // at 1045 with fourteen.
        EXPECT_DOUBLE_EQ(card.y(), 345 + 50.0 * c.lessons);
        const auto introduction = platform::finger::findViewsWithText(*screen->view(), "二十年教龄").back()->frame();
        EXPECT_DOUBLE_EQ(introduction.height(), Screen::labelH("二十年教龄"));
        EXPECT_DOUBLE_EQ(find("课程简介").frame().y() - introduction.maxY(), c.gap);
        const auto reviews = find("学员评论").superview()->frame();
        EXPECT_DOUBLE_EQ(reviews.y(), card.maxY() + 10);
        // A heading of 40 and 110 for each review: 40, 150 and 370 in the three cases.
        EXPECT_DOUBLE_EQ(reviews.height(), 40 + 110.0 * c.reviews);
        EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, reviews.maxY() + 30);
        close();
    }
}

TEST_F(OfflineDetailsTest, AJoinedUserSeesTheirProgressTealLessonsAndOnlyTheAskButton)
{
    struct Case {
        Json changes;
        std::string figure;
        double ring;
    };
    // The ring shows finished lessons divided by the lessons listed, so 1 of 4 gives 0.25. Without
    // lessons the figure still reads 3/0, but the ring has to stay at 0 because there is nothing
    // to divide by.
    const std::vector<Case> cases{
        {{{"comClassNum", 1}}, "1/4", 0.25},
        {{{"comClassNum", 0}}, "0/4", 0},
        {{{"comClassNum", 3}, {"week", ""}}, "3/0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        Json changes = c.changes;
        changes["isbaoming"] = true;
        serveDetails(offlineCourse(changes));
        open("7");
        EXPECT_TRUE(screen->isJiaru());
        find("完成度");
        // The figure is one label in two colours: the finished count in red, then the slash and
        // the total in grey.
        const auto runs = label(c.figure).attributedText().runs;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].color, platform::Color::redColor());
        EXPECT_EQ(runs[1].color, QXData::readStr("777777"));
        EXPECT_EQ(runs[1].text.front(), '/');
        auto ring = platform::finger::findViewsOfType<CircleProgressView>(*screen->scrollView());
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_DOUBLE_EQ(ring[0]->elapsedTime(), c.ring);
        // The case with an empty week has no first lesson whose colour could be looked up.
        if (!screen->lessons().empty()) {
            EXPECT_EQ(label("第1课时").textColor(), QXData::readStr("24C3BE"));
        }
        EXPECT_FALSE(bar()->viewWithTag(Screen::kJoinTag));
        // With the join button gone, the ask button takes the full width of the bar. The unjoined
        // page at the end of this test shares the bar equally between the two.
        EXPECT_EQ(bar()->viewWithTag(Screen::kChatTag)->frame().width(), 375);
        EXPECT_EQ(reviewButtons().size(), 2u);
        close();
    }
    serveDetails(offlineCourse());
    open("7");
    EXPECT_EQ(reviewButtons().size(), 1u) << "only the more button";
    EXPECT_TRUE(bar()->viewWithTag(Screen::kJoinTag));
    EXPECT_EQ(bar()->viewWithTag(Screen::kChatTag)->frame().width(), 375.0 / 2);
}

// ---- what the page opens

TEST_F(OfflineDetailsTest, TheMapShowsTheClassPlaceWhenThereIsOne)
{
    // Without an address the tap only brings up a message, and the details page has to stay on
    // top.
    serveDetails(offlineCourse({{"address", ""}}));
    open("7");
    platform::finger::tap(*screen->scrollView()->viewWithTag(Screen::kMapTag));
    EXPECT_EQ(platform::Toast::visibleText(), "很奇怪，我们这边并不知道上课地址！");
    EXPECT_EQ(top(0), screen);
    close();

    serveDetails(offlineCourse());
    open("7");
    platform::finger::tap(*screen->scrollView()->viewWithTag(Screen::kMapTag));
    auto map = std::dynamic_pointer_cast<QXAddressNameViewController>(top(0));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->addressName(), "北京市朝阳区");
    EXPECT_EQ(map->titStr(), "上课位置");
}

// The chat's partner is the publisher, with the user type the chat is given for them.
TEST_F(OfflineDetailsTest, TheChatTakesThePublishersOwnUserType)
{
    // The course's own userType stays 1, so the 2 expected below can only come from coachUserType.
    serveDetails(offlineCourse({{"coachUserType", 2}, {"coachName", "精武武馆"}}));
    open("7");
    tapBar(Screen::kChatTag);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(top(0));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "10002");
    EXPECT_EQ(chat->titStr(), "精武武馆");
    EXPECT_EQ(chat->headUrl(), "http://127.0.0.1:9/head.png");
    EXPECT_EQ(chat->type(), 2);
    EXPECT_EQ(chat->userId(), "10002");
}

TEST_F(OfflineDetailsTest, ShareSendsTheAppReviewsOpenTheirScreens)
{
    // A joined course has both review buttons on its page, which the last check needs. The share
    // sheet is about the app, so its texts do not mention the course.
    serveDetails(offlineCourse({{"isbaoming", true}}));
    open("7");
    platform::finger::tap(*screen->navView()->viewWithTag(Screen::kShareTag));
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "Vellin者");
    EXPECT_EQ(sheet->contentStr(), "精选课程，满足你的学习兴趣。");
    EXPECT_EQ(sheet->urlStr(), server().baseUrl() + "/wapi/shareData/downApplication");
    sheet->cancel();

    expectReviewButtonsOpen("7");
}

// ---- joining

// The join as a person walks it in qxapp, from the training tab: each command once the replies
// to the one before are in, "wait" letting a second pass.
TEST_F(OfflineDetailsTest, TheTrainingTabWalkJoinsTheWeekendClass)
{
    sampleserver::installSampleTraining(server().server());
    // Logged out on purpose: the first tap on the join button has to lead to the login screen.
    logOut();
    auto driver = std::make_shared<QXDriver>();
    auto walk = [&](std::initializer_list<const char*> commands) {
        // Each command is copied into a std::string, so the comparison with "wait 1" is by content
        // and not by pointer. An answer containing "nothing" counts as a failed command.
        for (const std::string command : commands) {
            if (command == "wait 1")
                advance(1);
            else
                EXPECT_EQ(driver->run(command).find("nothing"), std::string::npos) << command;
            settle();
        }
    };
    walk({"tap #11", "wait 1", "scroll 1100", "tap 少儿长拳周末班", "wait 1", "scroll 600", "tap 加入课程"});
    ASSERT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(1)));
    walk({"tap 输入手机号码", "type 13800000001", "tap 输入密码", "type person123", "tap 登录", "wait 1"});
    // This page was reached by taps and not through open(), so the fixture's pointer is set here.
    // The offset checked next shows that the page is still scrolled down after the login.
    screen = std::dynamic_pointer_cast<Screen>(top(1));
    ASSERT_TRUE(screen);
    EXPECT_GT(screen->scrollView()->contentOffset().y, 0);
    walk({"tap 加入课程", "type 12345", "type 12345", "type 12345", "wait 1"});
    EXPECT_TRUE(screen->isJiaru());
    EXPECT_FALSE(platform::finger::findViewWithText(*screen->view(), "加入课程"));
    EXPECT_TRUE(platform::finger::findViewWithText(*screen->view(), "咨询教练"));
    shot("offline-details-joined");
    // The balance is read from the sample server, so the test covers what the join cost and not
    // only what the page shows.
    EXPECT_EQ(sampleserver::sampleCoinCents("10001"), 8000);
}

} // namespace
