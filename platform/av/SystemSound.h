#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using SystemSoundID = unsigned;
// The sound that vibrates the phone instead of making a sound.
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

// Short system sounds and the vibration, as the phone's audio toolbox offers them. Nothing is
// heard here: what would play is recorded, for tests and the driver to read. Main thread only.
class SystemSound {
public:
    // A sound for a file; none when the file is missing.
    static std::optional<SystemSoundID> createWithURL(const std::string& path);
    // Runs once the sound has played (at once here), on the main loop.
    static void addCompletion(SystemSoundID sound, std::function<void(SystemSoundID)> completion);
    static void dispose(SystemSoundID sound);
    // Plays a created sound or kSystemSoundID_Vibrate; unknown ids play nothing.
    static void play(SystemSoundID sound);

    // What played, in order: the file's name, or "vibrate".
    static const std::vector<std::string>& played();
    // Sounds created and not yet disposed of.
    static size_t liveCount();
    static void resetForTesting();
};

} // namespace platform
