#pragma once

#include "platform/av/MovieWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::av {

// Decodes one track of a local movie file: the first video track picture by picture, or the
// first audio track as mono 16-bit samples. Failures come back as false with the reason.
class MovieReader {
public:
    enum class Track { Video, Audio };

    // Null when the file cannot be opened or has no such track.
    static std::unique_ptr<MovieReader> open(const std::string& path, Track track, std::string& error);
    ~MovieReader();

    // Video: the next picture in YUV 4:2:0 at the size the track stores it, and its time in
    // seconds. False at the end (error left empty) or on a decoding failure (error set).
    bool nextPicture(Picture& picture, double& seconds, std::string& error);
    // Audio: the samples from one time to another, in seconds, resampled to the rate; the part
    // the track does not cover is silence. False on a decoding failure.
    bool readSamples(double from, double to, int sampleRate, std::vector<int16_t>& samples, std::string& error);
    // Audio: decodes the rest of the track, adding up the seconds of sound it holds. False on a
    // decoding failure, with the seconds decoded before it.
    bool measureSound(double& seconds, std::string& error);

    int width() const;
    int height() const;

private:
    struct Decoder;
    MovieReader() = default;
    bool receive(std::string& error, bool& ended);

    std::unique_ptr<Decoder> decoder_;
};

} // namespace platform::av
