/*
 * Tells which state a picture draws by counting its pixels, and measures colours for legibility.
 * inksOf reduces a picture to counts in two passes; tickLookOf and stateLookOf then compare those
 * counts as shares of the opaque pixels, and answer Unclear where no rule fits. pictureOf gets the
 * picture a button shows, which either of them can judge. groundColour and contrastRatio stand
 * apart from that path and work on plain colours.
 */
#include "tests/support/BundleArt.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

namespace {

// What the pixels of a picture are made of: the opaque ones by colour, and what lies in the middle.
struct Inks {
    int opaque = 0;
    int teal = 0;
    int grey = 0;
    int whiteInMiddle = 0;
    int opaqueInMiddle = 0;
};

// Channels run from 0 to 1, targets from 0 to 255: a target of 36 takes 8 to 64.
bool near(double value, int target) { return std::fabs(value * 255 - target) <= 28; }

Inks inksOf(const platform::Image& image)
{
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    // The middle is that of what is drawn: a mark may sit in a corner of its picture.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (image.pixelAt(x, y).alpha >= 0.5) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Inks inks;
    const double midX = (left + right) / 2.0;
    const double midY = (top + bottom) / 2.0;
    // A sixth of the drawn width to each side makes the middle third. Drawn columns 0 to 29 give
    // midX 14.5 and reachX 5, so columns 10 to 19 count. With nothing drawn the reach is negative,
    // but the loop below then skips every pixel.
    const double reachX = (right - left + 1) / 6.0;
    const double reachY = (bottom - top + 1) / 6.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const platform::Color c = image.pixelAt(x, y);
            if (c.alpha < 0.5)
                continue;
            ++inks.opaque;
            if (near(c.red, 0x24) && near(c.green, 0xC3) && near(c.blue, 0xBE))
                ++inks.teal;
            const double high = std::max({c.red, c.green, c.blue});
            const double low = std::min({c.red, c.green, c.blue});
            // Grey means channels almost equal and of middling brightness, so neither white nor
            // black counts.
            if (high - low < 0.07 && low > 0.45 && high < 0.85)
                ++inks.grey;
            if (std::fabs(x - midX) < reachX && std::fabs(y - midY) < reachY) {
                ++inks.opaqueInMiddle;
                if (low > 0.9)
                    ++inks.whiteInMiddle;
            }
        }
    }
    return inks;
}

} // namespace

ArtLook tickLookOf(const std::shared_ptr<platform::Image>& image)
{
    if (!image)
        return ArtLook::Unclear;
    const Inks inks = inksOf(*image);
    if (inks.opaque == 0)
        return ArtLook::Unclear;
    // One white pixel in the middle is enough for the tick, while the ring below allows no teal at
    // all and nothing opaque in its middle.
    if (inks.teal * 2 >= inks.opaque && inks.whiteInMiddle > 0)
        return ArtLook::Ticked;
    if (inks.teal == 0 && inks.opaqueInMiddle == 0)
        return ArtLook::EmptyRing;
    return ArtLook::Unclear;
}

ArtLook stateLookOf(const std::shared_ptr<platform::Image>& image)
{
    if (!image)
        return ArtLook::Unclear;
    const Inks inks = inksOf(*image);
    if (inks.opaque == 0)
        return ArtLook::Unclear;
    // Of 1000 opaque pixels, 400 teal ones make On. Off needs 400 grey ones and at most 19 teal;
    // anything between stays Unclear.
    if (inks.teal * 5 >= inks.opaque * 2)
        return ArtLook::On;
    // A compressed picture smears a few pixels towards any colour: a trace of teal is no look.
    if (inks.teal * 50 < inks.opaque && inks.grey * 5 >= inks.opaque * 2)
        return ArtLook::Off;
    return ArtLook::Unclear;
}

std::shared_ptr<platform::Image> pictureOf(const platform::Button& button)
{
    auto image = button.currentImage();
    return image ? image : button.currentBackgroundImage();
}

std::ostream& operator<<(std::ostream& out, ArtLook look)
{
    switch (look) {
    case ArtLook::Ticked: return out << "ticked";
    case ArtLook::EmptyRing: return out << "empty ring";
    case ArtLook::On: return out << "on";
    case ArtLook::Off: return out << "off";
    case ArtLook::Unclear: break;
    }
    return out << "unclear";
}

double contrastRatio(platform::Color a, platform::Color b)
{
    auto luminance = [](platform::Color c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the lighter over the darker makes the order of the arguments irrelevant. Alpha plays
    // no part.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

platform::Color groundColour(const platform::Image& image, platform::Rect points)
{
    // Counted in steps of 4 of 255, so the shades of one ground count as one.
    std::map<std::tuple<int, int, int>, int> counts;
    const double scale = image.scale();
    // Points become pixels and are cut to the picture: at scale 2, points 10 to 20 are columns 20
    // to 39. A rect wholly outside leaves the loops nothing to count, and the answer is then
    // nearly black.
    const int left = std::max(0, int(points.minX() * scale)), right = std::min(image.pixelWidth(), int(points.maxX() * scale));
    const int top = std::max(0, int(points.minY() * scale)), bottom = std::min(image.pixelHeight(), int(points.maxY() * scale));
    std::tuple<int, int, int> most{0, 0, 0};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const platform::Color c = image.pixelAt(x, y);
            const std::tuple<int, int, int> key{int(c.red * 63.75), int(c.green * 63.75), int(c.blue * 63.75)};
            if (++counts[key] > counts[most])
                most = key;
        }
    }
    // Half a step is added to return the middle of the winning step: a channel of 201 falls in
    // step 50 and comes back as 202.
    return platform::Color::rgb((std::get<0>(most) + 0.5) / 63.75, (std::get<1>(most) + 0.5) / 63.75, (std::get<2>(most) + 0.5) / 63.75);
}
