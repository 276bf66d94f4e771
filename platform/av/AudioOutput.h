#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Where the sound of what plays goes. Without one (headless, or no sound device) playback keeps
// only its clock; a desktop window installs one that plays through the machine's speakers.
// Playback engines call it on the main thread when their clock starts and stops.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // The sound of the file from the second on, for the playback with that id; it replaces
    // whatever that id was playing.
    virtual void play(uint64_t id, const std::string& path, double fromSeconds) = 0;
    // That playback's sound stops; nothing happens for an id not playing.
    virtual void stop(uint64_t id) = 0;

    // A new id for a playback of its own; every player takes its ids here, so that one's stop
    // never silences another. Main thread only.
    static uint64_t nextSoundId();

    static std::shared_ptr<AudioOutput> current();
    // Null takes the output away.
    static void install(std::shared_ptr<AudioOutput> output);
};

} // namespace platform
