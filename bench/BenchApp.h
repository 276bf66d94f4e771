#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class Window;
} // namespace platform

// The app qx_bench runs in its own process, as the benchmarks of several files act on it.

// Until no request is on its way, nor any that a reply started.
void settle();
// The driver's commands, each settled; "wait" lets the app run on the real clock. Returns the
// first command the driver could not carry out, with its reason, or nothing.
std::string drive(const std::vector<std::string>& lines);
std::shared_ptr<platform::Window> appWindow();
// The window's next frame, drawn where it differs from the one this drew before.
std::shared_ptr<platform::Image> drawWindow(const platform::Window& window);

// The tab bar's buttons as a finger finds them: by their place, since their tags (10 to 13) are
// also worn by buttons of the screens above them (the training tab's 搜索 is a #10).
inline constexpr const char* kHomeTab = "tap 39,640";
inline constexpr const char* kTrainingTab = "tap 118,640";
inline constexpr const char* kMessagesTab = "tap 257,640";
inline constexpr const char* kMeTab = "tap 336,640";
