/*
 * Drives the activity details page against a sample server and checks what it shows and what it
 * opens. Tests either open a sample activity by its id or call show, which replaces the server's
 * details answer with a shaped one before opening the page. Cases in a loop share one fixture, so
 * each closes its page before the next one opens. The last test walks through the app by driver
 * commands instead and checks that joining changes the page, the coin balance and the joined list.
 */
#include "tests/course/DetailsScreenTest.h"

#include "account/QXLoginViewController.h"
#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXEventDetailsViewController.h"
#include "app/QXDriver.h"
#include "chat/ChatViewController.h"
#include "common/CircleProgressView.h"
#include "common/QXAddressNameViewController.h"
#include "common/QXData.h"
#include "common/QXShare.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleEvents.h"
#include "tools/sampleserver/SampleFilters.h"
#include "tools/sampleserver/SampleTraining.h"

using platform::Json;

namespace {

constexpr const char* kActivityDetails = "/wapi/details/activityDetails";
using Details = QXActivityDetailsViewController;

// An activity as the server describes it, for the cases that shape the page themselves.
Json activity(Json info = Json::object(), Json user = Json::object())
{
    Json data{{"info",
               {{"id", "77"}, {"userId", "10003"}, {"name", "晨练八段锦"}, {"imgUrl", ""}, {"isJoin", false}, {"isCharge", true},
                {"price", 15}, {"address", "奥森公园"}, {"day", "2026-12-27"}, {"time", "07:00-09:00"}, {"peopleNum", 50},
                {"peopledNum", 35}, {"content", "冬日晨练"}, {"tags", Json::array()}}},
              {"userInfo",
               {{"headUrl", ""}, {"nickname", "精武"}, {"name", "精武武馆"}, {"userType", 2}, {"sign", "二十年武馆"},
                {"address", "上海虹口"}, {"greatRate", 98}, {"peopreNum", 256}, {"labels", Json::array()}}}};
    // Only the keys passed in are replaced, so a case names just what it is about. The defaults
    // leave 50 - 35 = 15 places.
    data["info"].update(info);
    data["userInfo"].update(user);
    return data;
}

class ActivityDetailsTest : public DetailsScreenTest<Details> {
protected:
    ActivityDetailsTest()
        : DetailsScreenTest(kActivityDetails, [](sampleserver::SampleServer& server) {
              // Both sets are needed, since the long walk at the end goes on from activities to
              // the events.
              sampleserver::installSampleActivities(server);
              sampleserver::installSampleEvents(server);
          })
    {
    }

    void close()
    {
        // Back to the root without animation, so that the next case of a loop starts from the same
        // stack.
        stack(0)->popToRootViewControllerAnimated(false);
        advance(3);
    }
    // The cast to a reference throws when the view found is not a label, so a wrong match fails
    // the test instead of passing unnoticed.
    platform::Label& label(const std::string& text) { return dynamic_cast<platform::Label&>(find(text)); }
    void show(const Json& data)
    {
        // The answer has to be in place before the page opens and asks for it.
        serveDetails(data);
        open("77");
    }
};

// ---- the page

TEST_F(ActivityDetailsTest, TheVenuesMorningPracticeShowsItsFactsCardAndTags)
{
    open("3007");
    EXPECT_EQ(screen->textLabel()->text(), "奥森公园晨练八段锦");
    for (const char* shown : {"15元", "北京市朝阳区奥林匹克森林公园南门", "2026-12-27", "07:00-09:00", "还剩15个名额", "35",
                              "参与人数", "精武武馆", "上海市虹口区四川北路精武大厦", "98%", "256人投票", "企业简介", "活动简介",
                              "太极拳", "初学者", "咨询活动主办方", "参加活动"})
        find(shown);
    EXPECT_EQ(label("15元").frame(), platform::Rect(20, 170, 80, 20));
    // The page leaves 64 points above the scroll view and 49 below it, 113 together, on the
    // 667-point screen.
    EXPECT_EQ(screen->scrollView()->frame(), platform::Rect(0, 64, 375, 667 - 113));
    // Compares the whole query, so the order of the parameters counts as well.
    EXPECT_EQ(sentTo(kActivityDetails).at(0).query, "accessToken=" + personToken + "&activityId=3007");
    auto ring = platform::finger::findViewsOfType<CircleProgressView>(*screen->scrollView());
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0]->elapsedTime(), 0);
    shot("activity-details");
    // 554 is the visible height, 667 - 113, so this offset shows the very end of the content.
    ASSERT_TRUE(platform::finger::scroll(*screen->scrollView(), {0, screen->scrollView()->contentSize().height - 554}));
    shot("activity-details-end");
}

TEST_F(ActivityDetailsTest, NamesOverElevenUnitsAreCutInTheTitle)
{
    // Eleven characters stay whole; with twelve the title keeps the first ten and adds three dots.
    // Each Chinese character counts as one, however many bytes it takes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"一二三四五六七八九十壹", "一二三四五六七八九十壹"},
        {"一二三四五六七八九十壹贰", "一二三四五六七八九十..."},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        // Checks the rule by itself first, then the title that the opened page really shows.
        EXPECT_EQ(Details::titleFor(name), title);
        show(activity({{"name", name}}));
        EXPECT_EQ(screen->textLabel()->text(), title);
        close();
    }
}

TEST_F(ActivityDetailsTest, PricePlacesAndCountsReadAsTheServerSendsThem)
{
    struct Case {
        Json info;
        std::string tag;
        double tagWidth;
        std::string places;
    };
    // A free activity ignores its price and gets the narrower tag, while a price of 0 still reads
    // "0元". A price sent as text keeps its digits, "12.50". Places are the plain difference, so 20
    // - 22 shows -2, and a count sent as text is read as a number while null counts as 0: 30 - 0 =
    // 30.
    const std::vector<Case> cases{
        {{{"isCharge", false}, {"price", 15}}, "免费", 40, "还剩15个名额"},
        {{{"price", "12.50"}}, "12.50元", 80, "还剩15个名额"},
        {{{"price", 0}}, "0元", 80, "还剩15个名额"},
        {{{"peopleNum", 20}, {"peopledNum", 22}}, "15元", 80, "还剩-2个名额"},
        {{{"peopleNum", "30"}, {"peopledNum", nullptr}}, "15元", 80, "还剩30个名额"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.dump());
        show(activity(c.info));
        EXPECT_DOUBLE_EQ(label(c.tag).frame().width(), c.tagWidth);
        find(c.places);
        close();
    }
}

// The organiser's introduction starts at 85; its labels 10 below it, four a row 30 apart; then
// "活动简介" 10 below the last row (20 below the introduction without labels).
TEST_F(ActivityDetailsTest, TheCardGrowsWithTheIntroductionAndLabels)
{
    struct Case {
        std::string sign;
        Json labels;
        size_t chipRows;
    };
    // Five labels need two rows at four a row. A value that is not a list shows no labels, just as
    // an empty list does.
    const std::vector<Case> cases{
        {"二十年武馆", Json::array(), 0},
        {"二十年武馆", Json::array({"a", "b", "c", "d", "e"}), 2},
        {"", Json::array({"a"}), 1},
        {"二十年武馆", "not a list", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.dump());
        show(activity(Json::object(), {{"sign", c.sign}, {"labels", c.labels}}));
        // The expected positions use the page's own text measure, so they hold whatever height the
        // font gives.
        const double h1 = Details::labelH(c.sign);
        // Two rows give h1 + 95 + 60 + 10 = h1 + 165, one row h1 + 135. In the case with an empty
        // introduction h1 is 0 and the heading sits at 135.
        const double y1 = c.chipRows == 0 ? h1 + 105 : h1 + 95 + 30.0 * c.chipRows + 10;
        EXPECT_DOUBLE_EQ(find("活动简介").frame().y(), y1);
        if (c.chipRows > 0) {
            EXPECT_DOUBLE_EQ(find("a").frame().y(), h1 + 95);
            EXPECT_EQ(find("a").frame().x(), 15);
        }
        // "e" is the fifth label and so the first of the second row, 30 below the 95.
        if (c.chipRows == 2)
            EXPECT_DOUBLE_EQ(find("e").frame().y(), h1 + 125);
        const double h2 = Details::labelH("冬日晨练");
        const auto card = find("活动简介").superview()->frame();
        EXPECT_DOUBLE_EQ(card.y(), 325);
        // Below the heading's top come 25 points, the activity's text and two margins of 10. With
        // two label rows the card is h1 + h2 + 210 high.
        EXPECT_DOUBLE_EQ(card.height(), y1 + 25 + h2 + 10 + 10);
        EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, 325 + card.height() + 30);
        close();
    }
    EXPECT_EQ(Details::labelH(""), 0);
}

TEST_F(ActivityDetailsTest, AVenueAndACoachOrganiserShowTheirOwnCards)
{
    show(activity());
    find("精武武馆");
    find("上海虹口");
    find("企业简介");
    // A venue goes by its name, so its nickname must not appear. The finder has to match whole
    // texts for this, since the name "精武武馆" begins with the nickname.
    EXPECT_FALSE(platform::finger::findViewWithText(*screen->view(), "精武"));
    close();

    // A coach goes by the nickname instead, and the sign takes the place of the address on the
    // card.
    show(activity(Json::object(), {{"userType", 1}, {"nickname", "李师傅"}, {"name", "李教练"}}));
    auto& name = find("李师傅");
    find("教练简介");
    EXPECT_EQ(platform::finger::findViewsWithText(*screen->view(), "二十年武馆").size(), 2u) << "the sign line and the introduction";
    EXPECT_FALSE(platform::finger::findViewWithText(*screen->view(), "上海虹口"));
    // The badge is looked for beside the name, by its image name, and must follow the name's
    // measured width with a gap of 5.
    bool badge = false;
    for (auto& image : platform::finger::findViewsOfType<platform::ImageView>(*name.superview())) {
        if (image->image() && image->image()->name() == "coach_icon") {
            badge = true;
            EXPECT_DOUBLE_EQ(image->frame().x(), name.frame().maxX() + 5);
        }
    }
    EXPECT_TRUE(badge);
}

TEST_F(ActivityDetailsTest, OddAnswersShowWhatTheyCan)
{
    // Tags that are text instead of a list are left out, and without an organiser the page still
    // opens, under the coach heading.
    Json data = activity({{"tags", "八段锦"}});
    data.erase("userInfo");
    show(data);
    EXPECT_EQ(top(0), screen);
    find("活动简介");
    find("教练简介");
    EXPECT_FALSE(platform::finger::findViewWithText(*screen->view(), "八段锦"));
    close();

    // An answer that cannot be parsed is different: the page does not stay open, and the user gets
    // an error toast.
    server().server().setReply("GET", kActivityDetails, sampleserver::SampleReply::text("not json", 200, "text/plain"));
    auto details = open("77");
    advance(1);
    EXPECT_NE(top(0), details);
    EXPECT_EQ(platform::Toast::history().back(), "访问出错，或者没有网络!");
}

// ---- what the page opens

TEST_F(ActivityDetailsTest, TheMapShowsThePlaceWhenThereIsOne)
{
    // Without an address the map button shows a toast and the page stays on top; with one, the map
    // screen gets exactly that address.
    show(activity({{"address", ""}}));
    platform::finger::tap(*screen->scrollView()->viewWithTag(Details::kMapTag));
    EXPECT_EQ(platform::Toast::visibleText(), "很奇怪，我们这边并不知道活动地址！");
    EXPECT_EQ(top(0), screen);
    close();

    show(activity());
    platform::finger::tap(*screen->scrollView()->viewWithTag(Details::kMapTag));
    auto map = std::dynamic_pointer_cast<QXAddressNameViewController>(top(0));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->addressName(), "奥森公园");
    EXPECT_EQ(map->titStr(), "活动位置");
}

TEST_F(ActivityDetailsTest, ShareSendsTheAppsPage)
{
    show(activity());
    platform::finger::tap(*screen->navView()->viewWithTag(Details::kShareTag));
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "Vellin者");
    // The shared link is the app's download page on the server in use, not a link to the activity.
    EXPECT_EQ(sheet->urlStr(), server().baseUrl() + "/wapi/shareData/downApplication");
    sheet->cancel();
}

// ---- joining

// The join as a person walks it in qxapp from the training tab, logging in on the way; then the
// joined list, the popular lists and the events from the drawer.
TEST_F(ActivityDetailsTest, TheTrainingTabWalkJoinsTheMorningPractice)
{
    sampleserver::installSampleFilters(server().server());
    sampleserver::installSampleTraining(server().server());
    // Logged out on purpose, so that the first tap on join has to lead to the login screen.
    logOut();
    auto driver = std::make_shared<QXDriver>();
    // "wait 1" moves the test's clock and does not go to the driver. Every other command fails the
    // test when the driver's answer contains "nothing", and the message names the command.
    auto walk = [&](std::initializer_list<const char*> commands) {
        for (const std::string command : commands) {
            if (command == "wait 1")
                advance(1);
            else
                EXPECT_EQ(driver->run(command).find("nothing"), std::string::npos) << command;
            settle();
        }
    };
    walk({"tap #11", "wait 1", "scroll 1500", "tap 奥森公园晨练八段锦", "wait 1", "tap 参加活动"});
    ASSERT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(1)));
    walk({"tap 输入手机号码", "type 13800000001", "tap 输入密码", "type person123", "tap 登录", "wait 1"});
    // After the login the same kind of details page is on top again, but nothing has been joined
    // yet: the walk has to tap join a second time.
    screen = std::dynamic_pointer_cast<Details>(top(1));
    ASSERT_TRUE(screen);
    walk({"tap 参加活动", "type 12345", "type 12345", "type 12345", "wait 1"});
    EXPECT_TRUE(screen->isJiaru());
    // Once joined, the join button is gone and the chat button takes the full 375 points of the
    // bar.
    EXPECT_FALSE(platform::finger::findViewWithText(*screen->view(), "参加活动"));
    EXPECT_EQ(bar()->viewWithTag(Details::kChatTag)->frame().width(), 375);
    // The balance is counted in cents, so 8500 means 85 yuan are left.
    EXPECT_EQ(sampleserver::sampleCoinCents("10001"), 8500);
    shot("activity-details-joined");

    // The joined list has to show the activity just joined next to another one.
    walk({"back", "tap #1", "tap 参与活动", "wait 1"});
    for (const char* joined : {"奥森公园晨练八段锦", "太极推手交流会"})
        EXPECT_TRUE(platform::finger::findViewWithText(*top(1)->view(), joined)) << joined;
    shot("joined-activities");
    // Filtering by "线上" must keep the online class and drop the practice in the park, which proves
    // that the choice reaches the list.
    walk({"back", "tap #1", "tap 热门活动", "wait 1", "tap 类别", "wait 1", "tap 线上", "wait 1"});
    EXPECT_TRUE(platform::finger::findViewWithText(*top(1)->view(), "线上武术直播课：五步拳"));
    EXPECT_FALSE(platform::finger::findViewWithText(*top(1)->view(), "奥森公园晨练八段锦"));
    walk({"tap 线上武术直播课：五步拳", "wait 1"});
    EXPECT_TRUE(std::dynamic_pointer_cast<Details>(top(1)));
    // Two steps back, from the details and from the list, before the drawer opens the events.
    walk({"back", "back", "tap #1", "tap 热门赛事", "wait 1"});
    EXPECT_TRUE(platform::finger::findViewWithText(*top(1)->view(), "全国线上太极拳视频大赛"));
    shot("popular-events");
    // Every listed event has its details on the server.
    walk({"tap 全国线上太极拳视频大赛", "wait 1"});
    EXPECT_TRUE(std::dynamic_pointer_cast<QXEventDetailsViewController>(top(1)));
    EXPECT_TRUE(platform::finger::findViewWithText(*top(1)->view(), "1288"));
}

} // namespace
