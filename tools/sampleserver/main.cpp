// qx-sampleserver [--port N] [--data DIR]: the sample app server on its own, until Ctrl-C.
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int port = 0;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (argument == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: qx-sampleserver [--port N] [--data DIR]\n");
            return 2;
        }
    }

    // Its logins and sales live in its home: without one of the user's own, nowhere is theirs to keep them.
    if (const std::string problem = platform::Paths::homeProblem(); !problem.empty()) {
        std::fprintf(stderr, "qx-sampleserver: %s; set QX_HOME to a folder of your own\n", problem.c_str());
        return 1;
    }

    // Bodies of up to megabytes come and go on the server's few threads. glibc raises its
    // thresholds as such blocks are freed and then keeps them in each thread's arena, so a flood
    // would leave the server at its peak for good. Held at their first values, large blocks are
    // mapped on their own and given back when freed and the arenas' free tops are trimmed; the
    // threads share a few arenas, each keeping a little beyond what is in use.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 8);

    // Blocked before the server's threads exist, so only sigwait below sees the signals.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sampleserver::SampleServer server(dataDir);
    server.setPrintLog(true);
    server.setKeepLog(false);
    sampleserver::applySampleServerSettings(server);
    sampleserver::installSampleApp(server, true);
    // A restart, even after a kill, logs nobody out and loses no sale: they live in the server's home.
    sampleserver::keepSampleStateInHome(server);
    if (!server.start(port)) {
        std::fprintf(stderr, "qx-sampleserver: cannot listen on port %d\n", port);
        return 1;
    }
    std::printf("%s (data: %s)\n", server.baseUrl().c_str(), server.dataDir().c_str());
    if (platform::Settings::get("topup_digest_word1").empty() || platform::Settings::get("topup_digest_word2").empty())
        std::printf("top-ups are refused: set topup_digest_word1 and topup_digest_word2 for this server and the app\n");
    if (platform::Settings::get("video_cloud_upload_key").empty())
        std::printf("the lesson cloud takes and plays nothing: set video_cloud_upload_key for this server and the app\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
