// Makes the sample movies the app's sample data links to, at build time: qx_samplemedia <folder>.
// The lesson clip at three sizes (the three qualities a lesson offers) and the sample album's
// movies. Real MP4 files, so durations and frames come from decoding them.
#include "platform/av/MovieWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct SampleMovie {
    const char* name;
    int width;
    int height;
    double seconds;
    unsigned char hue;
};

constexpr SampleMovie kMovies[] = {
    {"clip-360.mp4", 640, 360, 15, 0},
    {"clip-540.mp4", 960, 540, 15, 0},
    {"clip-720.mp4", 1280, 720, 15, 0},
    {"太极示范.mp4", 640, 360, 8, 60},
    {"咏春木人桩.mp4", 640, 360, 12, 120},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qx_samplemedia <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const SampleMovie& movie : kMovies) {
        platform::av::MovieWriter::Options options;
        options.width = movie.width;
        options.height = movie.height;
        std::string error;
        const std::string path = (folder / movie.name).string();
        if (!platform::av::writeGeneratedMovie(path, options, movie.seconds, error, movie.hue)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    std::ofstream(folder / "stamp") << "made\n";
    return 0;
}
