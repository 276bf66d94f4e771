// Draws the app's bundle pictures (tools/placeholders/Art.h) into the folder given, at two and
// three pixels a point: "<name>@2x.png" and "<name>@3x.png", full-screen pages as "<stem>@2x.jpg"
// and "<stem>@3x.jpg", where the platform's image lookup finds them by the name the app uses.
// With names after the folder, only those are drawn.
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "tools/placeholders/Art.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <images folder> [name...]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> only(argv + 2, argv + argc);
    int failures = 0;
    for (const auto& picture : art::pictures()) {
        if (!only.empty() && std::find(only.begin(), only.end(), picture.name) == only.end())
            continue;
        const auto view = art::draw(picture);
        for (int scale : {2, 3}) {
            const std::string file = art::fileName(picture, scale);
            if (file.empty())
                continue;
            auto image = platform::Renderer::renderViewToImage(*view, scale);
            const std::string bytes = !image ? std::string() : art::isJpeg(picture) ? image->jpegData(0.9) : image->pngData();
            std::ofstream out(folder + "/" + file, std::ios::binary | std::ios::trunc);
            if (bytes.empty() || !out.write(bytes.data(), std::streamsize(bytes.size()))) {
                std::fprintf(stderr, "could not write %s\n", file.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
