// qxapp: the app, run against the app server (by default its own sample server on a free
// loopback port), driven by commands on standard input and, with --window, shown in a desktop
// window that the mouse and keyboard use as a finger and keys.
#include "app/AppDelegate.h"
#include "app/QXDriver.h"
#include "platform/av/AudioOutput.h"
#include "platform/desktop/DesktopAudio.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/HomeLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MallocArenas.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

// The app's name as the desktop shows it: the window's title, as its menu entry (qxapp.desktop.in) says.
constexpr const char* kDisplayName = "Vellin 武术";

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: qxapp [--server URL] [--shot-dir DIR] [--window | --headless] [--scale N]\n"
                 "  (a value may also follow its option after '=': --server=URL)\n"
                 "  --server URL    talk to that app server (http:// or https://; one that does not answer is\n"
                 "                  said in one line before the first screen); without it (or the server_url\n"
                 "                  setting) qxapp starts its sample server on a free loopback port\n"
                 "  --shot-dir DIR  save a picture of the screen after every command (001-tap.png, ...); a folder\n"
                 "                  that cannot be written is refused at start\n"
                 "  --window        show the phone's screen in a desktop window used with the mouse (a finger),\n"
                 "                  the wheel and the keyboard, and play sound; without a display qxapp says so\n"
                 "                  and runs headless. Closing the window ends the app, as do Ctrl+C, SIGTERM\n"
                 "                  and SIGHUP (a second one at once) and the display's loss; the end of\n"
                 "                  the commands does not\n"
                 "  --headless      no window (as without --window): the screen only as printed view trees\n"
                 "  --scale N       pixels per point of the window and the shots, 0.5 to 4 (3 for a sharper\n"
                 "                  phone); by default shots take 2 and the window the largest of 2, 1.5 and 1\n"
                 "                  (or less) at which it fits the display, said as it opens\n"
                 "  --help          this text\n"
                 "Commands on standard input, one a line, each finished (with the replies it waited for)\n"
                 "before the next; each prints the screen it leaves as an indented view tree:\n%s",
                 QXDriver::commandHelp());
}

// What the command line asks for.
struct Options {
    std::string serverUrl;
    std::string shotDirectory;
    bool window = false;
    double scale = 0;
};

// Why the shots cannot go to the folder, or nothing when they can: it is made when missing, and a
// file is written there and removed again, as a shot would be.
std::optional<std::string> unwritable(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return error.message();
    std::string probe = (std::filesystem::path(folder) / ".qxapp-shot-XXXXXX").string();
    const int file = ::mkstemp(probe.data());
    if (file < 0)
        return std::string(std::strerror(errno));
    ::close(file);
    ::unlink(probe.c_str());
    return std::nullopt;
}

// Reads the command line, as --name value or --name=value. A refusal is said in one line, and
// the status to end with comes back; so does 0 after --help.
std::optional<int> readOptions(int argc, char** argv, Options& options)
{
    const auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "qxapp: %s\n", why.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string given = argv[i];
        std::string option = given;
        std::optional<std::string> value;
        if (const size_t equals = given.find('='); given.starts_with("--") && equals != std::string::npos) {
            option = given.substr(0, equals);
            value = given.substr(equals + 1);
        }
        const bool takesValue = option == "--server" || option == "--shot-dir" || option == "--scale";
        const bool flag = option == "--window" || option == "--headless" || option == "--help";
        if (!takesValue && !flag)
            return refuse("unknown option " + given + " (qxapp --help lists them)");
        if (flag && value)
            return refuse(option + " takes no value");
        if (takesValue && !value && i + 1 < argc)
            value = argv[++i];
        if (takesValue && (!value || value->empty()))
            return refuse(option + " needs a value (qxapp --help tells)");
        if (option == "--server") {
            if (!platform::URLConnection::canHandleURL(*value))
                return refuse("--server takes an http:// or https:// address, not " + *value);
            options.serverUrl = *value;
        } else if (option == "--shot-dir") {
            options.shotDirectory = *value;
        } else if (option == "--scale") {
            char* end = nullptr;
            options.scale = std::strtod(value->c_str(), &end);
            if (*end != '\0' || !std::isfinite(options.scale))
                return refuse("--scale takes a number, not " + *value);
            if (options.scale < 0.5 || options.scale > 4)
                return refuse("--scale takes 0.5 to 4, not " + *value);
        } else if (option == "--help") {
            usage(stdout);
            return 0;
        } else {
            options.window = option == "--window";
        }
    }
    // Said now, rather than as every command's picture goes missing.
    if (!options.shotDirectory.empty()) {
        if (const auto why = unwritable(options.shotDirectory))
            return refuse("--shot-dir " + options.shotDirectory + " cannot be written (" + *why + ")");
    }
    return std::nullopt;
}

// The app's read-only files (its object model, string tables and the sample server's data). Without
// them the app would start with empty screens: it says where it looked instead.
bool bundleIsThere()
{
    if (platform::Paths::bundleResourcePath("QXSzWmr", "momd"))
        return true;
    std::fprintf(stderr, "qxapp: the app's files are not in %s (an install without them, or QX_BUNDLE naming another folder)\n",
                 platform::Paths::bundle().c_str());
    return false;
}

// Says in one line, before the first screen, when the app server named at start does not answer;
// the screens still ask it and show their own failures.
class ServerProbe : public platform::URLConnectionDelegate {
public:
    explicit ServerProbe(std::string url) : url_(std::move(url)) {}

    // Asks the server, and waits for its answer or its failure, kSeconds at most.
    static void check(const std::string& url)
    {
        platform::URLRequest request;
        request.url = url;
        request.method = "HEAD";
        request.timeoutInterval = kSeconds;
        request.timeoutIntervalForResource = kSeconds;
        auto probe = std::make_shared<ServerProbe>(url);
        platform::URLConnection::start(request, probe);
        platform::RunLoop::main().runUntil([&probe] { return probe->heard_; }, kSeconds + 1);
    }
    void didReceiveResponse(const platform::URLResponse&) override { heard_ = true; }
    void didFinishLoading() override { heard_ = true; }
    void didFailWithError(const platform::URLError& error) override
    {
        if (heard_)
            return;
        heard_ = true;
        std::string why = error.description;
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        std::fprintf(stderr, "qxapp: the app server at %s does not answer (%s)\n", url_.c_str(), why.c_str());
    }

private:
    // As long as a screen waits for its server's reply.
    static constexpr double kSeconds = 5;
    std::string url_;
    bool heard_ = false;
};

// Started with hang-ups ignored (nohup): the app outlives its terminal, as asked.
bool hangUpsIgnored()
{
    struct sigaction current {};
    return sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// SIGINT, SIGTERM and SIGHUP (the terminal running the app closed), blocked in every thread
// (those started later inherit the mask) so that only QuitSignals' own thread takes them.
sigset_t quitSignalSet()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (!hangUpsIgnored())
        sigaddset(&signals, SIGHUP);
    return signals;
}

const char* quitSignalWord(int signal)
{
    switch (signal) {
    case SIGINT: return "interrupted";
    case SIGHUP: return "hung up";
    default: return "terminated";
    }
}

// The first of the signals ends the app as closing its window does; a second one ends it at once.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> quit)
        : thread_([this, quit = std::move(quit)] {
              const sigset_t signals = quitSignalSet();
              for (int received = 0; sigwait(&signals, &received) == 0 && !stopping_;) {
                  if (received_.exchange(received) != 0) {
                      std::signal(received, SIG_DFL);
                      pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
                      std::raise(received);
                  }
                  std::fprintf(stderr, "qxapp: %s, ending\n", quitSignalWord(received));
                  quit();
              }
          })
    {
    }
    ~QuitSignals()
    {
        stopping_ = true;
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }
    // The signal that ended the app, or 0.
    int received() const { return received_; }

private:
    std::atomic<bool> stopping_{false};
    std::atomic<int> received_{0};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv)
{
    const sigset_t signals = quitSignalSet();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    platform::keepFewMallocArenas();
    Options options;
    if (const auto status = readOptions(argc, argv, options))
        return *status;
    if (!bundleIsThere())
        return 1;
    std::string serverUrl = options.serverUrl;
    const double scale = options.scale;

    // One home, one app: a second start on a home in use says so and ends, before it writes anything.
    std::string homeInUse;
    if (!platform::HomeLock::holdForThisProcess(homeInUse)) {
        std::fprintf(stderr, "%s\n", homeInUse.c_str());
        return 1;
    }

    // The window, or the word that there is none, before anything the app says.
    std::shared_ptr<platform::DesktopWindow> desktop;
    if (options.window) {
        std::string error;
        desktop = platform::DesktopWindow::open({scale, kDisplayName}, error);
        if (!desktop) {
            std::fprintf(stderr, "qxapp: no window (%s); running headless\n", error.c_str());
        } else {
            const auto& at = desktop->placement();
            std::string why = "as --scale asked";
            if (scale <= 0 && at.roomWidth > 0)
                why = platform::format("the largest that fits the display's %dx%d; --scale sets another", at.roomWidth,
                                       at.roomHeight);
            else if (scale <= 0)
                why = "the display does not tell its size; --scale sets another";
            std::fprintf(stderr, "qxapp: window %dx%d at scale %g (%s)\n", at.width, at.height, at.scale, why.c_str());
        }
    }

    std::unique_ptr<sampleserver::SampleServer> sampleServer;
    if (serverUrl.empty())
        serverUrl = platform::Settings::get("server_url");
    if (serverUrl.empty()) {
        sampleServer = sampleserver::startSampleApp(true);
        if (!sampleServer) {
            std::fprintf(stderr, "qxapp: the sample server could not start\n");
            return 1;
        }
        serverUrl = sampleServer->baseUrl();
        platform::log("sample server at " + serverUrl);
    }
    // The first screen asks the server at once; the network library loads while it is built.
    platform::URLConnection::loadInBackground();
    if (!sampleServer)
        ServerProbe::check(serverUrl);
    platform::Settings::set("server_url", serverUrl);
    // The chat relay and the chat profiles live on the app server unless set apart.
    for (const char* key : {"chat_server_url", "backend_server_url"}) {
        if (platform::Settings::get(key).empty())
            platform::Settings::set(key, serverUrl);
    }

    // The screen's pixels per point, as a phone's: the shots draw at it and pictures come in the
    // size made for it. A window fitted to its display draws these pictures at its own scale.
    platform::Screen::main().setScale(scale > 0 ? scale : 2);
    auto& loop = platform::RunLoop::main();
    if (platform::applicationMain(std::make_shared<AppDelegate>(), platform::Json::object()) != 0)
        return 1;

    auto driver = std::make_shared<QXDriver>();
    driver->setShotDirectory(options.shotDirectory);

    std::shared_ptr<platform::DesktopAudio> speakers;
    int exitCode = 0;
    if (desktop) {
        desktop->setOnClose([driver] { driver->quit(); });
        desktop->setOnDisplayLost([driver, &exitCode](const std::string& display) {
            std::fprintf(stderr, "qxapp: the display %s went away; ending\n", display.c_str());
            exitCode = 1;
            driver->quit();
        });
        driver->setStaysAfterInput(true);
        // No sound device: playback keeps its clock alone.
        std::string error;
        speakers = platform::DesktopAudio::open(error);
        if (speakers)
            platform::AudioOutput::install(speakers);
        else
            std::fprintf(stderr, "qxapp: no sound (%s)\n", error.c_str());
    }

    std::fputs(driver->run("dump").c_str(), stdout);
    std::fflush(stdout);

    std::thread input([driver] { driver->readInput(std::cin); });
    QuitSignals quitSignals([driver] { driver->quit(); });
    loop.run();
    input.detach();
    platform::Application::shared().tearDown();
    platform::AudioOutput::install(nullptr);
    speakers.reset();
    if (desktop)
        desktop->close();
    if (sampleServer)
        sampleServer->stop();
    if (quitSignals.received() != 0)
        return 128 + quitSignals.received();
    return exitCode;
}
