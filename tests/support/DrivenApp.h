#pragma once

#include "tests/support/ChildProcess.h"

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// qxapp run as a process and driven through its input, line by line, as a person uses it: taps,
// typing, waits, and marked dumps ("dump <mark>") to read what the screen shows.

// The screen a marked dump printed: from its heading up to the next heading (all of it when it is
// the last), each line with its end; empty when there is none.
std::string markedScreen(const std::string& out, const std::string& mark);

// Looks again every fifth of a second ("wait 0.2" and a marked dump) until the screen passes the
// test, for at most the seconds of looking; each look waits at most the bound (real time) for the
// app to print it. Then that screen; none when the seconds ran out or the app stopped answering.
// A test goes on as soon as the screen shows what it waits for, not at the next whole second.
std::optional<std::string> lookUntil(ChildProcess& app, int seconds, double bound,
                                     const std::function<bool(const std::string& screen)>& test);

// The README's login walk from the first screen: the person (13800000001) or the coach
// (13800000002, as a coach), ending a second after the login is sent.
std::vector<std::string> logInWalk(bool coach = false);

// Where a finger finds the first view of a dumped screen whose line matches: the middle of its
// frame in window points, each frame placed in its superview's (as the dump nests them by their
// indent) and moved by the content offset of the scroll views it lies in. None when no line does.
std::optional<std::pair<int, int>> centreOfView(const std::string& screen, const std::regex& line);
