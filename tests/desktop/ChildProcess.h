#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A program the test runs beside itself: its standard input a pipe the test writes, its standard
// output and error collected as they come. It is ended (and waited for) when dropped.
class ChildProcess {
public:
    // Null-free: a program that cannot start shows as an exit code of 127.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& environment,
                 bool keepsInputOpen = true);
    ~ChildProcess();

    void write(const std::string& text);
    void closeInput();
    // Runs until the predicate holds on what the program printed so far, at most the seconds.
    bool waitForOutput(const std::function<bool(const std::string&)>& done, double seconds);
    std::string output();
    std::string errors();
    // The exit code once it ended within the seconds.
    std::optional<int> waitForExit(double seconds);
    pid_t pid() const { return pid_; }

    // Runs a program to its end (at most the seconds) and returns its standard output; empty when
    // it failed or took too long.
    static std::string capture(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& environment,
                               double seconds, int* exitCode = nullptr);

private:
    void collect(int fd, std::string& into);

    pid_t pid_ = -1;
    int input_ = -1;
    std::thread outReader_;
    std::thread errReader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    bool outClosed_ = false;
    std::optional<int> exitCode_;
};
