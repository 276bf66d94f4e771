/*
 * Passes each line, under one mutex, to the capture list while capturing, then to the sink if one
 * is set, or else to standard error. Detail lines take the same path but end after the capture
 * unless the verbose setting is on.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex logMutex;
bool capturing = false;
std::vector<std::string> lines;
std::function<void(std::string_view)> sink;

void writeLogLine(std::string_view line, bool shown)
{
    std::lock_guard lock(logMutex);
    if (capturing)
        lines.emplace_back(line);
    if (!shown)
        return;
    // The sink runs with logMutex held, so it must not log or call the Log functions itself: the
    // mutex is not recursive.
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
} // namespace

void log(std::string_view line) { writeLogLine(line, true); }

void logDetail(std::string_view line)
{
    // Read outside the lock: reading the settings may log.
    writeLogLine(line, boolValue(std::string_view(Settings::get("verbose"))));
}

namespace Log {

void startCapture()
{
    std::lock_guard lock(logMutex);
    capturing = true;
    lines.clear();
}

void stopCapture()
{
    std::lock_guard lock(logMutex);
    capturing = false;
    // The lines go with the capture, so captured() has to be read before stopping.
    lines.clear();
}

std::vector<std::string> captured()
{
    std::lock_guard lock(logMutex);
    return lines;
}

bool capturedContains(std::string_view text)
{
    std::lock_guard lock(logMutex);
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void setSink(std::function<void(std::string_view)> newSink)
{
    std::lock_guard lock(logMutex);
    sink = std::move(newSink);
}

} // namespace Log
} // namespace platform
