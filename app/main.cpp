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
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: qxapp [--server URL] [--shot-dir DIR] [--window] [--scale N]\n"
                 "  --server URL    talk to that app server (http:// or https://; one that does not answer at\n"
                 "                  start is said in one line); without it (or the server_url setting) qxapp\n"
                 "                  starts its sample server on a free loopback port\n"
                 "  --shot-dir DIR  save a picture of the screen after every command (001-tap.png, ...)\n"
                 "  --window        show the phone's screen in a desktop window used with the mouse (a finger),\n"
                 "                  the wheel and the keyboard, and play sound; without a display qxapp says so\n"
                 "                  and runs headless. Closing the window ends the app, as do Ctrl+C and\n"
                 "                  SIGTERM (a second one at once) and the display's loss; the end of the\n"
                 "                  commands does not\n"
                 "  --scale N       pixels per point of the window and the shots, 0.5 to 4 (3 for a sharper\n"
                 "                  phone); by default shots take 2 and the window the largest of 2, 1.5 and 1\n"
                 "                  (or less) at which it fits the display, said as it opens\n"
                 "  --help          this text\n"
                 "Commands on standard input, one a line, each finished (with the replies it waited for)\n"
                 "before the next; each prints the screen it leaves as an indented view tree:\n%s",
                 QXDriver::commandHelp());
}

// Says in one line when the app server named at start does not answer; the screens still ask
// it and show their own failures.
class ServerProbe : public platform::URLConnectionDelegate {
public:
    explicit ServerProbe(std::string url) : url_(std::move(url)) {}

    static void start(const std::string& url)
    {
        platform::URLRequest request;
        request.url = url;
        request.method = "HEAD";
        request.timeoutInterval = 10;
        platform::URLConnection::start(request, std::make_shared<ServerProbe>(url));
    }
    void didReceiveResponse(const platform::URLResponse&) override { answered_ = true; }
    void didFailWithError(const platform::URLError& error) override
    {
        if (answered_)
            return;
        std::string why = error.description;
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        std::fprintf(stderr, "qxapp: the app server at %s does not answer (%s)\n", url_.c_str(), why.c_str());
    }

private:
    std::string url_;
    bool answered_ = false;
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
    std::string serverUrl;
    std::string shotDirectory;
    bool window = false;
    double scale = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--server" || option == "--shot-dir" || option == "--scale";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "qxapp: %s needs a value (qxapp --help tells)\n", option.c_str());
            return 2;
        }
        if (option == "--server") {
            serverUrl = argv[++i];
            if (!platform::URLConnection::canHandleURL(serverUrl)) {
                std::fprintf(stderr, "qxapp: --server takes an http:// or https:// address, not %s\n", serverUrl.c_str());
                return 2;
            }
        } else if (option == "--shot-dir") {
            shotDirectory = argv[++i];
        } else if (option == "--window") {
            window = true;
        } else if (option == "--scale") {
            scale = std::atof(argv[++i]);
            if (scale < 0.5 || scale > 4) {
                std::fprintf(stderr, "qxapp: --scale takes 0.5 to 4\n");
                return 2;
            }
        } else if (option == "--help") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "qxapp: unknown option %s (qxapp --help lists them)\n", option.c_str());
            return 2;
        }
    }

    // One home, one app: a second start on a home in use says so and ends, before it writes anything.
    std::string homeInUse;
    if (!platform::HomeLock::holdForThisProcess(homeInUse)) {
        std::fprintf(stderr, "%s\n", homeInUse.c_str());
        return 1;
    }

    // The window, or the word that there is none, before anything the app says.
    std::shared_ptr<platform::DesktopWindow> desktop;
    if (window) {
        std::string error;
        desktop = platform::DesktopWindow::open({scale, "qxapp"}, error);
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
        ServerProbe::start(serverUrl);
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
    driver->setShotDirectory(shotDirectory);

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
            platform::log("no sound: " + error);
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
