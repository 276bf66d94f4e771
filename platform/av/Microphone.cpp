/*
 * Answers requests for sound from a source that was set, else from the voice clip, decoded once
 * per sample rate and repeated without end. Positions count from the recording's start, so no
 * playing position is kept between calls.
 */
#include "platform/av/Microphone.h"

#include "platform/av/MediaProbe.h"
#include "platform/av/MovieReader.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

Microphone::Source& testSource()
{
    static Microphone::Source source;
    return source;
}

// The clip at each rate asked for, read once; empty when it cannot be read.
const std::vector<int16_t>& clipAt(int sampleRate)
{
    // A map's entries stay where they are as others are added, so references returned for earlier
    // rates remain valid. A failed read is kept too, as an empty entry, and is not tried again.
    static std::map<int, std::vector<int16_t>> clips;
    auto found = clips.find(sampleRate);
    if (found != clips.end())
        return found->second;
    std::vector<int16_t>& samples = clips[sampleRate];
    std::string error;
    const std::string path = Microphone::voiceClipPath();
    const auto info = av::probeMedia(path, error);
    auto reader = info ? av::MovieReader::open(path, av::MovieReader::Track::Audio, error) : nullptr;
    if (!reader || !reader->readSamples(0, info->duration, sampleRate, samples, error))
        samples.clear();
    return samples;
}

} // namespace

void Microphone::hear(int64_t first, int sampleRate, std::span<int16_t> out)
{
    if (testSource()) {
        testSource()(first, sampleRate, out);
        return;
    }
    const std::vector<int16_t>& clip = clipAt(sampleRate);
    if (clip.empty()) {
        std::fill(out.begin(), out.end(), int16_t(0));
        return;
    }
    // The index wraps at the clip's end: with 48000 samples, first = 47990 takes the last ten,
    // then starts again at 0. first must not be negative.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = clip[size_t((first + int64_t(i)) % int64_t(clip.size()))];
}

void Microphone::setSource(Source source) { testSource() = std::move(source); }

std::string Microphone::voiceClipPath() { return FileManager::stringByAppendingPathComponent(Paths::sampleMedia(), "voice.wav"); }

void Microphone::resetForTesting() { testSource() = nullptr; }

} // namespace platform
