#pragma once

#include "app/QXDriver.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// qxapp's driver in the test's process, fed as qxapp reads a pipe that is always a line ahead of
// the app: each line reaches the main loop as the one before it starts to run. The manual clock
// moves on while the app idles, so waits end, and stands still while the app awaits the network.
class PipedDriver {
public:
    PipedDriver();

    QXDriver& driver() { return *driver_; }
    const std::shared_ptr<QXDriver>& shared() const { return driver_; }
    // Everything the driver printed so far.
    const std::string& printed() const { return printed_; }

    // Feeds the lines, then the end of the input, and runs the loop (eachTurn between its
    // turns) until the driver has finished them, at most the turns given. False when it has not.
    bool run(const std::vector<std::string>& lines, const std::function<void()>& eachTurn = {}, int turns = 4000);
    // The printed screens in order: the line that heads each, and what it shows.
    std::vector<std::pair<std::string, std::string>> screens() const;
    // The command lines in the order the driver ran them (the screens it prints by itself, after
    // a wait or a command's replies, left out).
    std::vector<std::string> commandsRun() const;

private:
    void feed(const std::vector<std::string>& lines, size_t next);

    std::shared_ptr<QXDriver> driver_;
    std::string printed_;
};
