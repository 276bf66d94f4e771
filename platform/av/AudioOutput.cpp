/*
 * Keeps the process's one installed sound output and hands out playback ids.
 */
#include "platform/av/AudioOutput.h"

namespace platform {

namespace {

std::shared_ptr<AudioOutput>& installedOutput()
{
    static std::shared_ptr<AudioOutput> output;
    return output;
}

} // namespace

uint64_t AudioOutput::nextSoundId()
{
    // Ids start at 1, leaving 0 free to mean none yet.
    static uint64_t last = 0;
    return ++last;
}

std::shared_ptr<AudioOutput> AudioOutput::current() { return installedOutput(); }

void AudioOutput::install(std::shared_ptr<AudioOutput> output) { installedOutput() = std::move(output); }

} // namespace platform
