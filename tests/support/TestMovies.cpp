#include "tests/support/TestMovies.h"

#include "platform/av/MovieWriter.h"
#include "platform/foundation/FileManager.h"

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
