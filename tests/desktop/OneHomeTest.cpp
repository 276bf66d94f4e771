// What one home allows, with the app as its own process: one app at a time (a second start on a
// home in use says so and ends, and the lock goes with the app however it ends), no home that
// cannot be the user's own, and a home whose disk refuses the app's writes (full, or read-only) is
// told on screen once a run.
#include "platform/foundation/FileManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Environment = ChildProcess::Environment;

// Generous bounds: the app may be built with sanitizers on a busy machine.
constexpr double kBound = 60;

// Starts the app on the home with the lines on its input, which stays open.
std::unique_ptr<ChildProcess> startApp(const std::string& home, const std::vector<std::string>& lines = {},
                                       std::vector<std::string> before = {})
{
    before.push_back(QX_APP_BINARY);
    auto app = std::make_unique<ChildProcess>(before, Environment{{"QX_HOME", home}, {"SDL_AUDIODRIVER", "dummy"}});
    for (const auto& line : lines)
        app->writeLine(line);
    return app;
}

bool printedFirstScreen(ChildProcess& app)
{
    return app.waitForOutput([](const std::string& out) { return out.find("== dump") != std::string::npos; }, kBound);
}

// The output from the command's heading on; empty when the command never ran.
std::string after(const std::string& out, const std::string& command)
{
    const size_t at = out.find("== " + command + "\n");
    return at == std::string::npos ? std::string() : out.substr(at);
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(OneHomeTest, ASecondAppOnAHomeInUseSaysSoAndLeavesTheFirstOnesLoginInPlace)
{
    TemporaryHome home;
    auto first = startApp(home.path());
    ASSERT_TRUE(printedFirstScreen(*first)) << first->errors();

    // A launcher clicked twice: the second start finds the home in use and ends at once.
    auto second = startApp(home.path(), {"tap 跳过"});
    const auto ended = second->waitForExit(kBound);
    EXPECT_EQ(ended, std::optional<int>(1)) << "the second app ends by itself";
    const std::string said = second->errors();
    EXPECT_NE(said.find("is in use by another qxapp (process " + std::to_string(first->pid()) + ")"), std::string::npos) << said;
    EXPECT_EQ(occurrences(said, "\n"), 1u) << "one line: " << said;
    EXPECT_EQ(second->output(), "") << "it showed nothing";

    for (const auto& line : logInWalk())
        first->writeLine(line);
    first->writeLine("quit");
    ASSERT_EQ(first->waitForExit(kBound), 0) << first->errors();
    ASSERT_NE(after(first->output(), "tap 登录").find("登录成功！"), std::string::npos) << "the first app logged in";
    // Whatever the second did ends before the next start.
    second->finish(kBound);

    auto next = startApp(home.path(), {"tap #13", "wait 1", "quit"});
    ASSERT_EQ(next->waitForExit(kBound), 0) << next->errors();
    const std::string me = after(next->output(), "tap #13");
    EXPECT_NE(me.find("text=\"小龙\""), std::string::npos) << "the next start is still logged in, as the person";
    EXPECT_EQ(me.find("输入手机号码"), std::string::npos);
}

// A home that cannot be the app's own: none named (no HOME, so no folder of the user's), a file,
// or a lock that is a link (never followed), a folder (through which two apps would share the
// home) or a named pipe (which must not hold the app in open()). The app says so in one line and
// ends, having shown nothing and written nowhere.
TEST(OneHomeTest, AHomeThatCannotBeTheAppsOwnIsRefusedInOneLine)
{
    TemporaryHome root;
    const std::string home = root / "home";
    const std::string lock = home + "/qxapp.lock";
    const std::string precious = root / "precious.txt";
    const std::string file = root / "file";
    const std::string refusal = "; one home runs one app at a time\n";
    const struct {
        const char* name;
        Environment environment;
        std::function<void()> plant;
        std::string said;
    } cases[] = {
        {"no home",
         {{"QX_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}},
         [] {},
         "qxapp: no home for the app's files (neither QX_HOME, XDG_DATA_HOME nor HOME is set); set QX_HOME to a folder of "
         "your own\n"},
        {"a file",
         {{"QX_HOME", file}},
         [&] { ASSERT_TRUE(platform::FileManager::writeFile(file, "mine")); },
         "qxapp: the home " + file + " is not a folder; set QX_HOME to a folder of your own\n"},
        {"a lock that links to a file",
         {{"QX_HOME", home}},
         [&] { ASSERT_EQ(::symlink(precious.c_str(), lock.c_str()), 0); },
         "qxapp: the home " + home + " is in use (its lock " + lock + " is a link)" + refusal},
        {"a lock that links to nothing",
         {{"QX_HOME", home}},
         [&] { ASSERT_EQ(::symlink((root / "made-through-the-link").c_str(), lock.c_str()), 0); },
         "qxapp: the home " + home + " is in use (its lock " + lock + " is a link)" + refusal},
        {"a lock that is a folder",
         {{"QX_HOME", home}},
         [&] { ASSERT_TRUE(platform::FileManager::createDirectory(lock)); },
         "qxapp: the home " + home + " is in use (its lock " + lock + " is a folder)" + refusal},
        {"a lock that is a named pipe",
         {{"QX_HOME", home}},
         [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         "qxapp: the home " + home + " is in use (its lock " + lock + " is not a plain file)" + refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileManager::removeItem(root.path());
        ASSERT_TRUE(platform::FileManager::createDirectory(home));
        ASSERT_TRUE(platform::FileManager::writeFile(precious, "mine"));
        c.plant();
        Environment environment = c.environment;
        environment["SDL_AUDIODRIVER"] = "dummy";
        ChildProcess app({QX_APP_BINARY}, environment);
        app.writeLine("quit");
        EXPECT_EQ(app.waitForExit(kBound), 1);
        EXPECT_EQ(app.errors(), c.said);
        EXPECT_EQ(app.output(), "") << "it showed nothing";
        EXPECT_EQ(platform::FileManager::readFile(precious), "mine") << "the file a link names is left alone";
        EXPECT_FALSE(platform::FileManager::fileExists(root / "made-through-the-link"));
        const bool lockPlanted = c.said.ends_with(refusal);
        EXPECT_EQ(platform::FileManager::subpaths(home),
                  lockPlanted ? std::vector<std::string>{"qxapp.lock"} : std::vector<std::string>{})
            << "nothing written in the home";
    }
}

TEST(OneHomeTest, TheHomeIsFreeAgainOnceItsAppIsKilled)
{
    TemporaryHome home;
    auto killed = startApp(home.path());
    ASSERT_TRUE(printedFirstScreen(*killed)) << killed->errors();
    EXPECT_EQ(killed->kill(SIGKILL), 128 + SIGKILL);

    auto next = startApp(home.path(), {"quit"});
    EXPECT_EQ(next->waitForExit(kBound), 0) << next->errors();
    EXPECT_EQ(next->errors().find("in use"), std::string::npos) << next->errors();
    EXPECT_NE(next->output().find("== dump"), std::string::npos);
}

// A disk that refuses the app's writes: every write past zero bytes fails (a full disk, through
// the kernel's file size limit, with its signal ignored as the write's error tells all), or the
// home is not the user's to write (read-only; the superuser, who may write anywhere, runs the app
// without the power to override file permissions). The app runs on, shows its pictures, and says
// so on screen once.
TEST(OneHomeTest, AFullOrReadOnlyHomeIsToldOnScreenOnce)
{
    const std::string full = "手机存储空间不足，请打开设置进行清理！";
    const std::string readOnly = "存储空间无法写入，数据将无法保存！";
    const bool superuser = ::geteuid() == 0;
    const struct {
        const char* name;
        std::vector<std::string> before;
        bool homeReadOnly;
        std::string told;
    } cases[] = {
        {"full disk", {"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=0 -- \"$0\""}, false, full},
        {"read-only home",
         superuser ? std::vector<std::string>{"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"}
                   : std::vector<std::string>{},
         true, readOnly},
    };
    for (const auto& c : cases) {
        TemporaryHome root;
        const std::string home = root / "home";
        ASSERT_EQ(::mkdir(home.c_str(), c.homeReadOnly ? 0555 : 0755), 0);
        auto app = startApp(home, {"tap 知道了", "tap 跳过", "tap #13", "quit"}, c.before);
        ASSERT_EQ(app->waitForExit(kBound), 0) << c.name << "\n" << app->errors();
        const std::string out = app->output();
        const std::string firstScreen = out.substr(0, out.find("== tap 知道了"));
        EXPECT_EQ(occurrences(firstScreen.substr(0, firstScreen.find("\n== ", 1)), c.told), 1u) << c.name << "\n" << out;
        EXPECT_NE(firstScreen.find("title=\"知道了\""), std::string::npos) << c.name;
        const std::string later = after(out, "tap 知道了");
        ASSERT_NE(later, "") << c.name;
        EXPECT_EQ(later.find(full), std::string::npos) << c.name << ": told once";
        EXPECT_EQ(later.find(readOnly), std::string::npos) << c.name << ": told once";
        EXPECT_NE(after(out, "tap #13").find("输入手机号码"), std::string::npos) << c.name << ": the app runs on";
        // The home tab's pictures come from the server, and show from memory.
        const std::string homeTab = after(out, "tap 跳过");
        EXPECT_TRUE(std::regex_search(homeTab.substr(0, homeTab.find("== tap #13")), std::regex(R"(image=\d+x\d+ )")))
            << c.name << ": no picture shows";
    }
}

} // namespace
