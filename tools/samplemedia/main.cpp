// Makes the sample media the app's sample data links to, at build time:
// qx_samplemedia <folder> <sample data folder>.
// The lesson clip at three sizes (the three qualities a lesson offers), the voice the microphone
// hears (voice.wav: a few seconds of voiced syllables, loud and soft), the sample album: its
// pictures, its movies and album.json, which names the album's groups and their files; the
// home tab's ad and show pictures; and a picture for every course, activity and event of the
// sample data (its cover) and every user (the head picture), the name drawn in, each under the
// name its link in the data gives it.
// Real MP4 and JPEG files, so durations, frames and pictures come from decoding them.
#include "platform/av/MovieWriter.h"
#include "platform/av/RingToneWriter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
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
    std::string name;
    int width;
    int height;
    Color sky;
    Color hills;
    Color ground;
    // The file's name without ".jpg" when it is not the caption (links need plain names).
    std::string file = {};
    // The caption's lift above the foot, a share of the picture's height.
    double captionLift = 0;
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

// The pictures of the sample server's ads (wide, for the banner) and shows. An ad fills the home
// banner, whose page dots lie in its lowest fifth: its name sits above them.
const SamplePicture kFeedPictures[] = {
    {"全国武术公开赛 报名中", 750, 400, Color::rgb255(0x2E, 0x3A, 0x59), Color::rgb255(0xD9, 0x4F, 0x3D),
     Color::rgb255(0x8A, 0x7F, 0x72), "ad-1", 0.2},
    {"咏春暑期集训营", 750, 400, Color::rgb255(0xFF, 0xE0, 0x9A), Color::rgb255(0x9C, 0x66, 0x44),
     Color::rgb255(0xC8, 0x96, 0x3E), "ad-2", 0.2},
    {"太极养生公益讲座", 750, 400, Color::rgb255(0xA8, 0xE0, 0xD0), Color::rgb255(0x44, 0x7A, 0x5C),
     Color::rgb255(0xD8, 0xC0, 0x90), "ad-3", 0.2},
    {"晨练打卡", 1200, 900, Color::rgb255(0xF6, 0xC1, 0x8B), Color::rgb255(0x7A, 0x6A, 0x9B), Color::rgb255(0x6B, 0x8E, 0x23),
     "show-1"},
    {"木人桩练习", 1000, 1000, Color::rgb255(0xB9, 0xD7, 0xF0), Color::rgb255(0x4F, 0x6D, 0x7A), Color::rgb255(0x8A, 0x7F, 0x72),
     "show-2"},
    {"少儿班结业", 1200, 800, Color::rgb255(0x87, 0xC8, 0xEB), Color::rgb255(0x5E, 0x8C, 0x61), Color::rgb255(0xB0, 0x84, 0x5A),
     "show-3"},
    {"对练瞬间", 1280, 720, Color::rgb255(0xD8, 0xE8, 0xF8), Color::rgb255(0x3F, 0x5E, 0x8C), Color::rgb255(0x99, 0xA8, 0x8B),
     "show-4"},
    {"馆内一角", 1200, 900, Color::rgb255(0xE8, 0xD8, 0xF0), Color::rgb255(0x6A, 0x4F, 0x7A), Color::rgb255(0xA0, 0x90, 0x80),
     "show-5"},
    {"剑术晨课", 800, 1200, Color::rgb255(0xC8, 0xE6, 0xF5), Color::rgb255(0x3F, 0x7E, 0x6C), Color::rgb255(0x99, 0xA8, 0x8B),
     "show-6"},
    {"私人订制", 750, 400, Color::rgb255(0xF8, 0xD0, 0xC8), Color::rgb255(0x9B, 0x4F, 0x6A), Color::rgb255(0x8A, 0x9F, 0x72),
     "plan"},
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
        roll.files.push_back(picture.name + ".jpg");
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

// A head picture: a bust on a ground of its own colour, with the name across it.
class Portrait : public View {
public:
    Portrait(Rect frame, Color ground) : View(frame), ground_(ground) {}

    void drawRect(Rect rect) const override
    {
        auto& context = *GraphicsContext::current();
        const double w = bounds().width();
        const double h = bounds().height();
        context.setFillColor(ground_);
        context.fillRect(bounds());
        context.setFillColor(mix(ground_, Color::whiteColor(), 0.55));
        context.fillEllipseInRect(Rect(w * 0.34, h * 0.14, w * 0.32, h * 0.32));
        context.fillEllipseInRect(Rect(w * 0.16, h * 0.5, w * 0.68, h * 0.7));
    }

private:
    Color ground_;
};

// The caption on a dark strip share of the picture high, lift of it above the foot, as a
// thumbnail still reads it.
void addCaption(View& picture, const std::string& text, double share, double lift = 0)
{
    const Rect bounds = picture.bounds();
    const double stripHeight = bounds.height() * share;
    auto strip = std::make_shared<View>(Rect(0, bounds.height() * (1 - share - lift), bounds.width(), stripHeight));
    strip->setBackgroundColor(Color::white(0, 0.35));
    auto caption = std::make_shared<Label>(strip->bounds());
    caption->setText(text);
    caption->setTextAlignment(TextAlignment::Center);
    caption->setTextColor(Color::whiteColor());
    caption->setFont(Font::boldSystemFont(stripHeight * 0.5));
    strip->addSubview(caption);
    picture.addSubview(strip);
}

bool writeJpeg(const std::filesystem::path& path, const View& picture, std::string& error)
{
    auto image = Renderer::renderViewToImage(picture, 1);
    const std::string bytes = image ? image->jpegData(0.8) : std::string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (bytes.empty() || !out.write(bytes.data(), std::streamsize(bytes.size()))) {
        error = "could not write " + path.string();
        return false;
    }
    return true;
}

bool writePicture(const std::filesystem::path& folder, const SamplePicture& picture, std::string& error)
{
    auto scene = std::make_shared<Scene>(picture);
    addCaption(*scene, picture.name, 0.12, picture.captionLift);
    return writeJpeg(folder / ((picture.file.empty() ? picture.name : picture.file) + ".jpg"), *scene, error);
}

// A picture the sample data links to ("{{server}}/media/<file>"): the cover of a course, an
// activity or an event, or a user's head picture.
struct DataPicture {
    std::string file;
    std::string caption;
    bool head = false;
};

std::string linkedFile(const Json& link)
{
    static constexpr std::string_view kMedia = "{{server}}/media/";
    const std::string text = platform::stringValue(link);
    if (!text.starts_with(kMedia) || !text.ends_with(".jpg"))
        return "";
    const std::string file = text.substr(kMedia.size());
    return file.find('/') == std::string::npos ? file : "";
}

Json dataFile(const std::filesystem::path& data, const char* name)
{
    const auto text = platform::FileManager::readFile((data / name).string());
    return text ? platform::parseJson(*text).value_or(Json()) : Json();
}

std::vector<DataPicture> dataPictures(const std::filesystem::path& data)
{
    using platform::valueForKey;
    std::vector<DataPicture> pictures;
    auto add = [&pictures](const Json& link, const Json& caption, bool head) {
        if (const std::string file = linkedFile(link); !file.empty())
            pictures.push_back({file, platform::stringValue(caption), head});
    };
    for (const char* courses : {"courses/video.json", "courses/offline.json"}) {
        for (const Json& course : dataFile(data, courses))
            add(valueForKey(course, "imgUrl"), valueForKey(course, "name"), false);
    }
    for (const Json& activity : dataFile(data, "activities/activities.json")) {
        const Json& info = valueForKey(activity, "info");
        add(valueForKey(info, "imgUrl"), valueForKey(info, "name"), false);
    }
    for (const Json& event : dataFile(data, "events/events.json"))
        add(valueForKey(event, "img"), valueForKey(event, "name"), false);
    // A venue goes by its name, a person or coach by the nickname the lists show.
    const Json users = dataFile(data, "coaches/users.json");
    for (const Json& user : valueForKey(users, "users"))
        add(valueForKey(user, "headUrl"), valueForKey(user, platform::intValue(valueForKey(user, "userType")) == 2 ? "name" : "nickname"), true);
    return pictures;
}

// Colours of their own for every file, from its name, so that no two pictures look alike.
Color hue(unsigned seed, double turn, double saturation, double brightness)
{
    const double h = std::fmod(seed % 360 + turn, 360.0) / 60;
    const double c = brightness * saturation;
    const double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
    const double m = brightness - c;
    const double rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const auto& part = rgb[static_cast<int>(h) % 6];
    return Color::rgb(part[0] + m, part[1] + m, part[2] + m);
}

unsigned seedOf(const std::string& text)
{
    unsigned seed = 2166136261u;
    for (unsigned char c : text)
        seed = (seed ^ c) * 16777619u;
    return seed;
}

bool writeDataPicture(const std::filesystem::path& folder, const DataPicture& picture, std::string& error)
{
    const unsigned seed = seedOf(picture.file);
    if (picture.head) {
        // The name sits above the foot, where a round frame still shows it.
        auto portrait = std::make_shared<Portrait>(Rect(0, 0, 240, 240), hue(seed, 0, 0.45, 0.72));
        addCaption(*portrait, picture.caption, 0.22, 0.12);
        return writeJpeg(folder / picture.file, *portrait, error);
    }
    const SamplePicture cover{picture.caption, 640, 400, hue(seed, 0, 0.3, 0.95), hue(seed, 140, 0.45, 0.55),
                              hue(seed, 60, 0.4, 0.7)};
    // In the upper third: a row lays its trial mark over a cover's top corner, its play mark over
    // the middle and its price or free badge over the foot, and a wide header crops the top and
    // the bottom and writes the name over its own foot.
    auto scene = std::make_shared<Scene>(cover);
    addCaption(*scene, picture.caption, 0.14, 0.66);
    return writeJpeg(folder / picture.file, *scene, error);
}

// Syllables of a voice: a low pitch with its harmonics, shaped by two vowel resonances, each
// syllable swelling and fading, some loud and some soft, with pauses between them; 8000 Hz,
// 16-bit mono, as a phone's microphone gives a voice message.
bool writeVoiceClip(const std::filesystem::path& path)
{
    constexpr int kRate = 8000;
    constexpr double kSyllable = 0.26, kStep = 0.34;
    constexpr int kSyllables = 12;
    const double loudness[kSyllables] = {0.9, 0.5, 0.7, 0.3, 1.0, 0.6, 0.2, 0.8, 0.4, 0.95, 0.55, 0.35};
    std::vector<int16_t> samples(size_t(kRate * (kStep * kSyllables + 0.3)), 0);
    for (int k = 0; k < kSyllables; ++k) {
        const double pitch = 130 + 45 * std::sin(k * 1.7);
        const double formant1 = 500 + 250 * std::sin(k * 2.3), formant2 = 1500 + 600 * std::cos(k * 1.1);
        const size_t first = size_t(k * kStep * kRate);
        for (int i = 0; i < int(kSyllable * kRate); ++i) {
            const double t = double(i) / kRate;
            const double swell = std::pow(std::sin(M_PI * t / kSyllable), 2);
            double value = 0;
            for (int harmonic = 1; harmonic <= 12; ++harmonic) {
                const double f = pitch * harmonic;
                const double resonance = std::exp(-std::pow((f - formant1) / 180, 2)) + 0.6 * std::exp(-std::pow((f - formant2) / 260, 2));
                value += (0.15 + resonance) / harmonic * std::sin(2 * M_PI * f * t);
            }
            samples[first + size_t(i)] = int16_t(std::lround(std::clamp(value * swell * loudness[k] * 14000, -32767.0, 32767.0)));
        }
    }
    auto little = [](std::string& bytes, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(char(value >> (8 * i)));
    };
    std::string data;
    for (int16_t sample : samples)
        little(data, uint16_t(sample), 2);
    std::string header = "RIFF";
    little(header, uint32_t(36 + data.size()), 4);
    header += "WAVEfmt ";
    little(header, 16, 4);
    little(header, 1, 2);
    little(header, 1, 2);
    little(header, kRate, 4);
    little(header, kRate * 2, 4);
    little(header, 2, 2);
    little(header, 16, 2);
    header += "data";
    little(header, uint32_t(data.size()), 4);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx_samplemedia <folder> <sample data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path data = argv[2];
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
    // The call screen's ring.
    if (const std::string ring = (folder / "callRing.mp3").string(); !platform::av::writeRingTone(ring, 3, error)) {
        std::fprintf(stderr, "%s: %s\n", ring.c_str(), error.c_str());
        return 1;
    }
    std::set<std::string> made;
    for (std::span<const SamplePicture> pictures :
         {std::span<const SamplePicture>(kPictures), std::span<const SamplePicture>(kFeedPictures)}) {
        for (const SamplePicture& picture : pictures) {
            if (!writePicture(folder, picture, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            made.insert((picture.file.empty() ? picture.name : picture.file) + ".jpg");
        }
    }
    for (const DataPicture& picture : dataPictures(data)) {
        // A file linked twice is drawn once, for the first item that links it.
        if (!made.insert(picture.file).second)
            continue;
        if (!writeDataPicture(folder, picture, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    if (!writeVoiceClip(folder / "voice.wav")) {
        std::fprintf(stderr, "could not write %s\n", (folder / "voice.wav").string().c_str());
        return 1;
    }
    if (!writeAlbum(folder)) {
        std::fprintf(stderr, "could not write %s\n", (folder / "album.json").string().c_str());
        return 1;
    }
    std::ofstream(folder / "stamp") << "made\n";
    return 0;
}
