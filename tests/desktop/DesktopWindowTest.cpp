// The app in a real desktop window: Xvfb plays the display, xdotool the person's mouse and
// keyboard (real X events), xwd reads the window's pixels back from the X server. What the
// window shows is compared with the renderer's picture of the same state (the driver's shot),
// and the driver's dump tells which screen it is.
#include "platform/desktop/Viewport.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"
#include "tests/desktop/XDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Viewport;

namespace {

// An XWD dump of a 24-bit TrueColor window (what Xvfb gives), as RGB rows.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

uint32_t bigEndian(const std::string& data, size_t at)
{
    return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 | uint32_t(uint8_t(data[at + 2])) << 8 |
           uint32_t(uint8_t(data[at + 3]));
}

std::optional<WindowPixels> readXwd(const std::string& data)
{
    if (data.size() < 100)
        return std::nullopt;
    const uint32_t headerSize = bigEndian(data, 0);
    const uint32_t width = bigEndian(data, 16);
    const uint32_t height = bigEndian(data, 20);
    const uint32_t byteOrder = bigEndian(data, 28);
    const uint32_t bitsPerPixel = bigEndian(data, 44);
    const uint32_t bytesPerLine = bigEndian(data, 48);
    const uint32_t colours = bigEndian(data, 76);
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || data.size() < start + size_t(bytesPerLine) * height)
        return std::nullopt;
    WindowPixels pixels{int(width), int(height), {}};
    pixels.rgb.reserve(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = start + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const uint32_t byte = uint8_t(data[at + size_t(i)]);
                v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            pixels.rgb.push_back(uint8_t(v >> 16));
            pixels.rgb.push_back(uint8_t(v >> 8));
            pixels.rgb.push_back(uint8_t(v));
        }
    }
    return pixels;
}

// The share of pixels whose colour differs by more than a little from the picture's: the
// window shows the picture pixel for pixel, but for a text caret that may blink in between.
double mismatch(const WindowPixels& window, const platform::Image& picture)
{
    if (window.width != picture.pixelWidth() || window.height != picture.pixelHeight())
        return 1;
    size_t differing = 0;
    const auto& rgba = picture.pixels();
    for (size_t i = 0, j = 0; i < window.rgb.size(); i += 3, j += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(window.rgb[i + size_t(c)]) - int(rgba[j + size_t(c)])) > 12) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / double(size_t(window.width) * size_t(window.height));
}

// The app's stores (opened at every start) as it leaves them: a store that was open and not
// closed keeps its write-ahead log beside it.
void expectStoresClosed(const std::string& home)
{
    for (const char* store : {"Library/backend/backend.sqlite", "StoreKit/transactions.sqlite"}) {
        const std::filesystem::path path = std::filesystem::path(home) / store;
        EXPECT_TRUE(std::filesystem::exists(path)) << store << " was opened";
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << store << " was left open";
    }
}

std::string tail(const std::string& text) { return text.substr(text.size() > 4000 ? text.size() - 4000 : 0); }

class DesktopWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = new Display(); }
    static void TearDownTestSuite()
    {
        delete display;
        display = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        app = startInWindow(*display, home.path(), {"--scale", "2"}, windowId);
        ASSERT_FALSE(windowId.empty()) << app->errors();
    }
    void TearDown() override
    {
        if (app) {
            app->write("quit\n");
            const auto code = app->waitForExit(kStepSeconds);
            const std::string errors = app->errors();
            EXPECT_EQ(code, 0) << "quit ends the app with its window\n" << tail(errors);
        }
    }

    std::string x(const std::vector<std::string>& argv) { return onDisplay(*display, argv); }
    // A point of the phone's screen, as the pointer reaches it in the window.
    void click(Point at)
    {
        x({"xdotool", "mousemove", "--window", windowId, std::to_string(int(at.x * scale)), std::to_string(int(at.y * scale)),
           "click", "1"});
    }

    // Runs a driver command and returns what it printed: the text up to a fence command after it.
    std::string drive(const std::string& command)
    {
        const std::string fence = "== post qx-fence-" + std::to_string(++fences);
        const size_t from = app->output().size();
        app->write(command + "\npost qx-fence-" + std::to_string(fences) + "\n");
        EXPECT_TRUE(app->waitForOutput([&](const std::string& out) { return out.find(fence, from) != std::string::npos; },
                                       kStepSeconds))
            << command;
        const std::string out = app->output();
        const size_t end = out.find(fence, from);
        return end == std::string::npos ? std::string() : out.substr(from, end - from);
    }
    // Asks for the screen until it shows the text, or no longer does (the window's events run on
    // the app's own time).
    bool screenShows(const std::string& text, bool shown = true)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if ((drive("dump").find(text) != std::string::npos) == shown)
                return true;
        }
        return false;
    }
    // The renderer's picture of the state the app is in, and then the window's pixels until they
    // show the same (the window draws on its own frame after the state changed).
    void expectWindowShowsTheScreen(const std::string& name)
    {
        const std::string path = home.path() + "/" + name + ".png";
        ASSERT_NE(drive("shot " + path).find("saved " + path), std::string::npos);
        auto picture = platform::Image::imageWithContentsOfFile(path, 2);
        ASSERT_TRUE(picture);
        double best = 1;
        for (int tries = 0; tries < 100 && best > 0.002; ++tries) {
            auto pixels = readXwd(x({"xwd", "-silent", "-id", windowId}));
            if (pixels)
                best = std::min(best, mismatch(*pixels, *picture));
        }
        EXPECT_LE(best, 0.002) << name << ": the window differs from the renderer's picture";
    }

    static Display* display;
    // Window pixels per point.
    double scale = 2;
    TemporaryHome home;
    std::unique_ptr<ChildProcess> app;
    std::string windowId;
    int fences = 0;
};

Display* DesktopWindowTest::display = nullptr;

// A full-HD display, on which the window chooses its own scale.
class FullHdWindowTest : public DesktopWindowTest {
protected:
    static void SetUpTestSuite() { display = new Display("1920x1080x24"); }

    void SetUp() override
    {
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        app = startInWindow(*display, home.path(), {}, windowId);
        ASSERT_FALSE(windowId.empty()) << app->errors();
        // The start line says the scale chosen.
        const std::string errors = app->errors();
        const std::string said = " at scale ";
        const size_t at = errors.find(said, errors.find("qxapp: window "));
        ASSERT_NE(at, std::string::npos) << errors;
        scale = std::stod(errors.substr(at + said.size()));
    }
};

TEST_F(FullHdWindowTest, WithoutAScaleTheWindowFitsTheDisplayAndAClickOnEveryTabLands)
{
    EXPECT_NE(app->errors().find("qxapp: window 563x1001 at scale 1.5 (the largest that fits the display's 1920x1080"),
              std::string::npos)
        << app->errors();
    std::map<std::string, int> geometry;
    std::istringstream shell(x({"xdotool", "getwindowgeometry", "--shell", windowId}));
    for (std::string line; std::getline(shell, line);) {
        if (const size_t equals = line.find('='); equals != std::string::npos)
            geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    EXPECT_EQ(geometry["WIDTH"], 563);
    EXPECT_EQ(geometry["HEIGHT"], 1001);
    EXPECT_GE(geometry["X"], 0);
    EXPECT_GE(geometry["Y"], 0) << "the bar is on the display";
    EXPECT_LE(geometry["X"] + geometry["WIDTH"], 1920);
    EXPECT_LE(geometry["Y"] + geometry["HEIGHT"], 1080) << "the tab bar is on the display";

    click({345, 42});
    ASSERT_TRUE(screenShows("background=tabbar_2"));
    struct Tab {
        Point at;
        std::string shows;
    };
    // A logged-out user's message tab, me tab and the round button in the middle ask for a login,
    // whose back button leads back to the tabs.
    const std::vector<Tab> tabs = {
        {{118, 642}, "background=tabbar_2_en selected"}, {{39, 642}, "background=tabbar_1_en selected"},
        {{256, 642}, "个人登录"},                        {{335, 642}, "个人登录"},
        {{187, 630}, "个人登录"},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(std::to_string(int(tab.at.x)) + "," + std::to_string(int(tab.at.y)));
        click(tab.at);
        ASSERT_TRUE(screenShows(tab.shows));
        if (tab.shows == "个人登录") {
            click({22, 42});
            ASSERT_TRUE(screenShows("个人登录", false));
        }
    }
}

TEST_F(DesktopWindowTest, ClicksWalkFromTheGuideToTheTrainingTabWhoseListTheWheelScrolls)
{
    expectWindowShowsTheScreen("guide");
    // 跳过 sits at the guide's top right.
    click({345, 42});
    ASSERT_TRUE(screenShows("background=tabbar_2"));
    expectWindowShowsTheScreen("home");
    // The training tab.
    click({118, 642});
    ASSERT_TRUE(screenShows("我的课程"));
    expectWindowShowsTheScreen("training");

    x({"xdotool", "mousemove", "--window", windowId, "375", "800", "click", "--repeat", "3", "5"});
    ASSERT_TRUE(screenShows("offset=(0,120)"));
    expectWindowShowsTheScreen("training-scrolled");
}

TEST_F(DesktopWindowTest, DigitsTypedOnTheKeyboardGoIntoTheLoginField)
{
    click({345, 42});
    ASSERT_TRUE(screenShows("background=tabbar_4"));
    // The me tab asks a logged-out user to log in.
    click({335, 642});
    ASSERT_TRUE(screenShows("输入手机号码"));
    click({227, 162});
    ASSERT_TRUE(screenShows("placeholder=\"输入手机号码\" font=15 editing"));
    x({"xdotool", "type", "--window", windowId, "13800000001"});
    ASSERT_TRUE(screenShows("\"13800000001\""));
    x({"xdotool", "key", "--window", windowId, "BackSpace"});
    ASSERT_TRUE(screenShows("\"1380000000\""));
    expectWindowShowsTheScreen("login-typed");
}

// SIGTERM, SIGINT and SIGHUP (the terminal that started it closed) reach an app whose window
// hears nothing else, and end it as closing the window does.
TEST(DesktopSignalTest, EachSignalEndsTheAppInOrderAtOnce)
{
    Display display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::vector<std::pair<int, std::string>> cases = {
        {SIGTERM, "qxapp: terminated, ending\n"}, {SIGINT, "qxapp: interrupted, ending\n"}, {SIGHUP, "qxapp: hung up, ending\n"}};
    for (const auto& [signal, said] : cases) {
        SCOPED_TRACE(said);
        TemporaryHome home;
        std::string windowId;
        auto app = startInWindow(display, home.path(), {"--scale", "1"}, windowId);
        ASSERT_FALSE(windowId.empty()) << app->errors();
        ::kill(app->pid(), signal);
        EXPECT_EQ(app->waitForExit(kStepSeconds), 128 + signal) << tail(app->errors());
        EXPECT_EQ(app->endedBySignal(), 0) << "it ended by itself, as the signal's number tells";
        EXPECT_NE(app->errors().find(said), std::string::npos) << tail(app->errors());
        expectStoresClosed(home.path());
    }
}

// The app without a window, as a terminal runs it; the driver's first screen printed.
std::unique_ptr<ChildProcess> startHeadless(const std::vector<std::string>& before, const std::string& home,
                                            const std::string& firstCommand = "dump")
{
    std::vector<std::string> argv = before;
    argv.push_back(QX_APP_BINARY);
    auto app = std::make_unique<ChildProcess>(argv, ChildProcess::Environment{{"QX_HOME", home}, {"SDL_AUDIODRIVER", "dummy"}});
    app->writeLine(firstCommand);
    app->waitForOutput([&](const std::string& out) { return out.find("== " + firstCommand) != std::string::npos; },
                       kStartSeconds);
    return app;
}

size_t endingLines(const std::string& errors)
{
    size_t count = 0;
    for (size_t at = errors.find(", ending\n"); at != std::string::npos; at = errors.find(", ending\n", at + 1))
        ++count;
    return count;
}

// Closing the terminal that runs the app ends it as SIGTERM does: its stores closed, its status
// the signal's number past 128. One started to outlive its terminal (nohup) does.
TEST(HeadlessSignalTest, AHangUpEndsTheAppInOrderUnlessItWasStartedToIgnoreIt)
{
    TemporaryHome home;
    auto app = startHeadless({}, home.path());
    ASSERT_NE(app->output().find("== dump"), std::string::npos) << tail(app->errors());
    ::kill(app->pid(), SIGHUP);
    EXPECT_EQ(app->waitForExit(kStepSeconds), 128 + SIGHUP) << tail(app->errors());
    EXPECT_EQ(app->endedBySignal(), 0) << "ended in order, not killed by the hang-up";
    EXPECT_NE(app->errors().find("qxapp: hung up, ending\n"), std::string::npos) << tail(app->errors());
    expectStoresClosed(home.path());

    TemporaryHome nohupHome;
    auto kept = startHeadless({"nohup"}, nohupHome.path());
    ASSERT_NE(kept->output().find("== dump"), std::string::npos) << tail(kept->errors());
    // Taken in the order sent, the lower number first: a hang-up it heard would end it before the
    // SIGTERM could.
    ::kill(kept->pid(), SIGHUP);
    ::kill(kept->pid(), SIGTERM);
    EXPECT_EQ(kept->waitForExit(kStepSeconds), 128 + SIGTERM) << tail(kept->errors());
    EXPECT_EQ(kept->endedBySignal(), 0);
    EXPECT_EQ(kept->errors().find("hung up"), std::string::npos) << tail(kept->errors());
    EXPECT_NE(kept->errors().find("qxapp: terminated, ending\n"), std::string::npos) << tail(kept->errors());
}

// The orderly end waits for the command under way (here a long `wait`), so a second signal is
// the way out: it ends the app at once, by that signal, without a second word.
TEST(HeadlessSignalTest, ASecondSignalWhileTheEndIsHeldUpEndsTheAppAtOnce)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TemporaryHome home;
        auto app = startHeadless({}, home.path(), "wait 600");
        ASSERT_NE(app->output().find("== wait 600"), std::string::npos) << tail(app->errors());
        ::kill(app->pid(), signal);
        ASSERT_TRUE(app->waitForErrors([](const std::string& errors) { return endingLines(errors) > 0; }, kStepSeconds))
            << tail(app->errors());
        EXPECT_FALSE(app->waitForExit(0)) << "the first one waits for the command";
        ::kill(app->pid(), signal);
        EXPECT_EQ(app->waitForExit(kStepSeconds), 128 + signal) << tail(app->errors());
        EXPECT_EQ(app->endedBySignal(), signal);
        EXPECT_EQ(endingLines(app->errors()), 1u) << tail(app->errors());
    }
}

// The X server ends under the app (a logout, a restart, a dropped forwarded display): the app says
// so and ends in its own order.
TEST(DesktopLostDisplayTest, TheAppEndsInOrderWhenItsDisplayGoesAway)
{
    Display display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TemporaryHome home;
    std::string windowId;
    auto app = startInWindow(display, home.path(), {"--scale", "1"}, windowId);
    ASSERT_FALSE(windowId.empty()) << app->errors();
    display.kill();
    EXPECT_EQ(app->waitForExit(kStepSeconds), 1) << "not killed by a signal, nor exit 0\n" << tail(app->errors());
    const std::string errors = app->errors();
    const std::string said = "qxapp: the display " + display.name() + " went away; ending\n";
    const size_t at = errors.find(said);
    EXPECT_NE(at, std::string::npos) << tail(errors);
    EXPECT_EQ(errors.find(said, at + 1), std::string::npos) << "one line";
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << tail(errors);
    expectStoresClosed(home.path());
}

TEST_F(DesktopWindowTest, TheWindowIsTitledWithTheAppsNameAsItsMenuEntryIs)
{
    const auto entry = platform::FileManager::readFile(std::string(QX_SOURCE_DIR) + "/app/qxapp.desktop.in");
    ASSERT_TRUE(entry);
    const std::string key = "\nName[zh_CN]=";
    const size_t at = entry->find(key);
    ASSERT_NE(at, std::string::npos);
    const std::string name = entry->substr(at + key.size(), entry->find('\n', at + key.size()) - at - key.size());
    const std::string title = ChildProcess::capture({"xprop", "-id", windowId, "-notype", "_NET_WM_NAME"},
                                                    {{"DISPLAY", display->name()}, {"LC_ALL", "C.UTF-8"}}, kStepSeconds);
    EXPECT_EQ(title, "_NET_WM_NAME = \"" + name + "\"\n");
}

// A drag cut short by the window being hidden, its button let go meanwhile (where the window
// hears nothing): once shown again, the window takes the next click as a click.
TEST_F(DesktopWindowTest, AfterTheWindowWasHiddenMidDragTheFirstClickLands)
{
    click({345, 42});
    ASSERT_TRUE(screenShows("background=tabbar_2"));
    x({"xdotool", "mousemove", "--window", windowId, "375", "700", "mousedown", "1", "mousemove", "--window", windowId, "375",
       "600"});
    x({"xdotool", "windowunmap", "--sync", windowId});
    x({"xdotool", "mouseup", "1"});
    x({"xdotool", "windowmap", "--sync", windowId});
    // The training tab.
    click({118, 642});
    EXPECT_TRUE(screenShows("我的课程")) << "the click after the window came back";
}

TEST_F(DesktopWindowTest, AClickOnCloseEndsAScreenTheDriverOpened)
{
    drive("tap 跳过");
    ASSERT_NE(drive("open ChatListViewController").find("text=\"关闭\""), std::string::npos);
    // Once the window shows the screen, it takes the click.
    expectWindowShowsTheScreen("opened");
    // 关闭 sits at the left of the bar, under the status bar.
    click({30, 42});
    EXPECT_TRUE(screenShows("关闭", false)) << "the click closed the screen";
}

// A machine without a sound card (a card no machine has, through the sound library most desktops
// have): the app says so in one line of its own, and the library's own lines stay out of the
// terminal.
TEST(DesktopSoundTest, WithoutASoundCardTheAppSaysSoInOneLineOfItsOwn)
{
    Display display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TemporaryHome home;
    ChildProcess app({QX_APP_BINARY, "--window", "--scale", "1"}, {{"DISPLAY", display.name()},
                                                                   {"WAYLAND_DISPLAY", std::nullopt},
                                                                   {"QX_HOME", home.path()},
                                                                   {"SDL_AUDIODRIVER", "alsa"},
                                                                   {"AUDIODEV", "hw:99"}});
    app.write("quit\n");
    ASSERT_EQ(app.waitForExit(kStartSeconds), 0) << tail(app.errors());
    const std::string errors = app.errors();
    const std::string said = "qxapp: no sound (";
    const size_t at = errors.find(said);
    EXPECT_NE(at, std::string::npos) << errors;
    EXPECT_EQ(errors.find(said, at + 1), std::string::npos) << "one line\n" << errors;
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
}

TEST(DesktopFallbackTest, WithoutADisplayTheAppSaysSoOnceAndRunsHeadless)
{
    TemporaryHome home;
    ChildProcess app({QX_APP_BINARY, "--window"},
                     {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QX_HOME", home.path()}});
    app.write("tap 跳过\nquit\n");
    ASSERT_EQ(app.waitForExit(kStartSeconds), 0) << app.errors();
    const std::string errors = app.errors();
    const std::string said = "qxapp: no window (";
    const size_t at = errors.find(said);
    ASSERT_NE(at, std::string::npos) << errors;
    EXPECT_EQ(at, 0u) << "the first line, before what the app's screens log\n" << errors;
    EXPECT_EQ(errors.find(said, at + 1), std::string::npos) << "one line";
    EXPECT_NE(errors.find("running headless\n", at), std::string::npos);
    const std::string out = app.output();
    EXPECT_NE(out.find("== tap 跳过"), std::string::npos);
    EXPECT_NE(out.find("background=tabbar_2", out.find("== tap 跳过")), std::string::npos) << "the driver went on as headless";
}

TEST(ViewportTest, TheScreenFillsAsMuchOfTheWindowAsItsShapeAllowsAndClicksMapBack)
{
    const Size phone{375, 667};
    struct Case {
        int width;
        int height;
        Rect area;
        double scale;
    };
    const std::vector<Case> cases = {
        {750, 1334, Rect(0, 0, 750, 1334), 2},
        {375, 667, Rect(0, 0, 375, 667), 1},
        // Wider than the phone: black at the sides.
        {1000, 667, Rect(312, 0, 375, 667), 1},
        // Taller: black above and below.
        {375, 1000, Rect(0, 166, 375, 667), 1},
        {1500, 2668, Rect(0, 0, 1500, 2668), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto viewport = Viewport::fit(phone, c.width, c.height);
        EXPECT_EQ(viewport.area, c.area);
        EXPECT_DOUBLE_EQ(viewport.scale, c.scale);
        const Point corner = viewport.pointAt(c.area.maxX(), c.area.maxY());
        EXPECT_NEAR(corner.x, 375, 1e-9);
        EXPECT_NEAR(corner.y, 667, 1e-9);
        const Rect back = viewport.pixelsOf(Rect(10, 20, 30, 40));
        EXPECT_NEAR(viewport.pointAt(back.x(), back.y()).x, 10, 1e-9);
        EXPECT_NEAR(viewport.pointAt(back.x(), back.y()).y, 20, 1e-9);
    }
    EXPECT_LT(Viewport::fit(phone, 1000, 667).pointAt(100, 300).x, 0) << "a click in the black lies off the screen";
    EXPECT_EQ(Viewport::fit(phone, 0, 0).scale, 1) << "a window of no size";
}

TEST(ViewportTest, AWindowOpensAtTheLargestScaleThatFitsTheRoom)
{
    const Size phone{375, 667};
    struct Case {
        Size room;
        double scale;
    };
    const std::vector<Case> cases = {
        {{2560, 1400}, 2},
        {{750, 1334}, 2},
        // Full HD less a frame: the whole screen at 1.5 is 563 x 1001.
        {{1904, 1032}, 1.5},
        {{750, 1333}, 1.5},
        {{1350, 720}, 1},
        // Below 1 in twentieths: 0.95 is 356 x 634.
        {{1280, 640}, 0.95},
        {{300, 300}, 0.5},
        {{0, 0}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.width) + "x" + std::to_string(c.room.height));
        EXPECT_DOUBLE_EQ(Viewport::scaleToFit(phone, c.room), c.scale);
    }
}

} // namespace
