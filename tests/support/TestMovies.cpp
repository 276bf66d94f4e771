#include "tests/support/TestMovies.h"

#include "platform/av/MovieWriter.h"
#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <cstdint>

std::string makeTestMovie(const std::string& folder, const std::string& name, double seconds, int width, int height, int fps)
{
    platform::FileManager::createDirectory(folder);
    const std::string path = platform::FileManager::stringByAppendingPathComponent(folder, name);
    platform::av::MovieWriter::Options options;
    options.width = width;
    options.height = height;
    options.fps = fps;
    options.audio = false;
    std::string error;
    return platform::av::writeGeneratedMovie(path, options, seconds, error) ? path : std::string();
}

namespace {

// Luma of the pictures of a second: each second its own, within the studio range.
uint8_t countingLuma(int second) { return uint8_t(40 + (35 * second) % 180); }

} // namespace

std::string makeCountingMovie(const std::string& folder, const std::string& name, int seconds, bool turned)
{
    platform::FileManager::createDirectory(folder);
    const std::string path = platform::FileManager::stringByAppendingPathComponent(folder, name);
    platform::av::MovieWriter::Options options;
    options.width = 64;
    options.height = 36;
    options.fps = 4;
    options.audio = false;
    options.rotationDegrees = turned ? 90 : 0;
    std::string error;
    auto writer = platform::av::MovieWriter::create(path, options, error);
    if (!writer)
        return {};
    for (int frame = 0; frame < seconds * options.fps; ++frame) {
        auto picture = platform::av::Picture::blank(options.width, options.height);
        std::fill(picture.y.begin(), picture.y.end(), countingLuma(frame / options.fps));
        if (!writer->writeFrame(picture))
            return {};
    }
    return writer->finish(error) ? path : std::string();
}

double countingGrey(int second) { return (countingLuma(second) - 16) * 255.0 / 219.0; }
