// qx_bench: how quickly the app starts, shows its main screens and pages, and takes a picture.
// scripts/bench builds it optimised and runs it; every figure is wall time.
//   launch/*     qxapp as a process (to its first screen printed, and to its exit at "quit"),
//                `true` spawned the same way as the baseline, and the launch in this process
//   screen/*     a screen built, shown, its replies in, laid out and drawn at the screen's scale;
//                then the walked screens opened by a finger in the app's window (WalkBench)
//   push/*       a walked screen's push, to the first frame drawn after the tap
//   dump/*       the shown screen as qxapp's driver prints it
//   page/*       a 20-row course page decoded and its table reloaded and laid out
//   shot/*       the whole screen drawn and saved as PNG
//   scroll/*     a frame of a list scrolled by 40 points: the offset moved, laid out and drawn
//                where the frame changed, as the window draws it
//   floor/*      the same screen's rects, pictures and texts drawn straight with Cairo and Pango
//   memory/*     qxapp's peak resident memory over the longest walk of the README
//   chat/*       a message's delivery through the relay, and the relay under 50 clients (ChatBench)
//   voice/*      a minute of voice to AMR and back (VoiceBench)
//   server/*     qx-sampleserver as a process under load: its answers, threads and memory (ServerBench)
#include "app/AppDelegate.h"
#include "bench/BenchApp.h"
#include "bench/BenchProcesses.h"
#include "bench/ChatBench.h"
#include "bench/DisplayList.h"
#include "bench/ServerBench.h"
#include "bench/VoiceBench.h"
#include "bench/WalkBench.h"
#include "app/QXDriver.h"
#include "app/QXLogViewController.h"
#include "app/QXNavigationController.h"
#include "app/QXTrainingViewController.h"
#include "account/QXLoginViewController.h"
#include "account/QXMeViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXSearchViewController.h"
#include "course/video/QXCourseRow.h"
#include "net/QXPage.h"
#include "net/QXReply.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MallocArenas.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrames.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// ---- Processes --------------------------------------------------------------------------------

// A child with its standard input and output on pipes and its error output on /dev/null.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

Child spawnChild(const std::vector<std::string>& arguments, const std::string& home)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> environment = environmentWithHome(home);
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    Child child;
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

// Reads the output to its end (the child exits) and waits for the child.
bool finishChild(Child& child)
{
    if (child.input >= 0)
        ::close(child.input);
    char buffer[65536];
    while (::read(child.output, buffer, sizeof buffer) > 0) {
    }
    ::close(child.output);
    int status = 0;
    return child.pid > 0 && ::waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string kApp = QX_APP_PATH;

// A home in which the first-start guide was already seen, as most launches find it.
const std::string& returningHome()
{
    static const std::string home = [] {
        std::string folder = makeTemporaryFolder();
        Child child = spawnChild({kApp}, folder);
        const std::string walk = "tap 跳过\nquit\n";
        if (::write(child.input, walk.data(), walk.size()) < 0)
            folder.clear();
        finishChild(child);
        return folder;
    }();
    return home;
}

// `true`, spawned and waited for as qxapp is: what any process start costs on this machine.
void processTrue(benchmark::State& state)
{
    for (auto _ : state) {
        Child child = spawnChild({"true"}, {});
        if (!finishChild(child))
            state.SkipWithError("true failed");
    }
}

// printf 'quit\n' | qxapp: from the start to the exit at the first command. Argument 0 starts
// from a fresh home (the first-start guide shows), 1 from a home that has seen it.
void processToExit(benchmark::State& state)
{
    const bool returning = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string home = returning ? returningHome() : makeTemporaryFolder();
        state.ResumeTiming();
        Child child = spawnChild({kApp}, home);
        if (::write(child.input, "quit\n", 5) != 5 || !finishChild(child))
            state.SkipWithError("qxapp failed");
        state.PauseTiming();
        if (!returning)
            platform::FileManager::removeItem(home);
        state.ResumeTiming();
    }
}

// From the start until the first screen is printed: the tab bar waits for input.
void processToReady(benchmark::State& state)
{
    const bool returning = state.range(0) == 1;
    for (auto _ : state) {
        const std::string home = returning ? returningHome() : makeTemporaryFolder();
        const auto start = Clock::now();
        Child child = spawnChild({kApp}, home);
        char byte;
        const bool printed = ::read(child.output, &byte, 1) == 1;
        state.SetIterationTime(secondsSince(start));
        if (::write(child.input, "quit\n", 5) != 5 || !finishChild(child) || !printed)
            state.SkipWithError("qxapp failed");
        if (!returning)
            platform::FileManager::removeItem(home);
    }
}

// ---- The app in this process ------------------------------------------------------------------

struct BenchApp {
    std::string home;
    std::unique_ptr<sampleserver::SampleServer> server;
    std::shared_ptr<QXDriver> driver;
    std::shared_ptr<platform::Window> window; // the bench's own, for the screens measured
    std::shared_ptr<platform::NavigationController> navigation;
    std::string hotPage; // a 20-row course page as the server sends it
};

BenchApp& app()
{
    static BenchApp instance;
    return instance;
}

// The launch as qxapp runs it, in this process: the sample server, the app, then the tab bar's
// first frame laid out and drawn. Seconds it took, or a negative number when it failed.
double launchApp()
{
    auto& a = app();
    a.home = makeTemporaryFolder();
    platform::Paths::setHome(a.home);
    const auto start = Clock::now();
    a.server = sampleserver::startSampleApp(false);
    if (!a.server || platform::applicationMain(std::make_shared<AppDelegate>(), platform::Json::object()) != 0)
        return -1;
    auto window = appWindow();
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(drawWindow(*window));
    return secondsSince(start);
}

// Logged in, with a page of courses at hand and a window of the bench's own for the screens.
bool prepareScreens()
{
    auto& a = app();
    a.driver = std::make_shared<QXDriver>();
    drive({"tap 跳过", "tap #13", "tap 输入手机号码", "type 13800000001", "tap 输入密码", "type person123", "tap 登录", "wait 1"});

    httplib::Client client("127.0.0.1", a.server->port());
    auto reply = client.Get("/wapi/hot/course?page=1&pageSize=20");
    if (!reply)
        return false;
    a.hotPage = reply->body;
    // The search answers with that page, and proposes nothing.
    a.server->setReply("GET", "/wapi/search/schCourse", sampleserver::SampleReply::json(*platform::parseJson(a.hotPage)));
    a.server->setReply("GET", "/wapi/search/schKeyword",
                       sampleserver::SampleReply::json({{"errcode", 0}, {"message", "成功"}, {"data", platform::Json::array()}}));

    return true;
}

// The bench's own window for the screens it builds, made when first needed: its navigation
// stack hides the app's tab bar as any of the app's stacks does, so the walks through the app's
// own window run before it exists.
BenchApp& benchWindow()
{
    auto& a = app();
    if (!a.window) {
        a.window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        a.navigation = platform::NavigationController::initWithRootViewController<QXNavigationController>(
            std::make_shared<QXLogViewController>());
        a.window->setRootViewController(a.navigation);
        a.window->layoutIfNeeded();
    }
    return a;
}

constexpr const char* kFirstLaunch = "--first-launch";

// A first launch happens once per process: each iteration is a fresh qx_bench that launches the
// app and prints how long that took.
void firstLaunchInProcess(benchmark::State& state)
{
    for (auto _ : state) {
        Child child = spawnChild({"/proc/self/exe", kFirstLaunch}, {});
        std::string printed;
        char buffer[64];
        for (ssize_t n; (n = ::read(child.output, buffer, sizeof buffer)) > 0;)
            printed.append(buffer, size_t(n));
        const double seconds = std::atof(printed.c_str());
        if (!finishChild(child) || seconds <= 0) {
            state.SkipWithError("the launch failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// Launches again in this process, with everything already loaded and read once.
void launchInProcess(benchmark::State& state)
{
    auto keepWindow = appWindow();
    auto keepDelegate = platform::Application::shared().delegate();
    for (auto _ : state) {
        if (platform::applicationMain(std::make_shared<AppDelegate>(), platform::Json::object()) != 0)
            state.SkipWithError("launch failed");
        auto window = appWindow();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(drawWindow(*window));
        state.PauseTiming();
        settle();
        // Only the launched window stays; the delegate and window before it go.
        platform::Application::shared().resetForTesting();
        state.ResumeTiming();
    }
    platform::Application::shared().setDelegate(keepDelegate);
    keepWindow->makeKeyAndVisible();
}

// A screen as the bench shows it: made, then (optionally) acted on once pushed.
struct ScreenCase {
    const char* name;
    std::function<std::shared_ptr<platform::ViewController>()> make;
    std::function<void(platform::ViewController&)> act;
};

std::vector<ScreenCase> screenCases()
{
    return {
        {"training", [] { return std::make_shared<QXTrainingViewController>(); }, {}},
        {"me", [] { return std::make_shared<QXMeViewController>(); }, {}},
        {"login", [] { return std::make_shared<QXLoginViewController>(); }, {}},
        {"country_picker", [] { return std::make_shared<QXChooseCountryViewController>(); }, {}},
        {"course_search_results", [] { return std::make_shared<QXSearchViewController>(); },
         [](platform::ViewController& screen) {
             auto& search = dynamic_cast<QXSearchViewController&>(screen);
             settle();
             platform::finger::type(*search.keyField(), "拳");
             platform::finger::pressReturn(*search.keyField());
         }},
    };
}

void showScreen(const ScreenCase& screen)
{
    auto& a = benchWindow();
    auto controller = screen.make();
    a.navigation->pushViewController(controller, false);
    if (screen.act)
        screen.act(*controller);
    settle();
    a.window->layoutIfNeeded();
}

void leaveScreen()
{
    auto& a = app();
    a.navigation->popToRootViewControllerAnimated(false);
    settle();
    a.window->layoutIfNeeded();
}

void screenBuilt(benchmark::State& state, const ScreenCase& screen)
{
    auto& a = benchWindow();
    a.window->makeKeyAndVisible();
    drawWindow(*a.window);
    for (auto _ : state) {
        showScreen(screen);
        benchmark::DoNotOptimize(drawWindow(*a.window));
        state.PauseTiming();
        leaveScreen();
        drawWindow(*a.window);
        state.ResumeTiming();
    }
    appWindow()->makeKeyAndVisible();
}

void screenDumped(benchmark::State& state, const ScreenCase& screen)
{
    auto& a = benchWindow();
    a.window->makeKeyAndVisible();
    showScreen(screen);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::dumpScreen(*a.window, platform::DumpOptions{true}));
    leaveScreen();
    appWindow()->makeKeyAndVisible();
}

// The drawer lives in the tab bar: the menu button opens it.
void drawerBuilt(benchmark::State& state)
{
    auto window = appWindow();
    drawWindow(*window);
    for (auto _ : state) {
        platform::finger::tap(*platform::finger::findViewWithTag(*window, 1));
        settle();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(drawWindow(*window));
        state.PauseTiming();
        drive({"tap #1"});
        window->layoutIfNeeded();
        drawWindow(*window);
        state.ResumeTiming();
    }
}

void drawerDumped(benchmark::State& state)
{
    auto window = appWindow();
    drive({"tap #1"});
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::dumpScreen(*window, platform::DumpOptions{true}));
    drive({"tap #1"});
}

// The course rows of a page in a table, as the course lists show them.
class PageTable : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return int(page.rows().size()); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& indexPath) override
    {
        return QXCourseRow::cell(table, page.rows()[size_t(indexPath.row)]);
    }
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 110; }
    QXPage page;
};

void pageReloaded(benchmark::State& state)
{
    auto rows = std::make_shared<PageTable>();
    auto table = std::make_shared<platform::TableView>(platform::Rect(0, 64, 375, 603));
    table->setDataSource(rows);
    table->setDelegate(rows);
    for (auto _ : state) {
        const auto request = rows->page.reload();
        rows->page.handleReply(request, QXReply::decode(app().hotPage));
        table->reloadData();
        table->layoutIfNeeded();
    }
    if (rows->page.rows().size() != 20)
        state.SkipWithError("the page did not have 20 rows");
}

void shotSaved(benchmark::State& state)
{
    auto window = appWindow();
    drive({kTrainingTab});
    const std::string path = app().home + "/shot.png";
    for (auto _ : state) {
        window->layoutIfNeeded();
        if (!platform::Renderer::renderWindowToPNG(*window, path))
            state.SkipWithError("the shot was not saved");
    }
    drive({kHomeTab});
}


// ---- Scrolling ---------------------------------------------------------------------------------

// The tallest list on show: the one a finger scrolls.
std::shared_ptr<platform::TableView> mainList(platform::Window& window)
{
    std::shared_ptr<platform::TableView> found;
    for (auto& table : platform::finger::findViewsOfType<platform::TableView>(window, platform::finger::Search::VisibleOnly)) {
        if (!platform::finger::isWithinReach(*table))
            continue;
        if (!found || table->frame().height() > found->frame().height())
            found = table;
    }
    return found;
}

// A frame of a list scrolled by 40 points. The list goes down its loaded rows and starts again
// at the top before it comes near the end, where the next page would load.
void scrollFrame(benchmark::State& state, std::vector<std::string> setup, std::vector<std::string> teardown)
{
    auto window = appWindow();
    window->makeKeyAndVisible();
    drive(setup);
    window->layoutIfNeeded();
    auto table = mainList(*window);
    if (!table || table->contentSize().height < table->frame().height() + 600) {
        state.SkipWithError("no list long enough to scroll");
        drive(teardown);
        return;
    }
    const double last = table->contentSize().height - table->frame().height() - 400;
    benchmark::DoNotOptimize(drawWindow(*window));
    double y = 0;
    for (auto _ : state) {
        y += 40;
        if (y > last) {
            state.PauseTiming();
            y = 0;
            table->setContentOffset(platform::Point(0, y));
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(drawWindow(*window));
            y = 40;
            state.ResumeTiming();
        }
        table->setContentOffset(platform::Point(0, y));
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(drawWindow(*window));
    }
    table->setContentOffset(platform::Point(0, 0));
    settle();
    drive(teardown);
}

// ---- Whole frames ------------------------------------------------------------------------------

// A tab's whole frame drawn again and again: by the renderer in one pass (0), or as a window's
// first frame (1).
void wholeFrame(benchmark::State& state, std::string tab)
{
    auto window = appWindow();
    drive({tab, "wait 1"});
    window->layoutIfNeeded();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(platform::Renderer::renderWindowToImage(*window, platform::Screen::main().scale()));
        } else {
            platform::WindowFrames frames;
            benchmark::DoNotOptimize(frames.draw(*window, platform::Screen::main().scale()));
        }
    }
    drive({kHomeTab});
}

// ---- Floors ------------------------------------------------------------------------------------

void floorDrawn(benchmark::State& state, const std::function<DisplayList()>& capture)
{
    const DisplayList list = capture();
    if (list.size() == 0) {
        state.SkipWithError("the screen showed nothing");
        return;
    }
    const platform::Size screen = platform::Screen::main().bounds().size;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.draw(screen, platform::Screen::main().scale()));
    state.counters["items"] = double(list.size());
}

// ---- Memory ------------------------------------------------------------------------------------

// The README's longest walk: logged in, the shows feed to its second page, a joined course and
// one of its lessons playing. Reports qxapp's peak resident set in MiB, read from the process
// itself before it quits: the rusage of a child counts the spawning process's own resident set,
// which the child shares until it runs qxapp.
void peakMemory(benchmark::State& state)
{
    const std::string walk =
        "tap 跳过\ntap #13\ntap 输入手机号码\ntype 13800000001\ntap 输入密码\ntype person123\ntap 登录\nwait 1\n"
        "tap 展示\nwait 1\nscroll 8000\nwait 1\ntap #11\nwait 1\ntap 太极拳入门二十四式\nwait 1\nscroll 600\n"
        "tap 1、起势\nwait 2\nwait 0.01\n";
    const std::string last = "== wait 0.01";
    double peak = 0;
    for (auto _ : state) {
        const std::string home = makeTemporaryFolder();
        Child child = spawnChild({kApp}, home);
        if (::write(child.input, walk.data(), walk.size()) != ssize_t(walk.size()))
            state.SkipWithError("qxapp took no walk");
        // Until the walk's last command is printed; then the peak, then the quit.
        std::string printed;
        char buffer[65536];
        for (ssize_t n; printed.find(last) == std::string::npos && (n = ::read(child.output, buffer, sizeof buffer)) > 0;)
            printed.append(buffer, size_t(n));
        const double kib = double(processStatus(child.pid).peakKiB);
        if (kib <= 0)
            state.SkipWithError("qxapp ended before its walk did");
        peak = std::max(peak, kib / 1024.0);
        if (::write(child.input, "quit\n", 5) != 5 || !finishChild(child))
            state.SkipWithError("qxapp failed on the walk");
        platform::FileManager::removeItem(home);
    }
    state.counters["peak_MiB"] = peak;
}

} // namespace

void settle()
{
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < 20; ++round) {
        loop.drain();
        if (platform::URLConnection::runningCount() == 0)
            return;
        bool idle = false;
        platform::URLConnection::notifyWhenIdle([&idle] { idle = true; });
        loop.runUntil([&idle] { return idle; }, 5.0);
    }
}

std::string drive(const std::vector<std::string>& lines)
{
    std::string complaint;
    for (const auto& line : lines) {
        if (line.rfind("wait", 0) == 0) {
            const double seconds = line.size() > 5 ? std::atof(line.c_str() + 5) : 1.0;
            platform::RunLoop::main().runUntil([] { return false; }, seconds);
        } else {
            // The driver prints "== <command>", then what it could not do, then the screen.
            const std::string printed = app().driver->run(line);
            const size_t start = printed.find('\n') + 1;
            const std::string said = printed.substr(start, printed.find('\n', start) - start);
            if (complaint.empty() && !said.empty() && said.rfind("Window", 0) != 0 && said.rfind("opened ", 0) != 0)
                complaint = line + ": " + said;
        }
        settle();
    }
    return complaint;
}

std::shared_ptr<platform::Window> appWindow() { return platform::Application::shared().delegate()->window(); }

std::shared_ptr<platform::Image> drawWindow(const platform::Window& window)
{
    // Each window's frames as a display shows them: drawn again where they changed.
    static std::map<const platform::Window*, std::unique_ptr<platform::WindowFrames>> frames;
    auto& drawn = frames[&window];
    if (!drawn)
        drawn = std::make_unique<platform::WindowFrames>();
    return drawn->draw(window, platform::Screen::main().scale());
}

int main(int argc, char** argv)
{
    // The app's heaps as qxapp keeps them.
    platform::keepFewMallocArenas();
    // A qxapp that dies before reading its input must not take the bench with it.
    std::signal(SIGPIPE, SIG_IGN);
    // The app's diagnostic lines would break up the table.
    platform::Log::setSink([](std::string_view) {});
    if (argc == 2 && std::string_view(argv[1]) == kFirstLaunch) {
        const double seconds = launchApp();
        std::printf("%.9f\n", seconds);
        if (app().server)
            app().server->stop();
        platform::FileManager::removeItem(app().home);
        return seconds > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (launchApp() < 0 || !prepareScreens()) {
        std::fprintf(stderr, "qx_bench: the app could not start\n");
        return 1;
    }

    // First what runs in the app's own window, before the bench makes a window of its own and
    // before the launches in process leave the tab bar no longer the app's shared one.
    registerWalkBenchmarks();
    benchmark::RegisterBenchmark("scroll/shows_feed", scrollFrame, std::vector<std::string>{"tap 展示", "wait 1"},
                                 std::vector<std::string>{"tap 发现"})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scroll/course_list", scrollFrame,
                                 std::vector<std::string>{"tap #1", "tap 热门课程", "wait 1"}, std::vector<std::string>{"back"})
        ->Unit(benchmark::kMillisecond);
    // The chat with a coach, after 30 messages sent in it.
    std::vector<std::string> chat{"tap 50,470", "wait 1", "tap 发消息", "wait 1", "tap 163,644"};
    for (int i = 1; i <= 30; ++i) {
        chat.push_back("type 第" + std::to_string(i) + "条：今天练了二十四式的起势、野马分鬃和白鹤亮翅");
        chat.push_back("return");
    }
    chat.push_back("wait 1");
    benchmark::RegisterBenchmark("scroll/chat", scrollFrame, chat, std::vector<std::string>{"back", "back"})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/shows_feed", floorDrawn, std::function<DisplayList()>([] {
                                     drive({"tap 展示", "wait 1"});
                                     appWindow()->layoutIfNeeded();
                                     auto list = DisplayList::capture(*appWindow());
                                     drive({"tap 发现"});
                                     return list;
                                 }))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("frame/me_tab", wholeFrame, std::string(kMeTab))->ArgName("frames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("launch/true", processTrue)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("launch/process_to_ready", processToReady)
        ->ArgName("returning")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("launch/process_to_exit", processToExit)
        ->ArgName("returning")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("launch/in_process_first", firstLaunchInProcess)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("launch/in_process_again", launchInProcess)->Unit(benchmark::kMillisecond);
    static const auto cases = screenCases();
    for (const auto& screen : cases)
        benchmark::RegisterBenchmark((std::string("screen/") + screen.name).c_str(), screenBuilt, screen)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("screen/drawer", drawerBuilt)->Unit(benchmark::kMillisecond);
    // The floors of three screens: two the bench builds, and the shows feed in the app.
    for (size_t i : {size_t(0), size_t(1)}) {
        benchmark::RegisterBenchmark((std::string("floor/") + cases[i].name).c_str(), floorDrawn,
                                     std::function<DisplayList()>([i] {
                                         auto& a = benchWindow();
                                         a.window->makeKeyAndVisible();
                                         showScreen(cases[i]);
                                         auto list = DisplayList::capture(*a.window);
                                         leaveScreen();
                                         appWindow()->makeKeyAndVisible();
                                         return list;
                                     }))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("memory/longest_walk", peakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (const auto& screen : cases)
        benchmark::RegisterBenchmark((std::string("dump/") + screen.name).c_str(), screenDumped, screen)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dump/drawer", drawerDumped)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("page/decode_reload_20_rows", pageReloaded)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("shot/png", shotSaved)->Unit(benchmark::kMillisecond);
    registerChatBenchmarks();
    registerVoiceBenchmarks();
    registerServerBenchmarks();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The bench's screens go while the run loop their timers are on still stands.
    app().navigation.reset();
    app().window.reset();
    app().server->stop();
    platform::FileManager::removeItem(app().home);
    if (!returningHome().empty())
        platform::FileManager::removeItem(returningHome());
    return 0;
}
