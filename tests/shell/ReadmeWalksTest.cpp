#include "tests/shell/PipedDriver.h"
#include "tests/support/AppTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleClock.h"

#include "app/AppDelegate.h"
#include "app/QXNavigationController.h"
#include "app/QXTabBarController.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/ApplyViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "social/QXHomePageViewController.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Every walk printed in the README, run as qxapp runs it (its sample server, a fresh home, the
// driver reading the walk's lines), must leave what its words say. The walks are read from the
// README itself, so that the two cannot drift apart.

namespace {

using Json = platform::Json;

struct ReadmeWalk {
    int line = 0;
    // The README's text between the walk before and this one: the words the walk answers to.
    std::string words;
    std::vector<std::string> commands;
    // Where the walk's line asks for a picture after every command (--shot-dir), else empty.
    std::string shotDirectory;
    // What the walk's lines are piped into, as the README writes it.
    std::string program;
};

std::string readmeText()
{
    std::ifstream in(QX_README_PATH);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitWalk(const std::string& script)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = script.find("\\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(script.substr(from, at - from));
    if (from < script.size())
        lines.push_back(script.substr(from));
    return lines;
}

// The README's walks in order, each a `printf '...' | ...` line, and its table of sample users
// (type, phone, password), by the English word in the type's column.
struct Readme {
    std::vector<ReadmeWalk> walks;
    std::map<std::string, std::vector<std::string>> users;
};

Readme readReadme()
{
    Readme readme;
    std::istringstream text(readmeText());
    static const std::regex walkLine(R"(^    printf '(.*)' \| (.*)$)");
    static const std::regex shotDirectory(R"(--shot-dir (\S+))");
    static const std::regex userRow(R"(^\| (\S+) \((\w+)\) \| (\d+) \| (\S+) \|$)");
    std::string words;
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        std::smatch match;
        if (std::regex_match(line, match, walkLine)) {
            const std::string program = match[2];
            std::smatch shots;
            readme.walks.push_back({number, words, splitWalk(match[1]),
                                    std::regex_search(program, shots, shotDirectory) ? shots[1].str() : std::string(), program});
            words.clear();
        } else {
            words += line + "\n";
            if (std::regex_match(line, match, userRow))
                readme.users[match[2]] = {match[1], match[3], match[4]};
        }
    }
    return readme;
}

// Whether the words before a walk say which login walk comes first ("After the login walk",
// "after the coach's login walk", "After logging in as the venue"): a walk's home is fresh, so a
// walk that needs a user logged in starts with the lines of that login.
bool saysWhichLoginComesFirst(const std::string& words)
{
    static const std::regex named(
        R"(\bafter\s+(the\s+((coach|venue)'s\s+)?login\s+walk|logging\s+in\s+as\s+the\s+(person|coach|venue))\b)",
        std::regex::icase);
    return std::regex_search(words, named);
}

// "..." at the start of a walk stands for the login walk, which its words say comes first: the
// person's, unless they log in the coach or the venue (by their phone, or "as the coach", "the
// coach's login walk"). The login walk is the one that logs the person in from the me tab;
// another user's chooses its type on the login screen first and gives its own phone and password.
std::vector<std::string> expanded(const ReadmeWalk& walk, const Readme& readme)
{
    if (walk.commands.empty() || walk.commands.front() != "...")
        return walk.commands;
    if (!saysWhichLoginComesFirst(walk.words))
        return {};
    const auto& person = readme.users.at("person");
    const ReadmeWalk* login = nullptr;
    for (const auto& candidate : readme.walks) {
        const auto& c = candidate.commands;
        const bool logsInThePerson = std::find(c.begin(), c.end(), "type " + person[1]) != c.end();
        if (!login && logsInThePerson && c.size() >= 2 && c[c.size() - 2] == "tap 登录" && c.back() == "wait 1")
            login = &candidate;
    }
    if (!login)
        return {};
    std::string who = "person";
    for (const char* other : {"coach", "venue"}) {
        const auto& user = readme.users.at(other);
        const std::regex named(user[1] + "|as the " + other + "\\b|the " + other + "'s login walk");
        if (std::regex_search(walk.words, named))
            who = other;
    }
    const auto& user = readme.users.at(who);
    std::vector<std::string> lines;
    for (const auto& command : login->commands) {
        if (command == "tap 输入手机号码" && who != "person")
            lines.push_back("tap " + user[0]);
        if (command == "type " + person[1])
            lines.push_back("type " + user[1]);
        else if (command == "type " + person[2])
            lines.push_back("type " + user[2]);
        else
            lines.push_back(command);
    }
    lines.insert(lines.end(), walk.commands.begin() + 1, walk.commands.end());
    return lines;
}

// The walk's lines as one text, a line break after each.
std::string script(const ReadmeWalk& walk)
{
    std::string text;
    for (const auto& line : walk.commands)
        text += line + "\n";
    return text;
}

// The marks are a piece of the walk's script; a "$" at their end ties them to its end.
bool isMarked(const ReadmeWalk& walk, std::string_view marks)
{
    const std::string text = script(walk);
    if (marks.ends_with("$"))
        return text.ends_with(marks.substr(0, marks.size() - 1));
    return text.find(marks) != std::string::npos;
}

class ReadmeWalkTest;

// What one walk's words say must hold once it has run.
struct WalkOutcome {
    const char* name;
    // A piece of the walk's own lines that tells it from every other walk.
    const char* marks;
    std::function<void(ReadmeWalkTest&)> holds;
};

void PrintTo(const WalkOutcome& outcome, std::ostream* out) { *out << outcome.name; }

// The app launched as qxapp launches it, against its sample server, and the driver to walk it.
class ReadmeWalking : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        // The sample server's clock follows the app's manual one.
        sampleClock = std::make_unique<SampleClock>(std::llround(platform::RunLoop::main().now()));
        // As qxapp starts it: the settings the server shares with the app first, then its routes.
        sampleserver::pointAppAt(server().server());
        sampleserver::installSampleApp(server().server(), false);
        beforeLaunch();
        UserProfileManager::sharedInstance().clearProfileStore();
        platform::Application::shared().launch(std::make_shared<AppDelegate>(), platform::Json::object());
    }
    virtual void beforeLaunch() {}
    void TearDown() override
    {
        AppTest::TearDown();
        sampleClock.reset();
    }

    // Runs the walk marked so, read from the README; false (with a failure) when it is not there
    // once, or does not finish.
    bool walk(const std::string& marks)
    {
        const Readme readme = readReadme();
        std::vector<const ReadmeWalk*> found;
        for (const auto& w : readme.walks) {
            if (isMarked(w, marks))
                found.push_back(&w);
        }
        if (found.size() != 1) {
            ADD_FAILURE() << "the README has " << found.size() << " walks with \"" << marks << "\"";
            return false;
        }
        SCOPED_TRACE("the README's walk on line " + std::to_string(found.front()->line));
        const auto lines = expanded(*found.front(), readme);
        if (!found.front()->shotDirectory.empty())
            piped.driver().setShotDirectory(shotsIn(found.front()->shotDirectory));
        EXPECT_FALSE(lines.empty()) << "no login walk for \"...\", or the words before the walk do not say which comes first";
        const bool finished = piped.run(lines, [this] { sampleClock->set(std::llround(platform::RunLoop::main().now())); });
        EXPECT_TRUE(finished) << piped.printed();
        for (const auto& complaint : complaints())
            ADD_FAILURE() << complaint;
        return finished;
    }
    // The lines the driver printed that are no screen: a target not found or out of reach, a
    // command that did nothing.
    std::vector<std::string> complaints() const
    {
        std::vector<std::string> found;
        for (const auto& [command, shown] : piped.screens()) {
            std::istringstream lines(shown);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("Window"))
                    break;
                if (!line.starts_with("opened ") && !line.starts_with("saved "))
                    found.push_back(command + ": " + line);
            }
        }
        return found;
    }
    platform::Window& window() { return *platform::Application::shared().keyWindow(); }
    // The walk's folder for pictures, under the app's fresh home.
    std::string shotsIn(const std::string& folder) { return home() + "/" + folder; }
    // What the driver printed for the command (the first one so written) and until the next
    // command: the screen it left, and the screens the replies to it left.
    std::string printedAfter(const std::string& command) const
    {
        std::string shown;
        bool inside = false;
        for (const auto& [heading, screen] : piped.screens()) {
            if (inside && heading != "dump")
                break;
            inside = inside || heading == command;
            if (inside)
                shown += screen;
        }
        return shown;
    }
    // The screen printed after the command shows the text (as a label, title or placeholder).
    bool showedAfter(const std::string& command, const std::string& text) const
    {
        const std::string shown = printedAfter(command);
        return shown.find("text=\"" + text + "\"") != std::string::npos || shown.find("title=\"" + text + "\"") != std::string::npos;
    }
    // The text shows where a finger reaches it, on the screen in front.
    bool shows(const std::string& text)
    {
        return platform::finger::findViewWithText(window(), text, platform::finger::Search::Reachable) != nullptr;
    }
    std::string token() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }
    // The server's "data" for a GET with the user's token; null when it answered with an error.
    Json ask(const std::string& path, SampleServerHarness::Query query = {})
    {
        query.insert(query.begin(), {"accessToken", token()});
        const platform::Json reply = server().get(path, query);
        EXPECT_EQ(platform::intValue(platform::valueForKey(reply, "errcode")), 0) << path << ": " << reply.dump();
        return platform::valueForKey(reply, "data");
    }

    std::string defaults(const char* key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }
    std::string userId() { return defaults("userId"); }
    // Some view within reach shows a text that starts so.
    bool showsStarting(const std::string& start)
    {
        for (const auto& label : platform::finger::findViewsOfType<platform::View>(window(), platform::finger::Search::Reachable)) {
            if (platform::finger::textOf(*label).starts_with(start))
                return true;
        }
        return false;
    }
    bool toasted(const std::string& text)
    {
        const auto& shown = platform::Toast::history();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    // The first page of a list of the server's, large enough for every sample row.
    Json rows(const std::string& path, SampleServerHarness::Query query = {})
    {
        query.insert(query.end(), {{"page", "1"}, {"pageSize", "100"}});
        return platform::valueForKey(ask(path, query), "pageList");
    }
    sampleserver::SampleServer& sample() { return server().server(); }
    // What the app still does on threads of its own after the walk (the player fetching its
    // video) comes, within a bound.
    bool eventually(const std::function<bool()>& done, double bound = 5) { return runUntil(done, bound); }
    // The name on the table row under the point of the window.
    std::string coachRowAt(platform::Point point)
    {
        for (auto view = window().hitTest(point); view; view = view->superview()) {
            if (std::dynamic_pointer_cast<platform::TableViewCell>(view)) {
                auto labels = platform::finger::findViewsOfType<platform::Label>(*view);
                return labels.empty() ? std::string() : labels.front()->text();
            }
        }
        return {};
    }
    int coupons() { return platform::intValue(platform::valueForKey(ask("/wapi/user/userInfo"), "coin")); }
    QXHomePageViewController& homePage()
    {
        return static_cast<QXHomePageViewController&>(*QXTabBarController::share()->arrayView().at(0)->viewControllers().front());
    }

    PipedDriver piped;
    std::unique_ptr<SampleClock> sampleClock;
};

class ReadmeWalkTest : public ReadmeWalking, public ::testing::WithParamInterface<WalkOutcome> {};

std::vector<std::string> column(const Json& rows, const char* key)
{
    std::vector<std::string> values;
    for (const auto& row : rows)
        values.push_back(platform::stringValue(platform::valueForKey(row, key)));
    return values;
}

bool has(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The "id" of the row named so; empty when none is.
std::string idOf(const Json& rows, const std::string& name)
{
    for (const auto& row : rows) {
        if (platform::stringValue(platform::valueForKey(row, "name")) == name)
            return platform::stringValue(platform::valueForKey(row, "id"));
    }
    return {};
}

const WalkOutcome outcomes[] = {
    {"DrawerAndMeTab", "tap #1\ntap #1\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.shows("个人登录")) << "the me tab asks a logged-out user to log in";
         EXPECT_FALSE(t.shows("我的账户")) << "the drawer is closed again";
         EXPECT_TRUE(t.token().empty());
         // A picture after each of the four taps (and of the screens their replies leave).
         const auto pictures = platform::FileManager::subpaths(t.shotsIn("shots"));
         const auto taps = std::count_if(pictures.begin(), pictures.end(), [](const std::string& name) { return name.ends_with("-tap.png"); });
         EXPECT_EQ(taps, 4) << ::testing::PrintToString(pictures);
     }},
    {"PersonLogsIn", "tap 登录\nwait 1\n$",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.defaults("typeNum"), "0");
         EXPECT_EQ(platform::stringValue(platform::valueForKey(t.ask("/wapi/user/userInfo"), "phone")), "13800000001");
         EXPECT_TRUE(t.toasted("登录成功！"));
     }},
    {"PublishShowCommentAndFollowAFan", "pick 剑术\n",
     [](ReadmeWalkTest& t) {
         const Json feed = t.rows("/wapi/homepage/show");
         ASSERT_FALSE(feed.empty());
         const Json& show = feed.front();
         EXPECT_EQ(platform::stringValue(show["content"]), "剑术晨课");
         EXPECT_EQ(platform::stringValue(show["address"]), "天安门广场");
         EXPECT_EQ(platform::stringValue(show["userId"]), t.userId());
         EXPECT_TRUE(has(column(t.rows("/wapi/show/commentsList", {{"showId", platform::stringValue(show["id"])}}), "content"), "好&棒"));
         const Json fans = t.rows("/wapi/me/myFansList");
         ASSERT_FALSE(fans.empty());
         EXPECT_TRUE(has(column(t.rows("/wapi/me/myFocusList"), "userId"), platform::stringValue(fans.front()["userId"])))
             << "the first fan is followed";
         EXPECT_TRUE(t.showedAfter("tap 展示", "剑术晨课")) << "the show is found on the feed";
         EXPECT_TRUE(t.shows("粉丝列表"));
         // The me page counts what its lists hold, the new show and the fan followed included.
         const Json info = t.ask("/wapi/user/userInfo");
         EXPECT_EQ(platform::intValue(platform::valueForKey(info, "showNum")), int(t.rows("/wapi/me/myShow").size()));
         EXPECT_EQ(platform::intValue(platform::valueForKey(info, "fans")), int(fans.size()));
         EXPECT_EQ(platform::intValue(platform::valueForKey(info, "focus")), int(t.rows("/wapi/me/myFocusList").size()));
     }},
    {"HeadPhoto", "tap 更改头像\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.toasted("修改成功"));
         EXPECT_FALSE(platform::stringValue(platform::valueForKey(t.ask("/wapi/user/detuserInfo"), "headUrl")).empty())
             << "the profile has a head photo";
         EXPECT_TRUE(t.shows("个人资料"));
     }},
    {"JoinVideoCourse", "tap 咏春小念头精讲\n",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.coupons(), 70);
         EXPECT_TRUE(has(column(t.rows("/wapi/me/myCourse"), "name"), "咏春小念头精讲"));
         EXPECT_TRUE(t.ask("/wapi/pay/IsSetPayPassWord") == true);
         EXPECT_TRUE(t.shows("咨询教练"));
         EXPECT_FALSE(t.shows("加入课程"));
     }},
    {"JoinOfflineCourseLoggingInOnTheWay", "tap 少儿长拳周末班\n",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.coupons(), 80);
         EXPECT_TRUE(has(column(t.rows("/wapi/me/myCourse"), "name"), "少儿长拳周末班"));
         EXPECT_TRUE(t.shows("咨询教练"));
         EXPECT_FALSE(t.shows("加入课程"));
     }},
    {"ReviewWithoutPraisingTheCoach", "tap 发表\n",
     [](ReadmeWalkTest& t) {
         const std::string course = idOf(t.rows("/wapi/me/myCourse"), "太极拳入门二十四式");
         ASSERT_FALSE(course.empty());
         const Json reviews = t.rows("/wapi/show/courseCommentsList", {{"courseId", course}});
         ASSERT_FALSE(reviews.empty());
         EXPECT_EQ(platform::stringValue(reviews.front()["content"]), "好&棒") << reviews.dump();
         const auto sent = t.sample().requestsTo("/wapi/comments/courseComments");
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_EQ(sent[0].queryValue("coursepraise"), "1");
         EXPECT_EQ(sent[0].queryValue("coachpraise"), "0") << "the coach is not praised";
         EXPECT_TRUE(t.shows("所有评论"));
         EXPECT_TRUE(t.shows("好&棒")) << "the list of all the course's reviews shows the new one";
     }},
    {"WalletTopUpBillsAndPayPassword", "tap 我的钱包\n",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.coupons(), 125);
         EXPECT_EQ(platform::stringValue(t.rows("/wapi/pay/RunningRecord").front()["content"]), "充值：25元Vellin券");
         EXPECT_TRUE(t.ask("/wapi/pay/IsSetPayPassWord") == true);
         EXPECT_TRUE(t.shows("找回支付密码"));
         EXPECT_TRUE(t.showsStarting("重新发送(")) << "the code button counts down";
     }},
    {"CoachPublishesAVideoCourseAndALesson", "tap 视频课程设置\n",
     [](ReadmeWalkTest& t) {
         const Json courses = t.rows("/wapi/videoCourse/MyVideoList");
         const auto names = column(courses, "name");
         EXPECT_TRUE(has(names, "太极入门二十四式"));
         EXPECT_FALSE(has(names, "太极入门")) << "renamed, not added twice";
         const std::string courseId = idOf(courses, "太极入门二十四式");
         const Json lessons = t.ask("/wapi/videoCourse/MyClassList", {{"courseId", courseId}});
         const Json lesson = lessons.is_array() && !lessons.empty() ? lessons.front() : Json();
         EXPECT_EQ(platform::stringValue(platform::valueForKey(lesson, "name")), "起势") << lessons.dump();
         const std::string vu = platform::stringValue(platform::valueForKey(lesson, "videoVu"));
         EXPECT_TRUE(t.eventually([&] { return !t.sample().requestsTo("/vod/media/" + vu).empty(); })) << "the lesson cloud plays it";
     }},
    {"PersonalPlanToRecommendedCourses", "tap 私人订制\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.shows("推荐课程"));
         EXPECT_TRUE(t.shows("太极拳入门二十四式"));
     }},
    {"ShowsFeedToItsSecondPage", "tap #9902\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.showedAfter("tap #9902", "个人登录")) << "the more button asks a logged-out user to log in";
         EXPECT_TRUE(t.showedAfter("tap 187,460", "转发")) << "the counts bar opens the show's detail";
         EXPECT_TRUE(t.token().empty());
         EXPECT_EQ(t.homePage().dataBrr().size(), 26u) << "both pages of the feed";
         EXPECT_TRUE(t.shows("展示"));
     }},
    {"CoachOfflineCourseFreeTimeAndBooking", "tap 线下课程设置\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.toasted("发布成功"));
         EXPECT_TRUE(t.toasted("删除成功"));
         EXPECT_FALSE(has(column(t.rows("/wapi/me/myPublishedCourse"), "name"), "少年散打班"));
         const Json terms = t.ask("/wapi/private/Appointment");
         EXPECT_EQ(platform::valueForKey(terms, "times").size(), 2u) << "a free time added: " << terms.dump();
         EXPECT_TRUE(t.toasted("预约成功"));
         EXPECT_TRUE(t.shows("王教练的主页"));
     }},
    {"FollowAHotCoachLoggingInOnTheWay", "tap 热门教练\n",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.defaults("typeNum"), "0");
         // The coach whose follow button the walk tapped, twice at the same place.
         const std::string coach = t.coachRowAt({130, 172});
         EXPECT_FALSE(coach.empty());
         EXPECT_TRUE(has(column(t.rows("/wapi/me/myFocusList"), "nickname"), coach)) << coach;
         EXPECT_TRUE(t.shows("人气最高"));
     }},
    {"CoachHomePageFollowAndShare", "tap 教练履历\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(has(column(t.rows("/wapi/me/myFocusList"), "nickname"), "李师傅"));
         EXPECT_TRUE(t.shows("微信好友")) << "the share sheet";
         EXPECT_TRUE(platform::finger::findViewWithText(t.window(), "李师傅的主页")) << "over the coach's page";
     }},
    {"CoachProfileAndStudents", "tap 学员管理\n",
     [](ReadmeWalkTest& t) {
         const Json profile = t.ask("/wapi/user/detuserInfo");
         EXPECT_EQ(platform::stringValue(platform::valueForKey(profile, "nickname")), "阿李") << "the name replaced";
         EXPECT_TRUE(has(column(platform::valueForKey(profile, "experience"), "name"), "全运会教练")) << profile.dump();
         for (const char* student : {"小龙", "张教练", "精武武馆"})
             EXPECT_TRUE(t.shows(student)) << student;
         // The me page counts the students listed, and rates the coach as the coach's home page does.
         const Json info = t.ask("/wapi/user/userInfo");
         const Json page = t.ask("/wapi/details/userDetails", {{"userId", t.userId()}});
         EXPECT_EQ(platform::intValue(platform::valueForKey(info, "peopleNum")), 3);
         EXPECT_EQ(platform::valueForKey(info, "videoNum"), platform::valueForKey(platform::valueForKey(page, "userinfo"), "videoNum"));
         EXPECT_EQ(platform::valueForKey(info, "numberOf"), platform::valueForKey(platform::valueForKey(page, "userinfo"), "peopreNum"));
         EXPECT_EQ(platform::valueForKey(info, "praiseNum"), platform::valueForKey(platform::valueForKey(page, "userinfo"), "praiseNum"));
     }},
    {"JoinActivityLoggingInOnTheWay", "tap 奥森公园晨练八段锦\n",
     [](ReadmeWalkTest& t) {
         EXPECT_EQ(t.coupons(), 85);
         const auto joined = column(t.rows("/wapi/me/participateActivities"), "name");
         EXPECT_TRUE(has(joined, "奥森公园晨练八段锦"));
         EXPECT_TRUE(has(joined, "太极推手交流会"));
         EXPECT_TRUE(t.shows("奥森公园晨练八段锦"));
         EXPECT_TRUE(platform::finger::findViewWithText(t.window(), "太极推手交流会")) << "in the row below";
     }},
    {"VenueAddsAndDeletesAnActivity", "tap 户外活动设置\n",
     [](ReadmeWalkTest& t) {
         EXPECT_TRUE(t.toasted("发布成功"));
         EXPECT_TRUE(t.toasted("删除成功"));
         EXPECT_FALSE(has(column(t.rows("/wapi/me/myActivity"), "name"), "香山拉练"));
         EXPECT_TRUE(t.shows("户外活动设置"));
         EXPECT_FALSE(platform::finger::findViewWithText(t.window(), "香山拉练"));
     }},
};

TEST(ReadmeWalks, EachWalkInTheReadmeHasItsOutcomeChecked)
{
    const Readme readme = readReadme();
    ASSERT_FALSE(readme.walks.empty()) << QX_README_PATH;
    for (const auto& walk : readme.walks) {
        int marked = 0;
        for (const auto& outcome : outcomes)
            marked += isMarked(walk, outcome.marks);
        EXPECT_EQ(marked, 1) << "the walk on line " << walk.line << " of the README: " << script(walk);
    }
}

// A walk that starts with "..." runs logged in: its words say which login walk comes first, or a
// reader runs it logged out and every step misses.
TEST(ReadmeWalks, AWalkThatStartsLoggedInSaysWhichLoginComesFirst)
{
    for (const auto& walk : readReadme().walks) {
        if (!walk.commands.empty() && walk.commands.front() == "...")
            EXPECT_TRUE(saysWhichLoginComesFirst(walk.words)) << "the walk on line " << walk.line << ": " << script(walk);
    }
}

// The app keeps its home between runs: a walk run after another in the same home meets no
// first-start guide and a user already logged in, and goes astray. Each walk brings a fresh one.
TEST(ReadmeWalks, EachWalkStartsFromAFreshHome)
{
    for (const auto& walk : readReadme().walks)
        EXPECT_TRUE(walk.program.starts_with("QX_HOME=$(mktemp -d) ")) << "the walk on line " << walk.line << ": " << walk.program;
}

// The chat walks run one after another against one sample server, some in homes named in their
// set-up ($A, $B). A walk whose login skips the first-start guide must meet it: it runs in a
// fresh home, or a named one that no line before it used.
TEST(ReadmeWalks, EachChatWalkThatSkipsTheGuideStartsFromAFreshHome)
{
    static const std::regex variable(R"(^    ([A-Z])='(.*)'$)");
    static const std::regex walkLine(R"walk(^    .*printf "(.*?)"(?:; sleep \d+\))? \| QX_HOME=(\S+) (.*)$)walk");
    std::map<std::string, std::string> variables;
    std::set<std::string> used;
    std::istringstream text(readmeText());
    int number = 0;
    int walks = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        std::smatch match;
        if (std::regex_match(line, match, variable)) {
            variables["${" + match[1].str() + "}"] = match[2];
            continue;
        }
        if (!std::regex_match(line, match, walkLine))
            continue;
        std::string script = match[1];
        for (const auto& [name, value] : variables) {
            for (size_t at; (at = script.find(name)) != std::string::npos;)
                script.replace(at, name.size(), value);
        }
        const std::string home = match[2];
        const bool fresh = home == "$(mktemp" || !used.contains(home);
        if (script.starts_with("tap 跳过\\n")) {
            ++walks;
            EXPECT_TRUE(fresh) << "the walk on line " << number << " skips the guide in " << home << ", which a line before used";
        }
        if (home != "$(mktemp")
            used.insert(home);
    }
    EXPECT_GE(walks, 10) << "the chat walks were read";
}

TEST_P(ReadmeWalkTest, DoesWhatItsWordsSay)
{
    if (walk(GetParam().marks))
        GetParam().holds(*this);
    // QX_WALK_DUMP names a folder for what the driver printed along each walk (<name>.txt), to
    // follow one that went astray.
    if (const char* dump = std::getenv("QX_WALK_DUMP"))
        std::ofstream(std::string(dump) + "/" + GetParam().name + ".txt") << piped.printed();
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeWalkTest, ::testing::ValuesIn(outcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The chat walks ----

// A line of the README's chat section that runs a program: an app or the chat peer, fed the
// printf's lines with the set-up's variables (P, C, T) put in.
struct ChatRun {
    int line = 0;
    std::vector<std::string> commands;
    std::string home;    // as written: $(mktemp -d), $A, $B
    std::string program; // build/qxapp or build/tools/chatpeer/qx-chatpeer
    // The program's arguments as written ($S for the server), up to a redirection.
    std::vector<std::string> arguments;
    // It runs at the same time as another line: sent to the background, or started after a sleep.
    bool beside = false;
    bool isApp() const { return program.ends_with("/qxapp"); }
};

// The runs of one walk: the lines of a block with no words between them, and the words before.
struct ChatWalk {
    int line = 0;
    std::string words;
    std::vector<ChatRun> runs;
    // A walk of one app alone (after the chat peer's lines, if any) runs in the test's process.
    bool oneApp() const
    {
        const auto apps = std::count_if(runs.begin(), runs.end(), [](const ChatRun& run) { return run.isApp(); });
        return apps == 1 && std::none_of(runs.begin(), runs.end(), [](const ChatRun& run) { return run.beside; });
    }
    std::string script() const
    {
        std::string text;
        for (const auto& run : runs) {
            for (const auto& command : run.commands)
                text += command + "\n";
        }
        return text;
    }
};

std::vector<ChatWalk> readChatWalks()
{
    static const std::regex variable(R"(^    ([A-Z])='(.*)'$)");
    static const std::regex runLine(
        R"run(^    (sleep \d+; )?\(?printf "(.*?)"(?:; sleep \d+\))? \| QX_HOME=(\$\(mktemp -d\)|\S+) (\S+)(.*)$)run");
    std::vector<ChatWalk> walks;
    std::map<std::string, std::string> variables;
    std::istringstream text(readmeText());
    std::string words;
    bool inChat = false;
    bool wordsSinceRun = true;
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        if (line.starts_with("## ")) {
            inChat = line == "## Chat between two apps";
            continue;
        }
        if (!inChat)
            continue;
        std::smatch match;
        if (std::regex_match(line, match, variable)) {
            variables["${" + match[1].str() + "}"] = match[2];
        } else if (std::regex_match(line, match, runLine)) {
            std::string script = match[2];
            for (const auto& [name, value] : variables) {
                for (size_t at; (at = script.find(name)) != std::string::npos;)
                    script.replace(at, name.size(), value);
            }
            ChatRun run{number, splitWalk(script), match[3], match[4], {}, match[1].matched};
            std::istringstream rest(match[5].str());
            for (std::string word; rest >> word;) {
                if (word == "&")
                    run.beside = true;
                else if (word.starts_with(">"))
                    continue;
                else
                    run.arguments.push_back(word);
            }
            if (wordsSinceRun) {
                walks.push_back({number, words, {}});
                words.clear();
            }
            walks.back().runs.push_back(run);
            wordsSinceRun = false;
        } else if (!line.empty() && !line.starts_with("    ")) {
            words += line + "\n";
            wordsSinceRun = true;
        }
    }
    return walks;
}

class ReadmeChatWalkTest;

// What a chat walk's words say must hold once it has run.
struct ChatWalkOutcome {
    const char* name;
    // A piece of the walk's lines that tells it from every other walk.
    const char* marks;
    std::function<void(ReadmeChatWalkTest&)> holds;
};

void PrintTo(const ChatWalkOutcome& outcome, std::ostream* out) { *out << outcome.name; }

// A chat walk of one app, in the test's process: the app against the sample server with its
// relay, keys for the chat service and the backend store set as the set-up exports them, and the
// chat peer (when the walk has its lines) a program of its own run first.
class ReadmeChatWalkTest : public ReadmeWalking, public ::testing::WithParamInterface<ChatWalkOutcome> {
public:
    void beforeLaunch() override
    {
        for (const char* key : {"chat_server_url", "backend_server_url"})
            platform::Settings::set(key, server().baseUrl());
        for (const char* key : {"chat_app_key", "backend_app_id", "backend_client_key"})
            platform::Settings::set(key, "any");
    }
    void TearDown() override
    {
        ApplyViewController::resetForTesting();
        UserProfileManager::sharedInstance().clearProfileStore();
        ReadmeWalking::TearDown();
    }

    bool chatWalk(const std::string& marks)
    {
        std::vector<ChatWalk> found;
        for (const auto& w : readChatWalks()) {
            if (w.script().find(marks) != std::string::npos)
                found.push_back(w);
        }
        if (found.size() != 1) {
            ADD_FAILURE() << "the README has " << found.size() << " chat walks with \"" << marks << "\"";
            return false;
        }
        const ChatWalk& walk = found.front();
        SCOPED_TRACE("the README's chat walk on line " + std::to_string(walk.line));
        EXPECT_TRUE(walk.oneApp()) << "runs one app alone";
        bool finished = false;
        for (const auto& run : walk.runs) {
            if (!run.isApp()) {
                peer(run);
                continue;
            }
            finished = piped.run(run.commands, [this] { sampleClock->set(std::llround(platform::RunLoop::main().now())); });
            EXPECT_TRUE(finished) << piped.printed();
        }
        for (const auto& complaint : complaints())
            ADD_FAILURE() << complaint;
        return finished;
    }
    // The messages the app sent through the relay, in order.
    std::vector<platform::ChatMessage> sentMessages()
    {
        std::vector<platform::ChatMessage> sent;
        for (const auto& request : sample().requestsTo("/chat/send"))
            sent.push_back(platform::chatMessageFromJson(platform::parseJson(request.value("message")).value_or(Json())));
        return sent;
    }
    // The chat peer's lines, as the README pipes them into it: each message sent once the relay
    // took it, then the end of its input.
    void peer(const ChatRun& run)
    {
        std::vector<std::string> argv{QX_CHATPEER_PATH};
        for (const auto& argument : run.arguments)
            argv.push_back(argument == "$S" ? server().baseUrl() : argument);
        ChildProcess chatPeer(argv, {{"QX_HOME", home() + "/peer"}});
        ASSERT_TRUE(chatPeer.started());
        for (const auto& command : run.commands) {
            ASSERT_TRUE(chatPeer.writeLine(command));
            if (command.starts_with("send "))
                ASSERT_TRUE(chatPeer.waitForLine([](const std::string& line) { return line.starts_with("sent "); }, 30))
                    << chatPeer.output() << chatPeer.errors();
        }
        for (const auto& line : chatPeer.lines())
            EXPECT_FALSE(line.find(" failed") != std::string::npos) << line;
        EXPECT_EQ(chatPeer.finish(10), 0) << chatPeer.errors();
    }
};

const ChatWalkOutcome chatOutcomes[] = {
    {"ContactsFriendRequestAndBlacklist", "open AddFriendViewController",
     [](ReadmeChatWalkTest& t) {
         const auto sent = t.sample().requestsTo("/chat/buddy/request");
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_EQ(sent[0].value("username"), "10003");
         EXPECT_EQ(sent[0].value("message"), "10001：你好");
         EXPECT_NE(t.printedAfter("tap 李师傅").find("DXMessageToolBar"), std::string::npos) << "that chat opens";
         EXPECT_TRUE(t.shows("10004")) << "the blocked user listed";
         EXPECT_TRUE(t.shows("#"));
     }},
    {"ConversationsSearchRobotsAndNickname", "open ChatListViewController",
     [](ReadmeChatWalkTest& t) {
         EXPECT_TRUE(t.showedAfter("tap 搜索", "10002")) << "the coach's conversation";
         EXPECT_TRUE(t.showedAfter("tap 搜索", "2")) << "with its two unread messages";
         EXPECT_TRUE(t.showedAfter("type 1000", "10002")) << "found by searching 1000";
         EXPECT_TRUE(t.showedAfter("open RobotListViewController", "小助手") || t.showedAfter("tap 小助手", "小助手"));
         EXPECT_NE(t.printedAfter("tap 小助手").find("DXMessageToolBar"), std::string::npos) << "the robot's chat opens";
         auto own = UserProfileManager::sharedInstance().getCurUserProfile();
         ASSERT_TRUE(own);
         EXPECT_EQ(own->nickname, "阿龙");
     }},
    {"PublicGroupJoinedAndRoomsUsers", "open PublicGroupListViewController",
     [](ReadmeChatWalkTest& t) {
         EXPECT_NE(t.piped.printed().find("没有更多了"), std::string::npos) << "paged to the end";
         const auto joined = t.sample().requestsTo("/chat/publicGroup/join");
         ASSERT_EQ(joined.size(), 1u);
         EXPECT_EQ(joined[0].value("groupId"), "pg03");
         EXPECT_FALSE(t.sample().requestsTo("/chat/chatroom/join").empty()) << "the room's chat joined 咏春闲聊室";
         EXPECT_TRUE(t.shows("5 / 200"));
         for (const char* user : {"10003", "10004", "10005", "10006", "10007"})
             EXPECT_TRUE(t.shows(user)) << user;
     }},
    {"EmojiSentThenMorePanelAndVoiceMode", "tap 305,644",
     [](ReadmeChatWalkTest& t) {
         const auto sent = t.sentMessages();
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_EQ(sent[0].to, "10002");
         ASSERT_EQ(sent[0].bodies.size(), 1u);
         EXPECT_EQ(sent[0].bodies[0].text, "[):]") << "😊 alone, as its code";
         EXPECT_TRUE(t.shows("按住说法"));
     }},
    {"PictureVideoPlaceVoiceAndADeletedText", "tap 60,622",
     [](ReadmeChatWalkTest& t) {
         // The movie goes out once exported, on a thread of its own: the chat goes on meanwhile.
         EXPECT_TRUE(t.eventually([&] { return t.sentMessages().size() >= 5; }, 60));
         std::vector<platform::ChatBodyType> kinds;
         for (const auto& message : t.sentMessages()) {
             EXPECT_EQ(message.to, "10002");
             if (!message.bodies.empty())
                 kinds.push_back(message.bodies[0].type);
         }
         using Kind = platform::ChatBodyType;
         std::sort(kinds.begin(), kinds.end());
         EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Text, Kind::Image, Kind::Video, Kind::Location, Kind::Voice}));
         EXPECT_FALSE(platform::finger::findViewWithText(t.window(), "再见")) << "the text deleted";
         EXPECT_TRUE(t.shows("天安门广场")) << "the place's bubble";
     }},
    {"NightNoDisturbAndChatLogout", "open MainViewController",
     [](ReadmeChatWalkTest& t) {
         const auto saved = t.sample().requestsTo("/chat/pushoptions/update");
         ASSERT_FALSE(saved.empty());
         const Json options = platform::parseJson(saved.back().value("options")).value_or(Json());
         EXPECT_EQ(platform::intValue(platform::valueForKey(options, "noDisturbStatus")), 1) << "on at night";
         EXPECT_FALSE(platform::ChatClient::shared().isLoggedIn()) << "logged out of chat";
     }},
};

// A chat walk of one app runs here, with its outcome checked; one of two apps at once, or one
// after another in two homes, is walked by a process test of the chat's, which its words name.
TEST(ReadmeWalks, EachChatWalkIsWalkedByATest)
{
    static const std::regex namedTest(R"(`tests/chat/(\w+)`)");
    const std::string folder = std::filesystem::path(QX_README_PATH).parent_path() / "tests" / "chat";
    const auto walks = readChatWalks();
    ASSERT_FALSE(walks.empty());
    for (const auto& walk : walks) {
        SCOPED_TRACE("the chat walk on line " + std::to_string(walk.line));
        if (walk.oneApp()) {
            const auto marked =
                std::count_if(std::begin(chatOutcomes), std::end(chatOutcomes), [&](const ChatWalkOutcome& outcome) {
                    return walk.script().find(outcome.marks) != std::string::npos;
                });
            EXPECT_EQ(marked, 1) << walk.script();
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_search(walk.words, match, namedTest)) << "its words name no test that walks it";
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + match[1].str() + ".cpp")) << match[1];
    }
}

TEST_P(ReadmeChatWalkTest, DoesWhatItsWordsSay)
{
    if (chatWalk(GetParam().marks))
        GetParam().holds(*this);
    if (const char* dump = std::getenv("QX_WALK_DUMP"))
        std::ofstream(std::string(dump) + "/" + GetParam().name + ".txt") << piped.printed();
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeChatWalkTest, ::testing::ValuesIn(chatOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
