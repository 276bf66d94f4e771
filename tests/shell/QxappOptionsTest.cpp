// qxapp's command line as a person types it: what it cannot take is refused in one line that
// names it, the forms GNU tools take are taken, an app server that does not answer is said once
// before the first screen, and the terminal shows the app's own lines.
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Generous: the app may be built with sanitizers on a busy machine.
constexpr double kRunSeconds = 60;

ChildProcess::Environment headless(const TemporaryHome& home)
{
    return {{"QX_HOME", home.path()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(QxappOptionsTest, WhatItCannotTakeIsRefusedInOneLineNamingIt)
{
    struct Case {
        std::vector<std::string> options;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "qxapp: unknown option --bogus (qxapp --help lists them)\n"},
        {{"--window", "later"}, "qxapp: unknown option later (qxapp --help lists them)\n"},
        {{"--server", "ftp://example.com/"}, "qxapp: --server takes an http:// or https:// address, not ftp://example.com/\n"},
        {{"--server", "127.0.0.1:8080"}, "qxapp: --server takes an http:// or https:// address, not 127.0.0.1:8080\n"},
        {{"--server"}, "qxapp: --server needs a value (qxapp --help tells)\n"},
        {{"--scale", "9"}, "qxapp: --scale takes 0.5 to 4, not 9\n"},
        {{"--scale", "abc"}, "qxapp: --scale takes a number, not abc\n"},
        {{"--scale=2x"}, "qxapp: --scale takes a number, not 2x\n"},
        {{"--scale", "nan"}, "qxapp: --scale takes a number, not nan\n"},
        {{"--server="}, "qxapp: --server needs a value (qxapp --help tells)\n"},
        {{"--server=ftp://example.com/"}, "qxapp: --server takes an http:// or https:// address, not ftp://example.com/\n"},
        {{"--window=yes"}, "qxapp: --window takes no value\n"},
        {{"--bogus=1"}, "qxapp: unknown option --bogus=1 (qxapp --help lists them)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        TemporaryHome home;
        std::vector<std::string> argv{QX_APP_BINARY};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ChildProcess app(argv, headless(home), false);
        EXPECT_EQ(app.waitForExit(kRunSeconds), 2);
        EXPECT_EQ(app.errors(), c.said);
        EXPECT_EQ(app.output(), "") << "refused before it starts";
    }
}

TEST(QxappOptionsTest, AFolderTheShotsCannotGoToIsRefusedAtStart)
{
    TemporaryHome home;
    const std::string file = home / "a-file";
    ASSERT_TRUE(platform::FileManager::writeFile(file, "x"));
    // Places no one may write, even root: the kernel's own folders, and under a plain file.
    const std::vector<std::vector<std::string>> cases = {
        {"--shot-dir", "/proc/qxapp-shots"},
        {"--shot-dir=/proc/self"},
        {"--shot-dir", file},
        {"--shot-dir", file + "/shots"},
    };
    for (const auto& options : cases) {
        const std::string folder = options.size() == 2 ? options[1] : options[0].substr(options[0].find('=') + 1);
        SCOPED_TRACE(folder);
        std::vector<std::string> argv{QX_APP_BINARY};
        argv.insert(argv.end(), options.begin(), options.end());
        ChildProcess app(argv, headless(home), false);
        EXPECT_EQ(app.waitForExit(kRunSeconds), 2);
        const std::string errors = app.errors();
        const std::string said = "qxapp: --shot-dir " + folder + " cannot be written (";
        EXPECT_EQ(errors.substr(0, said.size()), said) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line\n" << errors;
        EXPECT_EQ(app.output(), "") << "refused before it starts";
    }
}

TEST(QxappOptionsTest, TheFormsOfTheReadmeAndOfGnuToolsAreTaken)
{
    SampleServerHarness answering;
    TemporaryHome shots;
    struct Case {
        std::vector<std::string> options;
        // What would show in standard error were the option not taken as meant.
        std::string notSaid;
    };
    const std::vector<Case> cases = {
        {{"--headless"}, "unknown option"},
        {{"--window", "--headless"}, "qxapp: no window"},
        {{"--server=" + answering.baseUrl()}, "sample server at"},
        {{"--shot-dir=" + shots.path(), "--scale=1"}, "qxapp:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        TemporaryHome home;
        std::vector<std::string> argv{QX_APP_BINARY};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ChildProcess app(argv, headless(home));
        app.write("dump\nquit\n");
        EXPECT_EQ(app.waitForExit(kRunSeconds), 0) << app.errors();
        EXPECT_NE(app.output().find("== quit"), std::string::npos) << "the app ran its commands";
        EXPECT_EQ(app.errors().find(c.notSaid), std::string::npos) << app.errors();
    }
    // The picture after `dump`, at the scale given with '='.
    auto picture = platform::Image::imageWithContentsOfFile(shots / "001-dump.png", 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 375);
}

TEST(QxappOptionsTest, AnAppServerThatDoesNotAnswerAtStartIsSaidInOneLine)
{
    // A port taken and not listened on: a connection to it is refused.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silent = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    SampleServerHarness answering;

    struct Case {
        std::string url;
        bool answers;
        // A walk that quits at once ends before any screen's request could fail.
        std::string walk;
    };
    const std::vector<Case> cases = {
        {silent, false, "dump\nquit\n"},
        {silent, false, "quit\n"},
        {answering.baseUrl(), true, "dump\nquit\n"},
    };
    for (const auto& [url, answers, walk] : cases) {
        SCOPED_TRACE(url + " " + walk);
        TemporaryHome home;
        ChildProcess app({QX_APP_BINARY, "--server", url}, headless(home));
        app.write(walk);
        EXPECT_EQ(app.waitForExit(kRunSeconds), 0) << app.errors();
        const std::string errors = app.errors();
        const std::string said = "qxapp: the app server at " + url + " does not answer (";
        EXPECT_EQ(occurrences(errors, said), answers ? 0u : 1u) << errors;
        if (!answers)
            EXPECT_EQ(errors.find(said), 0u) << "before the first screen and what its requests log\n" << errors;
        EXPECT_NE(app.output().find("== quit"), std::string::npos) << "the app ran on";
    }
    ::close(taken);
}

// The app server's replies, as they came, are a developer's detail: the terminal shows them only
// with the verbose setting.
TEST(QxappTerminalTest, TheServersRepliesShowOnlyWhenVerbose)
{
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "by default");
        TemporaryHome home;
        auto environment = headless(home);
        if (verbose)
            environment["QX_VERBOSE"] = "1";
        ChildProcess app({QX_APP_BINARY}, environment);
        // The training tab reads its cards from a reply.
        app.write("tap 跳过\ntap #11\nquit\n");
        EXPECT_EQ(app.waitForExit(kRunSeconds), 0) << app.errors();
        EXPECT_NE(app.output().find("我的课程"), std::string::npos) << "the training tab came";
        const std::string errors = app.errors();
        EXPECT_EQ(errors.find("\"errcode\"") != std::string::npos, verbose) << errors;
    }
}

} // namespace
