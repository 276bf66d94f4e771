#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex logMutex;
bool capturing = false;
std::vector<std::string> lines;
std::function<void(std::string_view)> sink;
}

void log(std::string_view line)
{
    std::lock_guard lock(logMutex);
    if (capturing)
        lines.emplace_back(line);
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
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
