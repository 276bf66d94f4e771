#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The diagnostic log: plain lines without levels, written to standard error.
// Tests capture the lines to check what was (and was not) logged.
void log(std::string_view line);
// A developer's detail (an app-server reply as it came, the data a screen took from it): captured
// as any line, but written out only when the setting "verbose" is on, so that the terminal keeps
// to what the app has to say.
void logDetail(std::string_view line);

namespace Log {
void startCapture();
void stopCapture();
std::vector<std::string> captured();
bool capturedContains(std::string_view text);
// Where lines go besides the capture; empty restores standard error. qxapp keeps its
// standard output for the screen dump, so lines never go there.
void setSink(std::function<void(std::string_view)> sink);
}

} // namespace platform
