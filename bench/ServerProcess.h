#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// qx-sampleserver as a process of its own for the server/ benchmarks: in a fresh home, on a free
// port, pinned to the cores it is given, its output and its log in files of that home; and what
// it costs, read from /proc while it runs. Whatever transport the server has, all the bench knows
// of it is its port and its process.
class ServerProcess {
public:
    // The most seen while sampling, and the peak of the resident set over the process's life.
    struct Usage {
        int threads = 0;
        double residentMiB = 0;
        double peakResidentMiB = 0;
    };

    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it on the cores (none: wherever the bench may run) and waits until it says its
    // address; false when it does not.
    bool start(const std::vector<int>& cores);
    // Ends it (SIGTERM, then SIGKILL if it does not go) and removes its home.
    void stop();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Its diagnostic log so far (what it prints on standard error).
    std::string log() const;

    // Reads its thread count and resident set every few milliseconds on a thread of the bench's.
    void startSampling();
    Usage stopSampling();

private:
    void sample();
    void sampleLoop();

    pid_t pid_ = -1;
    int port_ = 0;
    std::string home_;
    std::thread sampler_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool sampling_ = false;
    Usage usage_;
};
