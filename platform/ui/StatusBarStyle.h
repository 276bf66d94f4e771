#pragma once

namespace platform {

// Dark text (Default) or white text (LightContent) in the status bar.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

} // namespace platform
