/*
 * Spawns the server with its output going to files in a temporary home, then polls that output for
 * the address it prints and takes the port from there. While a load runs, a second thread keeps
 * the highest thread count and resident size in usage_, guarded with sampling_ by mutex_. Sampling
 * needs a started process, and stop() ends the sampler before the process, so that pid_ stays
 * valid for its readings.
 */
#include "bench/ServerProcess.h"

#include "bench/BenchProcesses.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kServer = QX_SAMPLESERVER_PATH;

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reaps the child as well as asking after it: waitpid gives 0 while it runs and its pid once it
// has ended. The system may then reuse that pid, so a caller that gets true must forget it.
bool hasEnded(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start(const std::vector<int>& cores)
{
    home_ = makeTemporaryFolder("qxserverbench");
    if (home_.empty())
        return false;
    const std::string output = home_ + "/server.out";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (home_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment = environmentWithHome(home_);
    // These pointers lead into the strings of environment, which must stay unchanged until the
    // spawn.
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = kServer, portOption = "--port", anyPort = "0";
    char* argv[] = {program.data(), portOption.data(), anyPort.data(), nullptr};

    // A child takes the cores of the thread that starts it: this thread moves to the server's
    // cores for the spawn and back, so the server's own threads are on them from the first.
    cpu_set_t before;
    CPU_ZERO(&before);
    ::sched_getaffinity(0, sizeof before, &before);
    if (!cores.empty()) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int core : cores)
            CPU_SET(core, &pinned);
        ::sched_setaffinity(0, sizeof pinned, &pinned);
    }
    const bool spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    ::sched_setaffinity(0, sizeof before, &before);
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        // A failed spawn leaves the pid unspecified; -1 keeps stop() from signalling it.
        pid_ = -1;
        return false;
    }

    // It prints "http://127.0.0.1:<port> (data: ...)" once it listens.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < bound) {
        const std::string said = fileText(output);
        const size_t at = said.find("http://127.0.0.1:");
        if (at != std::string::npos && said.find('\n', at) != std::string::npos) {
            port_ = std::atoi(said.c_str() + at + 17);
            return port_ > 0;
        }
        if (hasEnded(pid_)) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Out of time with the child still running: pid_ and home_ stay set, so log() can be read and
    // stop() can clean up.
    return false;
}

void ServerProcess::stop()
{
    if (sampler_.joinable())
        stopSampling();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // It lets its held requests go on stopping; one that has not ended by then is ended.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool ended = false;
        while (!(ended = hasEnded(pid_)) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ended) {
            std::fprintf(stderr, "qx_bench: qx-sampleserver did not end on SIGTERM within 15 s\n");
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    // Goes last, since the process writes its files here. Clearing home_ makes a repeated stop(),
    // such as the destructor's, do nothing, and log() returns an empty string from then on.
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        home_.clear();
    }
}

std::string ServerProcess::log() const { return home_.empty() ? std::string() : fileText(home_ + "/server.log"); }

void ServerProcess::startSampling()
{
    usage_ = {};
    sampling_ = true;
    sampler_ = std::thread([this] { sampleLoop(); });
}

ServerProcess::Usage ServerProcess::stopSampling()
{
    {
        std::lock_guard lock(mutex_);
        sampling_ = false;
    }
    stopped_.notify_all();
    if (sampler_.joinable())
        sampler_.join();
    // With the sampler joined, no lock is needed; this reading gives even a very short run a
    // sample.
    sample();
    usage_.peakResidentMiB = double(processStatus(pid_).peakKiB) / 1024;
    return usage_;
}

void ServerProcess::sample()
{
    const ProcessStatus status = processStatus(pid_);
    usage_.threads = std::max(usage_.threads, status.threads);
    usage_.residentMiB = std::max(usage_.residentMiB, double(status.residentKiB) / 1024);
}

void ServerProcess::sampleLoop()
{
    std::unique_lock lock(mutex_);
    while (sampling_) {
        sample();
        // Gives up the mutex while it waits, which lets stopSampling() clear the flag; its notify
        // cuts the wait short.
        stopped_.wait_for(lock, std::chrono::milliseconds(5));
    }
}
