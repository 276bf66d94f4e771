#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A program run by a test: its standard input and output on pipes, its error output dropped.
// Lines are read with a bound in real time, never by sleeping; a child still running when the
// object goes is killed and waited for.
class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // The environment is the test's own with these variables set over it.
    ChildProcess(const std::vector<std::string>& arguments, const Environment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool writeLine(const std::string& line);
    // The next line, or none when the bound passes or the output ends first.
    std::optional<std::string> readLine(double boundSeconds);
    // Reads until a line satisfies the test; none when the bound passes or the output ends.
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& matches, double boundSeconds);
    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // Sends the signal and waits for the child to end: its wait status.
    int kill(int signal);
    // Closes its input and waits, within the bound, for its output to end; then its exit status
    // (-1 when it had to be killed).
    int finish(double boundSeconds);

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    bool ended_ = false;
    std::vector<std::string> lines_;
};
