/*
 * Keeps sounds by id and records plays instead of making them heard. createWithURL hands out an
 * id, play looks it up, records the name and posts the completion, if one is set, to the main
 * loop. The state is shared by all calls, and resetForTesting replaces it whole.
 */
#include "platform/av/SystemSound.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <map>

namespace platform {

namespace {

struct Sounds {
    SystemSoundID next = 1;
    std::map<SystemSoundID, std::string> files;
    std::map<SystemSoundID, std::function<void(SystemSoundID)>> completions;
    std::vector<std::string> played;
};

Sounds& sounds()
{
    static Sounds state;
    return state;
}

} // namespace

std::optional<SystemSoundID> SystemSound::createWithURL(const std::string& path)
{
    if (!FileManager::fileExists(path))
        return std::nullopt;
    auto& state = sounds();
    const SystemSoundID sound = state.next++;
    // "sounds/ring.caf" is kept as "ring.caf", the name that play records.
    const size_t slash = path.find_last_of('/');
    state.files[sound] = slash == std::string::npos ? path : path.substr(slash + 1);
    return sound;
}

void SystemSound::addCompletion(SystemSoundID sound, std::function<void(SystemSoundID)> completion)
{
    sounds().completions[sound] = std::move(completion);
}

void SystemSound::dispose(SystemSoundID sound)
{
    sounds().files.erase(sound);
    sounds().completions.erase(sound);
}

void SystemSound::play(SystemSoundID sound)
{
    auto& state = sounds();
    if (sound == kSystemSoundID_Vibrate) {
        state.played.push_back("vibrate");
    } else if (auto file = state.files.find(sound); file != state.files.end()) {
        state.played.push_back(file->second);
    } else {
        // An unknown or disposed id leaves before the completion lookup, so nothing is called for
        // it.
        return;
    }
    if (auto completion = state.completions.find(sound); completion != state.completions.end()) {
        // The closure carries its own copy of the completion, so a dispose before the loop's next
        // turn does not cancel it.
        RunLoop::main().post([sound, done = completion->second] { done(sound); });
    }
}

const std::vector<std::string>& SystemSound::played() { return sounds().played; }

size_t SystemSound::liveCount() { return sounds().files.size(); }

void SystemSound::resetForTesting() { sounds() = Sounds{}; }

} // namespace platform
