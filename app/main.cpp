// qxapp: the app, run headless against the app server (by default its own sample server on a
// free loopback port), driven by commands on standard input.
#include "app/AppDelegate.h"
#include "app/QXDriver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: qxapp [--server URL] [--shot-dir DIR]\n"
                 "  Without --server (or the server_url setting) qxapp starts its sample server.\n"
                 "  Commands on standard input: tap <text|#tag|x,y>, type [#tag] <text>, back, dump, wait [s],\n"
                 "  shot <file.png>, quit. --shot-dir saves a picture after every command.\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string serverUrl;
    std::string shotDirectory;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) {
            serverUrl = argv[++i];
        } else if (std::strcmp(argv[i], "--shot-dir") == 0 && i + 1 < argc) {
            shotDirectory = argv[++i];
        } else {
            usage();
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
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
    platform::Settings::set("server_url", serverUrl);
    // The chat relay and the chat profiles live on the app server unless set apart.
    for (const char* key : {"chat_server_url", "backend_server_url"}) {
        if (platform::Settings::get(key).empty())
            platform::Settings::set(key, serverUrl);
    }

    auto& loop = platform::RunLoop::main();
    if (platform::applicationMain(std::make_shared<AppDelegate>(), platform::Json::object()) != 0)
        return 1;

    auto driver = std::make_shared<QXDriver>();
    driver->setShotDirectory(shotDirectory);
    std::fputs(driver->run("dump").c_str(), stdout);
    std::fflush(stdout);

    std::thread input([driver] { driver->readInput(std::cin); });
    loop.run();
    input.detach();
    if (sampleServer)
        sampleServer->stop();
    return 0;
}
