#include "bench/WalkBench.h"

#include "bench/BenchApp.h"
#include "app/QXSampleScreens.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A screen reached by a walk: the commands that lead to where it opens (once), the finger's tap
// that opens it (timed), the commands that bring the app back to where that tap works again
// (after each run) and those that lead home at the end.
struct Walk {
    const char* name;
    std::vector<std::string> to;
    std::string tap;
    std::vector<std::string> again;
    std::vector<std::string> leave;
    bool pushes = true;
};

std::vector<Walk> walks()
{
    const std::vector<std::string> drawer{"tap #1"};
    const std::vector<std::string> backToDrawer{"back", "tap #1"};
    const std::vector<std::string> training{kTrainingTab, "wait 1"};
    const std::vector<std::string> lessons{kTrainingTab, "wait 1", "tap 太极拳入门二十四式", "wait 1"};
    const std::vector<std::string> me{kMeTab, "wait 1"};
    const std::vector<std::string> wallet{kMeTab, "wait 1", "tap 我的钱包", "wait 1"};
    auto with = [](std::vector<std::string> lines, std::initializer_list<std::string> more) {
        lines.insert(lines.end(), more);
        return lines;
    };
    return {
        {"shows_feed", {}, "展示", {"tap 发现"}, {}, false},
        {"training_tab", {}, "118,640", {kHomeTab}, {}, false},
        {"messages_tab", {}, "257,640", {kHomeTab}, {}, false},
        {"me_tab", {}, "336,640", {kHomeTab}, {}, false},
        {"show_detail", {"tap 展示", "wait 1"}, "187,460", {"back"}, {"tap 发现"}},
        {"coach_home", {}, "50,470", {"back"}, {}},
        {"coach_offline_courses", {"tap 50,470", "wait 1", "tap 教练履历"}, "更多+", {"back"}, {"back"}},
        {"hot_courses", drawer, "热门课程", backToDrawer, drawer},
        {"hot_coaches", drawer, "热门教练", backToDrawer, drawer},
        {"hot_venues", drawer, "热门场馆", backToDrawer, drawer},
        {"hot_activities", drawer, "热门活动", backToDrawer, drawer},
        {"hot_events", drawer, "热门赛事", backToDrawer, drawer},
        {"joined_activities", drawer, "参与活动", backToDrawer, drawer},
        {"my_courses", drawer, "我的课程", backToDrawer, drawer},
        {"personal_plan", drawer, "私人订制", backToDrawer, drawer},
        {"course_search", training, "353,42", {"back"}, {kHomeTab}},
        {"course", with(training, {"scroll 700"}), "咏春小念头精讲", {"back"}, {"scroll -700", kHomeTab}},
        {"joined_course", training, "太极拳入门二十四式", {"back"}, {kHomeTab}},
        {"offline_course", with(training, {"scroll 1100"}), "少儿长拳周末班", {"back"}, {"scroll -1100", kHomeTab}},
        {"activity", with(training, {"scroll 1500"}), "奥森公园晨练八段锦", {"back"}, {"scroll -1500", kHomeTab}},
        {"lesson_player", with(lessons, {"scroll 600"}), "1、起势", {"back"}, {"back", kHomeTab}},
        {"course_reviews", with(lessons, {"scroll 3000", "wait 1"}), "238,548", {"back"}, {"back", kHomeTab}},
        {"review_form", with(lessons, {"scroll 3000", "wait 1"}), "320,548", {"back"}, {"back", kHomeTab}},
        {"wallet", me, "我的钱包", {"back"}, {kHomeTab}},
        {"coupon_top_up", wallet, "充值Vellin券", {"back"}, {"back", kHomeTab}},
        {"bills", wallet, "账单流水", {"back"}, {"back", kHomeTab}},
        {"profile", me, "个人资料", {"back"}, {kHomeTab}},
        {"my_shows", me, "我的展示", {"back"}, {kHomeTab}},
        {"my_collections", me, "我的收藏", {"back"}, {kHomeTab}},
        {"fans", me, "粉丝", {"back"}, {kHomeTab}},
        {"chat", {"tap 50,470", "wait 1"}, "发消息", {"back"}, {"back"}},
        {"chat_list", {}, "open ChatListViewController", {"back"}, {}, false},
        {"robot_list", {}, "open RobotListViewController", {"back"}, {}, false},
        {"profile_edit", {}, "open UserProfileEditViewController", {"back"}, {}, false},
        {"contacts", {}, "open ContactsViewController", {"back"}, {}, false},
        {"add_friend", {}, "open AddFriendViewController", {"back"}, {}, false},
        {"black_list", {}, "open BlackListViewController", {"back"}, {}, false},
        {"public_groups", {}, "open PublicGroupListViewController", {"back"}, {}, false},
        {"chatrooms", {}, "open ChatroomListViewController", {"back"}, {}, false},
        {"chatroom_detail", {}, "open ChatroomDetailViewController:cr2", {"back"}, {}, false},
        {"chat_main", {}, "open MainViewController", {"back"}, {}, false},
    };
}

// The tap a finger makes: on a point ("x,y"), a tag ("#n") or a text, the last two only where a
// finger reaches them; or a chat screen no screen opens ("open Name[:id]"), made and presented
// as the driver does. False when nothing there takes it.
bool tap(platform::Window& window, const std::string& target)
{
    using platform::finger::Search;
    if (target.rfind("open ", 0) == 0) {
        const std::string name = target.substr(5, target.find(':') - 5);
        const std::string id = target.find(':') == std::string::npos ? std::string() : target.substr(target.find(':') + 1);
        auto screen = QXSampleScreens::make(name, id);
        auto front = platform::ViewController::frontIn(window);
        if (!screen || !front)
            return false;
        front->presentViewController(platform::NavigationController::initWithRootViewController(screen), true);
        return true;
    }
    const auto comma = target.find(',');
    if (comma != std::string::npos && std::isdigit(static_cast<unsigned char>(target[0])))
        return platform::finger::tapAt(window, {platform::doubleValue(std::string_view(target).substr(0, comma)),
                                                platform::doubleValue(std::string_view(target).substr(comma + 1))}) != nullptr;
    auto view = target[0] == '#' ? platform::finger::findViewWithTag(window, platform::intValue(std::string_view(target).substr(1)),
                                                                     Search::Reachable)
                                 : platform::finger::findViewWithText(window, target, Search::Reachable);
    return view && platform::finger::tap(*view) != nullptr;
}

// The screen opened by the walk's tap, and drawn: with its replies in (screen/), or as the first
// frame after the tap (push/).
void walkOpened(benchmark::State& state, const Walk& walk, bool withReplies)
{
    auto window = appWindow();
    window->makeKeyAndVisible();
    std::string failure = drive(walk.to);
    window->layoutIfNeeded();
    drawWindow(*window);
    // How much of each run the frame's drawing took.
    double drawn = 0;
    int frames = 0;
    for (auto _ : state) {
        if (!failure.empty())
            break;
        if (!tap(*window, walk.tap)) {
            failure = "nothing a finger reaches offers " + walk.tap;
            break;
        }
        // What the tap posted (a push may wait for the next turn of the loop) runs first.
        platform::RunLoop::main().drain();
        if (withReplies)
            settle();
        window->layoutIfNeeded();
        const auto drawing = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(drawWindow(*window));
        drawn += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawing).count();
        ++frames;
        state.PauseTiming();
        if (const char* folder = std::getenv("QX_BENCH_SHOT_DIR"); folder && state.iterations() == 0)
            platform::Renderer::renderWindowToPNG(*window, std::string(folder) + "/" + (withReplies ? "screen-" : "push-") +
                                                               walk.name + ".png");
        settle();
        failure = drive(walk.again);
        // The frame the next tap starts from.
        window->layoutIfNeeded();
        drawWindow(*window);
        state.ResumeTiming();
    }
    if (frames > 0)
        state.counters["draw_ms"] = drawn / frames;
    // Home again, even from half way.
    const std::string left = drive(walk.leave);
    if (failure.empty())
        failure = left;
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
}

} // namespace

void registerWalkBenchmarks()
{
    static const auto cases = walks();
    for (const auto& walk : cases) {
        benchmark::RegisterBenchmark((std::string("screen/") + walk.name).c_str(), walkOpened, walk, true)
            ->Unit(benchmark::kMillisecond);
        if (walk.pushes)
            benchmark::RegisterBenchmark((std::string("push/") + walk.name).c_str(), walkOpened, walk, false)
                ->Unit(benchmark::kMillisecond);
    }
}
