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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: qxapp [--server URL] [--shot-dir DIR] [--window] [--scale N]\n"
                 "  --server URL    talk to that app server; without it (or the server_url setting) qxapp\n"
                 "                  starts its sample server on a free loopback port\n"
                 "  --shot-dir DIR  save a picture of the screen after every command (001-tap.png, ...)\n"
                 "  --window        show the phone's screen in a desktop window used with the mouse (a finger),\n"
                 "                  the wheel and the keyboard, and play sound; without a display qxapp says so\n"
                 "                  and runs headless. Closing the window ends the app; the end of the\n"
                 "                  commands does not\n"
                 "  --scale N       pixels per point of the window and the shots (2 by default; 1 for\n"
                 "                  small screens, 3 for a sharper phone)\n"
                 "  --help          this text\n"
                 "Commands on standard input, one a line, each finished (with the replies it waited for)\n"
                 "before the next; each prints the screen it leaves as an indented view tree:\n%s",
                 QXDriver::commandHelp());
}

} // namespace

int main(int argc, char** argv)
{
    platform::keepFewMallocArenas();
    std::string serverUrl;
    std::string shotDirectory;
    bool window = false;
    double scale = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) {
            serverUrl = argv[++i];
        } else if (std::strcmp(argv[i], "--shot-dir") == 0 && i + 1 < argc) {
            shotDirectory = argv[++i];
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::atof(argv[++i]);
            if (scale < 0.5 || scale > 4) {
                std::fprintf(stderr, "qxapp: --scale takes 0.5 to 4\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }

    // One home, one app: a second start on a home in use says so and ends, before it writes anything.
    std::string homeInUse;
    if (!platform::HomeLock::holdForThisProcess(homeInUse)) {
        std::fprintf(stderr, "%s\n", homeInUse.c_str());
        return 1;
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
    platform::Settings::set("server_url", serverUrl);
    // The chat relay and the chat profiles live on the app server unless set apart.
    for (const char* key : {"chat_server_url", "backend_server_url"}) {
        if (platform::Settings::get(key).empty())
            platform::Settings::set(key, serverUrl);
    }

    // The screen's pixels per point: the window and the shots draw at it, and pictures come in
    // the size made for it, as on a device.
    platform::Screen::main().setScale(scale);
    auto& loop = platform::RunLoop::main();
    if (platform::applicationMain(std::make_shared<AppDelegate>(), platform::Json::object()) != 0)
        return 1;

    auto driver = std::make_shared<QXDriver>();
    driver->setShotDirectory(shotDirectory);

    std::shared_ptr<platform::DesktopWindow> desktop;
    std::shared_ptr<platform::DesktopAudio> speakers;
    if (window) {
        std::string error;
        desktop = platform::DesktopWindow::open({scale, "qxapp"}, error);
        if (!desktop) {
            std::fprintf(stderr, "qxapp: no window (%s); running headless\n", error.c_str());
        } else {
            desktop->setOnClose([driver] { driver->quit(); });
            driver->setStaysAfterInput(true);
            // No sound device: playback keeps its clock alone.
            speakers = platform::DesktopAudio::open(error);
            if (speakers)
                platform::AudioOutput::install(speakers);
            else
                platform::log("no sound: " + error);
        }
    }

    std::fputs(driver->run("dump").c_str(), stdout);
    std::fflush(stdout);

    std::thread input([driver] { driver->readInput(std::cin); });
    loop.run();
    input.detach();
    platform::AudioOutput::install(nullptr);
    speakers.reset();
    if (desktop)
        desktop->close();
    if (sampleServer)
        sampleServer->stop();
    return 0;
}
