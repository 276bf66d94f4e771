// Makes the sample media the app's sample data links to, at build time: qx_samplemedia <folder>.
// The lesson clip at three sizes (the three qualities a lesson offers), the sample album: its
// pictures, its movies and album.json, which names the album's groups and their files; and the
// home tab's ad and show pictures.
// Real MP4 and JPEG files, so durations, frames and pictures come from decoding them.
#include "platform/av/MovieWriter.h"
#include "platform/foundation/Json.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

using namespace platform;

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

// A picture of the album: a landscape of sky, hills and ground in its own colours, with a
// figure and its caption, so that thumbnails tell the pictures apart.
struct SamplePicture {
    const char* name;
    int width;
    int height;
    Color sky;
    Color hills;
    Color ground;
    // The file's name without ".jpg" when it is not the caption (links need plain names).
    const char* file = nullptr;
};

const SamplePicture kPictures[] = {
    {"武术馆", 1200, 900, Color::rgb255(0x87, 0xC8, 0xEB), Color::rgb255(0x5E, 0x8C, 0x61), Color::rgb255(0xB0, 0x84, 0x5A)},
    {"太极晨练", 900, 1200, Color::rgb255(0xF6, 0xC1, 0x8B), Color::rgb255(0x7A, 0x6A, 0x9B), Color::rgb255(0x6B, 0x8E, 0x23)},
    {"少林拳", 1200, 800, Color::rgb255(0xFF, 0xE0, 0x9A), Color::rgb255(0x9C, 0x66, 0x44), Color::rgb255(0xC8, 0x96, 0x3E)},
    {"咏春对练", 1000, 1000, Color::rgb255(0xB9, 0xD7, 0xF0), Color::rgb255(0x4F, 0x6D, 0x7A), Color::rgb255(0x8A, 0x7F, 0x72)},
    {"剑术", 800, 1200, Color::rgb255(0xD8, 0xE8, 0xF8), Color::rgb255(0x3F, 0x5E, 0x8C), Color::rgb255(0x99, 0xA8, 0x8B)},
    {"比赛现场", 1280, 720, Color::rgb255(0x2E, 0x3A, 0x59), Color::rgb255(0xD9, 0x4F, 0x3D), Color::rgb255(0x24, 0xC3, 0xBE)},
    {"训练合影", 1200, 900, Color::rgb255(0xA8, 0xE0, 0xD0), Color::rgb255(0x44, 0x7A, 0x5C), Color::rgb255(0xD8, 0xC0, 0x90)},
};

// The pictures of the sample server's ads (wide, for the banner) and shows.
const SamplePicture kFeedPictures[] = {
    {"全国武术公开赛 报名中", 750, 400, Color::rgb255(0x2E, 0x3A, 0x59), Color::rgb255(0xD9, 0x4F, 0x3D),
     Color::rgb255(0x8A, 0x7F, 0x72), "ad-1"},
    {"咏春暑期集训营", 750, 400, Color::rgb255(0xFF, 0xE0, 0x9A), Color::rgb255(0x9C, 0x66, 0x44),
     Color::rgb255(0xC8, 0x96, 0x3E), "ad-2"},
    {"太极养生公益讲座", 750, 400, Color::rgb255(0xA8, 0xE0, 0xD0), Color::rgb255(0x44, 0x7A, 0x5C),
     Color::rgb255(0xD8, 0xC0, 0x90), "ad-3"},
    {"晨练打卡", 1200, 900, Color::rgb255(0xF6, 0xC1, 0x8B), Color::rgb255(0x7A, 0x6A, 0x9B),
     Color::rgb255(0x6B, 0x8E, 0x23), "show-1"},
    {"木人桩练习", 1000, 1000, Color::rgb255(0xB9, 0xD7, 0xF0), Color::rgb255(0x4F, 0x6D, 0x7A),
     Color::rgb255(0x8A, 0x7F, 0x72), "show-2"},
    {"少儿班结业", 1200, 800, Color::rgb255(0x87, 0xC8, 0xEB), Color::rgb255(0x5E, 0x8C, 0x61),
     Color::rgb255(0xB0, 0x84, 0x5A), "show-3"},
    {"对练瞬间", 1280, 720, Color::rgb255(0xD8, 0xE8, 0xF8), Color::rgb255(0x3F, 0x5E, 0x8C),
     Color::rgb255(0x99, 0xA8, 0x8B), "show-4"},
    {"馆内一角", 1200, 900, Color::rgb255(0xE8, 0xD8, 0xF0), Color::rgb255(0x6A, 0x4F, 0x7A),
     Color::rgb255(0xA0, 0x90, 0x80), "show-5"},
    {"剑术晨课", 800, 1200, Color::rgb255(0xC8, 0xE6, 0xF5), Color::rgb255(0x3F, 0x7E, 0x6C),
     Color::rgb255(0x99, 0xA8, 0x8B), "show-6"},
};

// The camera roll holds everything; the venue album holds the venue picture again and a movie.
struct SampleGroup {
    const char* name;
    const char* type;
    std::vector<std::string> files;
};

std::vector<SampleGroup> sampleGroups()
{
    SampleGroup roll{"相机胶卷", "SavedPhotos", {}};
    for (const auto& picture : kPictures)
        roll.files.push_back(std::string(picture.name) + ".jpg");
    roll.files.push_back("太极示范.mp4");
    roll.files.push_back("咏春木人桩.mp4");
    return {roll, {"武馆", "Album", {"武术馆.jpg", "咏春木人桩.mp4"}}};
}

Color mix(Color a, Color b, double t)
{
    return Color::rgb(a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t);
}

class Scene : public View {
public:
    explicit Scene(const SamplePicture& picture) : View(Rect(0, 0, picture.width, picture.height)), picture_(picture) {}

    void drawRect(Rect rect) const override
    {
        auto& context = *GraphicsContext::current();
        const double w = bounds().width();
        const double h = bounds().height();
        const double horizon = h * 0.62;
        // Sky, lighter towards the horizon, in bands.
        constexpr int bands = 24;
        for (int i = 0; i < bands; ++i) {
            context.setFillColor(mix(picture_.sky, Color::whiteColor(), 0.45 * i / bands));
            context.fillRect(Rect(0, horizon * i / bands, w, horizon / bands + 1));
        }
        context.setFillColor(Color::rgb255(255, 250, 220));
        context.fillEllipseInRect(Rect(w * 0.72, h * 0.1, w * 0.12, w * 0.12));
        // Two ranges of hills.
        for (int range = 0; range < 2; ++range) {
            context.setFillColor(mix(picture_.hills, Color::whiteColor(), range == 0 ? 0.35 : 0));
            context.beginPath();
            context.moveTo({0, horizon});
            const double peak = h * (range == 0 ? 0.3 : 0.42);
            for (int x = 0; x <= 16; ++x) {
                const double px = w * x / 16;
                const double wave = std::sin(x * (range == 0 ? 0.9 : 1.4) + range) * 0.5 + 0.5;
                context.addLineTo({px, peak + (horizon - peak) * (1 - wave) * 0.8});
            }
            context.addLineTo({w, horizon});
            context.closePath();
            context.fillPath();
        }
        context.setFillColor(picture_.ground);
        context.fillRect(Rect(0, horizon, w, h - horizon));
        // A figure in a stance, in the middle.
        const double unit = std::min(w, h) / 14;
        const Point hip{w / 2, horizon + unit * 0.5};
        context.setStrokeColor(Color::rgb255(30, 30, 30));
        context.setFillColor(Color::rgb255(30, 30, 30));
        context.setLineWidth(unit * 0.45);
        context.setLineCap(GraphicsContext::LineCap::Round);
        context.fillEllipseInRect(Rect(hip.x - unit * 0.7, hip.y - unit * 4.4, unit * 1.4, unit * 1.4));
        const Point neck{hip.x, hip.y - unit * 3};
        for (auto [from, to] : {std::pair{neck, hip}, std::pair{hip, Point{hip.x - unit * 1.6, hip.y + unit * 2.2}},
                                std::pair{hip, Point{hip.x + unit * 1.8, hip.y + unit * 1.4}},
                                std::pair{neck, Point{hip.x - unit * 2.4, neck.y - unit * 0.6}},
                                std::pair{neck, Point{hip.x + unit * 2.6, neck.y + unit * 0.2}}}) {
            context.beginPath();
            context.moveTo(from);
            context.addLineTo(to);
            context.strokePath();
        }
    }

private:
    SamplePicture picture_;
};

bool writePicture(const std::filesystem::path& folder, const SamplePicture& picture, std::string& error)
{
    auto scene = std::make_shared<Scene>(picture);
    const double stripHeight = picture.height * 0.12;
    auto strip = std::make_shared<View>(Rect(0, picture.height - stripHeight, picture.width, stripHeight));
    strip->setBackgroundColor(Color::white(0, 0.35));
    auto caption = std::make_shared<Label>(strip->bounds());
    caption->setText(picture.name);
    caption->setTextAlignment(TextAlignment::Center);
    caption->setTextColor(Color::whiteColor());
    caption->setFont(Font::boldSystemFont(stripHeight * 0.5));
    strip->addSubview(caption);
    scene->addSubview(strip);
    auto image = Renderer::renderViewToImage(*scene, 1);
    const std::string bytes = image ? image->jpegData(0.8) : std::string();
    const auto path = folder / (std::string(picture.file ? picture.file : picture.name) + ".jpg");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (bytes.empty() || !out.write(bytes.data(), std::streamsize(bytes.size()))) {
        error = "could not write " + path.string();
        return false;
    }
    return true;
}

bool writeAlbum(const std::filesystem::path& folder)
{
    Json groups = Json::array();
    for (const auto& group : sampleGroups())
        groups.push_back(Json{{"name", group.name}, {"type", group.type}, {"files", group.files}});
    std::ofstream out(folder / "album.json", std::ios::trunc);
    return bool(out << Json{{"groups", groups}}.dump(2) << "\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qx_samplemedia <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string error;
    for (const SampleMovie& movie : kMovies) {
        platform::av::MovieWriter::Options options;
        options.width = movie.width;
        options.height = movie.height;
        const std::string path = (folder / movie.name).string();
        if (!platform::av::writeGeneratedMovie(path, options, movie.seconds, error, movie.hue)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    for (std::span<const SamplePicture> pictures :
         {std::span<const SamplePicture>(kPictures), std::span<const SamplePicture>(kFeedPictures)}) {
        for (const SamplePicture& picture : pictures) {
            if (!writePicture(folder, picture, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
    }
    if (!writeAlbum(folder)) {
        std::fprintf(stderr, "could not write %s\n", (folder / "album.json").string().c_str());
        return 1;
    }
    std::ofstream(folder / "stamp") << "made\n";
    return 0;
}
