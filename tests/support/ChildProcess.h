#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program a test runs beside itself: its standard input a pipe the test writes, its standard
// output and error collected as they come, read with a bound in real time, never by sleeping.
// A child still running when the object goes is ended and waited for.
class ChildProcess {
public:
    // Variables set over the test's own environment; a variable without a value is removed.
    using Environment = std::map<std::string, std::optional<std::string>>;

    // A program that cannot start shows as an exit code of 127.
    ChildProcess(const std::vector<std::string>& argv, const Environment& environment, bool keepsInputOpen = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    void write(const std::string& text);
    bool writeLine(const std::string& line);
    void closeInput();

    // Runs until the predicate holds on what the program printed so far, at most the seconds.
    bool waitForOutput(const std::function<bool(const std::string&)>& done, double seconds);
    // The same for what it wrote on its standard error.
    bool waitForErrors(const std::function<bool(const std::string&)>& done, double seconds);
    std::string output();
    // How much it has printed so far, and what it printed from that much on.
    size_t outputSize();
    std::string outputFrom(size_t from);
    std::string errors();
    // The next line of its output not read yet, or none when the bound passes or the output ends.
    std::optional<std::string> readLine(double boundSeconds);
    // Reads lines until one satisfies the test; none when the bound passes or the output ends.
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& matches, double boundSeconds);
    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }

    // The exit code once it ended within the seconds (128 + the signal for one that was killed).
    std::optional<int> waitForExit(double seconds);
    // The signal that ended it, once waitForExit saw it end; 0 when it exited by itself.
    int endedBySignal() const { return endedBySignal_; }
    // Sends the signal and waits for the child to end: its exit code as waitForExit gives it.
    int kill(int signal);
    // Closes its input and waits, within the bound, for it to end; then its exit code (-1 when
    // it had to be killed).
    int finish(double boundSeconds);

    // Runs a program to its end (at most the seconds) and returns its standard output; empty when
    // it failed or took too long.
    static std::string capture(const std::vector<std::string>& argv, const Environment& environment, double seconds,
                               int* exitCode = nullptr);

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
    bool errClosed_ = false;
    size_t readUpTo_ = 0; // of out_, by readLine
    std::vector<std::string> lines_;
    std::optional<int> exitCode_;
    int endedBySignal_ = 0;
};
