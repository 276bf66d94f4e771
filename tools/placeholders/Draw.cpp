// How each look is put together: Cairo for the shapes and pictograms, the platform's labels for
// the words, in a view the renderer draws at any scale.
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tools/placeholders/Art.h"
#include "tools/placeholders/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace art {

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;
using std::numbers::pi;

namespace {

// Turns a Picture into a view that paints it, and works out the name of the file it is saved
// under. draw settles the ink once, then picks a paint function by look, and canvas wraps that in
// a Canvas of the picture's size. Nothing is painted until that view is rendered, after draw has
// returned, so the paint functions hold copies of the picture and the ink. Looks with words lay a
// label over the canvas as a subview, shrunk to fit its box. The full-screen looks share page,
// which differs between them only in the row of dots.
const Color kTeal = Color::rgb255(0x24, 0xC3, 0xBE);
// The header's lower line and the tab bar's top line; a selected tab's pill is a shade darker
// than the bar, still the app's teal.
const Color kDarkTeal = Color::rgb255(0x19, 0x89, 0x85);
const Color kPillTeal = Color::rgb255(0x1A, 0xAD, 0xA8);
const Color kGrey = Color::rgb255(0xB4, 0xB4, 0xB4);
// Besides being an ink of its own, this fills the bars and stops not yet reached in Levels and
// Steps, whatever ink the picture asks for.
const Color kLight = Color::rgb255(0xD2, 0xD2, 0xD2);
const Color kDim = Color::rgb255(0x7A, 0x7A, 0x7A);
const Color kPale = Color::rgb255(0xF4, 0xF4, 0xF4);
const Color kRed = Color::rgb255(0xE0, 0x43, 0x3B);

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// An ink set on the picture wins outright; only ByName goes on to the name. The teal endings are
// tested before the grey ones, so a name matching both comes out teal, and a name matching neither
// is teal too.
Color inkOf(const Picture& p)
{
    switch (p.ink) {
    case Ink::On: return kTeal;
    case Ink::Off: return kGrey;
    case Ink::White: return Color::whiteColor();
    case Ink::Light: return kLight;
    case Ink::Pale: return kPale;
    case Ink::Dim: return kDim;
    case Ink::Dark: return Color::white(0, 0.45);
    case Ink::Night: return Color::rgb255(0x2B, 0x30, 0x35);
    case Ink::Red: return kRed;
    case Ink::ByName: break;
    }
    const std::string& name = p.name;
    // The match is case-sensitive, and leaving out the first letter lets "elected" find both
    // "selected" and "Selected".
    if (name.ends_with("_on") || name.ends_with("_en") || contains(name, "elected") || name.ends_with("HL") ||
        name.ends_with("_h") || contains(name, "sure"))
        return kTeal;
    if (name.ends_with("_off") || name.ends_with("_of") || contains(name, "disable") || contains(name, "grey") ||
        contains(name, "_not"))
        return kGrey;
    return kTeal;
}

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// The pictogram stretched over the width and height at (x, y), in the colour.
void glyphAt(cairo_t* cr, Glyph glyph, double x, double y, double width, double height, Color colour)
{
    // Glyphs are drawn in a 24 by 24 box, so a 48-point side scales by 2, and unequal sides
    // stretch the strokes with the shape. The group gives the glyph a transparent layer of its
    // own: an operator that erased inside it would clear the pictogram only, not the disc or tile
    // already painted beneath.
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / 24, height / 24);
    setSource(cr, colour);
    drawGlyph(cr, glyph);
    // Popping the group also undoes the translation and scale set since the push, so the paint
    // below lays the finished layer down in the caller's coordinates. The outer restore then gives
    // the caller its own source back.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The pictogram centred in the rect, its side the share of the rect's shorter side.
void glyphIn(cairo_t* cr, Glyph glyph, Rect r, double share, Color colour)
{
    // In a rect 30 by 20 with a share of 0.5 the side is 10, placed from 10 to 20 across and from
    // 5 to 15 down. Taking the shorter side keeps the glyph square and, for a share up to 1,
    // inside the rect.
    const double side = std::min(r.width(), r.height()) * share;
    glyphAt(cr, glyph, r.midX() - side / 2, r.midY() - side / 2, side, side, colour);
}

// Fills the largest circle that fits the middle of the rect. cairo_arc draws a line from the
// current point if there is one, so call this with no path pending; the fill clears the path again
// for the next shape.
void disc(cairo_t* cr, Rect r, Color colour)
{
    setSource(cr, colour);
    cairo_arc(cr, r.midX(), r.midY(), std::min(r.width(), r.height()) / 2, 0, 2 * pi);
    cairo_fill(cr);
}

// A view whose look is a function. It paints its whole bounds whatever rect it is asked for, and
// does nothing when there is no current graphics context.
class Canvas : public platform::View {
public:
    using Paint = std::function<void(cairo_t*, Rect)>;
    Canvas(Rect frame, Paint paint) : View(frame), paint_(std::move(paint)) {}
    void drawRect(Rect) const override
    {
        if (auto* context = GraphicsContext::current())
            paint_(context->cairo(), bounds());
    }

private:
    // Runs on every drawRect, long after the function that built it has returned. Capture by
    // value: a reference to draw's parameter or locals would dangle by then.
    Paint paint_;
};

// The words, as large as fit the rect (at most the size given), centred, in the colour.
std::shared_ptr<platform::Label> words(const std::string& text, Rect r, double largest, Color colour, bool bold = true)
{
    auto label = std::make_shared<platform::Label>(r);
    label->setText(text);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(colour);
    double size = largest;
    // Steps down by half a point until the words fit, allowing them a height a quarter over the
    // rect's. From 20 the last size tried is 5.5, and words still too wide keep it. The font is
    // set only inside this loop, so the largest size must be above 5 to have an effect.
    for (; size > 5; size -= 0.5) {
        label->setFont(bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size));
        const auto fits = label->sizeThatFits({0, 0});
        if (fits.width <= r.width() && fits.height <= r.height() * 1.25)
            break;
    }
    return label;
}

// The frame starts at the origin, which the paint functions rely on: many of them place shapes
// from 0 and read only the rect's width and height.
std::shared_ptr<platform::View> canvas(const Picture& p, Canvas::Paint paint)
{
    return std::make_shared<Canvas>(Rect(0, 0, p.width, p.height), std::move(paint));
}

// A standing figure: a head, a body (a skirt for the woman) and legs, on a light ground.
void fullFigure(cairo_t* cr, Rect r, bool female, Color colour)
{
    // Positions down the figure are shares of the height, but the head's radius and the limbs'
    // thickness are shares of the width, so the head stays round in a frame of any proportions.
    const double w = r.width(), h = r.height();
    setSource(cr, colour);
    cairo_arc(cr, w / 2, h * 0.14, w * 0.13, 0, 2 * pi);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, w * 0.1);
    // Arms.
    cairo_move_to(cr, w * 0.22, h * 0.52);
    // One line runs from hand to shoulder, across to the other shoulder and down to the other
    // hand, so the round joins shape the shoulders.
    cairo_line_to(cr, w * 0.3, h * 0.3);
    cairo_line_to(cr, w * 0.7, h * 0.3);
    cairo_line_to(cr, w * 0.78, h * 0.52);
    cairo_stroke(cr);
    if (female) {
        cairo_move_to(cr, w * 0.36, h * 0.28);
        cairo_line_to(cr, w * 0.64, h * 0.28);
        cairo_line_to(cr, w * 0.76, h * 0.62);
        cairo_line_to(cr, w * 0.24, h * 0.62);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        GraphicsContext(cr).addRoundedRect(Rect(w * 0.34, h * 0.27, w * 0.32, h * 0.34), w * 0.06);
        cairo_fill(cr);
    }
    // The legs start at 0.6 of the height, just above the lower edge of the skirt (0.62) or the
    // body (0.61), so that no gap opens between them. They reuse the line width and round caps set
    // for the arms.
    cairo_move_to(cr, w * 0.42, h * 0.6);
    cairo_line_to(cr, w * 0.4, h * 0.93);
    cairo_move_to(cr, w * 0.58, h * 0.6);
    cairo_line_to(cr, w * 0.6, h * 0.93);
    cairo_stroke(cr);
}

// Reads the first digit alone, so "12" in a name counts as page 1; a name without digits is page 1
// as well.
int pageOf(const std::string& name)
{
    const auto digit = name.find_first_of("0123456789");
    return digit == std::string::npos ? 1 : name[digit] - '0';
}

// A full-screen page: the header's teal running down into a lighter teal, a white disc holding
// the picture, and the line under it (with the guide's page dots at the foot).
std::shared_ptr<platform::View> page(const Picture& p, bool guide)
{
    const int number = pageOf(p.name);
    // On a page 375 by 667 the limits are 210 and about 226.8, so the disc is 210 across. The
    // label's position below is worked out from the same value, which keeps the two apart on any
    // page size.
    const double side = std::min(p.width * 0.56, p.height * 0.34);
    auto view = canvas(p, [p, guide, number, side](cairo_t* cr, Rect r) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, r.height());
        cairo_pattern_add_color_stop_rgb(sky, 0, kDarkTeal.red, kDarkTeal.green, kDarkTeal.blue);
        cairo_pattern_add_color_stop_rgb(sky, 0.55, kTeal.red, kTeal.green, kTeal.blue);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.89, 0.87);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        // cairo_set_source took its own reference to the gradient, so this drops only the one held
        // here.
        cairo_pattern_destroy(sky);
        const Rect circle(r.midX() - side / 2, r.height() * 0.4 - side / 2, side, side);
        // The halo reaches 12 points beyond the disc and has to go first, since the opaque white
        // disc covers its middle.
        disc(cr, Rect(circle.minX() - 12, circle.minY() - 12, side + 24, side + 24), Color::white(1, 0.25));
        disc(cr, circle, Color::whiteColor());
        glyphIn(cr, p.glyph, circle, 0.56, kTeal);
        if (guide) {
            for (int i = 1; i <= 6; ++i) {
                // Six dots 16 points apart, centred: the first is 40 points left of the middle and
                // the last 40 right. A page number outside 1 to 6 lights none of them.
                const double x = r.midX() + (i - 3.5) * 16;
                disc(cr, Rect(x - 4, r.height() - 60, 8, 8), Color::white(1, i == number ? 1 : 0.45));
            }
        }
    });
    // The disc's centre is at 0.4 of the height, so the words begin 40 points below its edge: at
    // 266.8 + 105 + 40 = 411.8 on a page 375 by 667.
    const double top = view->bounds().height() * 0.4 + side / 2 + 40;
    view->addSubview(words(p.label, Rect(24, top, p.width - 48, 36), 21, Color::whiteColor()));
    return view;
}

} // namespace

bool isJpeg(const Picture& picture) { return picture.name.ends_with(".jpg"); }

std::string fileName(const Picture& picture, int scale)
{
    const std::string& name = picture.name;
    const std::string suffix = "@" + std::to_string(scale) + "x";
    if (contains(name, "@2x") || contains(name, "@3x"))
        return contains(name, suffix.c_str()) ? name : std::string();
    if (name.ends_with(".png") || name.ends_with(".jpg"))
        return name.substr(0, name.size() - 4) + suffix + name.substr(name.size() - 4);
    return name + suffix + ".png";
}

std::shared_ptr<platform::View> draw(const Picture& p)
{
    const Color ink = inkOf(p);
    const double side = std::min(p.width, p.height);
    switch (p.look) {
    case Look::Glyph:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            // Extent 1, the whole frame: a small mark before a line of text, its shape stretched to it.
            if (p.extent >= 1)
                glyphAt(cr, p.glyph, 0, 0, r.width(), r.height(), ink);
            else
                glyphIn(cr, p.glyph, r, p.extent > 0 ? p.extent : 0.64, ink);
        });
    case Look::Disc:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            disc(cr, r, ink);
            glyphIn(cr, p.glyph, r, p.extent > 0 ? p.extent : 0.5, Color::whiteColor());
        });
    case Look::Ringed:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            const double side = std::min(r.width(), r.height());
            // The radius takes off half the stroke and another half point, so the ring's outer
            // edge stays 0.5 inside the frame. With a side of 50 the stroke is 2, the radius 23.5
            // and the outer edge 24.5.
            const double stroke = std::max(1.5, side * 0.04);
            setSource(cr, ink);
            cairo_set_line_width(cr, stroke);
            cairo_arc(cr, r.midX(), r.midY(), side / 2 - stroke / 2 - 0.5, 0, 2 * pi);
            cairo_stroke(cr);
            glyphIn(cr, p.glyph, r, p.extent > 0 ? p.extent : 0.5, ink);
        });
    case Look::Tile:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            // A JPEG has no clear corners: its tile fills the square.
            GraphicsContext(cr).addRoundedRect(r, isJpeg(p) ? 0 : std::min(r.width(), r.height()) * 0.22);
            setSource(cr, ink);
            cairo_fill(cr);
            glyphIn(cr, p.glyph, r, p.extent > 0 ? p.extent : 0.56, Color::whiteColor());
        });
    case Look::Pill: {
        auto view = canvas(p, [ink](cairo_t* cr, Rect r) {
            // Up to 16 points high the ends are full half circles; taller bars keep 8-point
            // corners.
            GraphicsContext(cr).addRoundedRect(r, std::min(r.height() / 2, 8.0));
            setSource(cr, ink);
            cairo_fill(cr);
        });
        const double inset = std::min(p.height * 0.22, 8.0);
        view->addSubview(words(p.label, Rect(inset, 0, p.width - 2 * inset, p.height), std::min(p.height * 0.46, 20.0),
                               Color::whiteColor()));
        return view;
    }
    case Look::Tag: {
        auto view = canvas(p, [ink](cairo_t* cr, Rect r) {
            // The stroke is centred on its path, so the half-point inset keeps the whole 1-point
            // outline within the frame instead of losing its outer half.
            GraphicsContext(cr).addRoundedRect(Rect(0.5, 0.5, r.width() - 1, r.height() - 1), 2.5);
            setSource(cr, ink);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        });
        view->addSubview(words(p.label, Rect(2, 0, p.width - 4, p.height), p.height * 0.62, ink, false));
        return view;
    }
    case Look::Word: {
        // Paints nothing: the canvas is there to give the label a parent of the picture's size.
        auto view = canvas(p, [](cairo_t*, Rect) {});
        view->addSubview(words(p.label, view->bounds(), p.height * 0.7, ink));
        return view;
    }
    case Look::Brand: {
        auto view = canvas(p, [ink](cairo_t* cr, Rect r) { disc(cr, r, ink); });
        // In a square picture this keeps the corners of the label's box on the disc: with a side
        // of 100 the box is 68, its half diagonal about 48.1 and the disc's radius 50.
        const double inset = side * 0.16;
        view->addSubview(
            words(p.label, Rect(inset, inset, p.width - 2 * inset, p.height - 2 * inset), side * 0.4, Color::whiteColor()));
        return view;
    }
    case Look::Fill:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            setSource(cr, ink);
            cairo_paint(cr);
            if (p.glyph == Glyph::Hairline || p.glyph == Glyph::Underline) {
                setSource(cr, Color::rgb255(0xCC, 0xCC, 0xCC));
                // Half a point is a single pixel at scale 2.
                cairo_rectangle(cr, 0, 0, r.width(), 0.5);
                cairo_fill(cr);
            }
            if (p.glyph == Glyph::Underline) {
                setSource(cr, kTeal);
                cairo_rectangle(cr, 0, r.height() - 3, r.width(), 3);
                cairo_fill(cr);
            }
        });
    case Look::Placeholder:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            // The two greys are fixed, so neither the picture's ink nor its name changes this
            // look.
            setSource(cr, Color::rgb255(0xE8, 0xE8, 0xE8));
            cairo_paint(cr);
            glyphIn(cr, p.glyph, r, 0.5, Color::rgb255(0xC4, 0xC4, 0xC4));
        });
    case Look::MapPreview:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            const double w = r.width(), h = r.height();
            setSource(cr, Color::rgb255(0xB5, 0xAE, 0x96));
            cairo_paint(cr);
            // A park and a river, clear of the column and the row after the 10-point caps, which
            // the bubble stretches.
            setSource(cr, Color::rgb255(0x7F, 0xA3, 0x6B));
            cairo_rectangle(cr, w * 0.18, h * 0.16, w * 0.26, h * 0.24);
            cairo_fill(cr);
            setSource(cr, Color::rgb255(0x5F, 0x8F, 0xB8));
            // The river is one closed shape: up along one bank from the foot to the right edge,
            // down that edge, and back along the other bank.
            cairo_move_to(cr, w * 0.55, h);
            cairo_curve_to(cr, w * 0.62, h * 0.7, w * 0.9, h * 0.62, w, h * 0.5);
            cairo_line_to(cr, w, h * 0.66);
            cairo_curve_to(cr, w * 0.92, h * 0.74, w * 0.72, h * 0.8, w * 0.68, h);
            cairo_close_path(cr);
            cairo_fill(cr);
            // Roads, light on the land, with a darker edge.
            const double roads[][4] = {{0, h * 0.5, w, h * 0.44}, {w * 0.64, 0, w * 0.6, h}, {w * 0.3, h, w, h * 0.2}};
            for (const auto& [x0, y0, x1, y1] : roads) {
                // Each road is stroked twice, 5 points wide and then 3.5, which leaves 0.75 of the
                // darker colour showing on either side. Swapping the two would hide the light
                // surface.
                for (const auto& [width, colour] :
                     {std::pair{5.0, Color::rgb255(0x8E, 0x87, 0x72)}, std::pair{3.5, Color::rgb255(0xE6, 0xDF, 0xCC)}}) {
                    setSource(cr, colour);
                    cairo_set_line_width(cr, width);
                    cairo_move_to(cr, x0, y0);
                    cairo_line_to(cr, x1, y1);
                    cairo_stroke(cr);
                }
            }
            glyphAt(cr, p.glyph, w * 0.5 - 11, h * 0.14, 22, 22, kRed);
            // The band the name is written on: the name's label covers the lowest third less a
            // few points, the picture taller by the stretch above.
            setSource(cr, Color::white(0, 0.55));
            cairo_rectangle(cr, 0, h * 0.62, w, h * 0.38);
            cairo_fill(cr);
        });
    case Look::Bubble:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            // A body with 5-point corners and, 18 points down, a tail on the sender's side: the
            // right for the user's own messages, the left for received ones.
            const bool own = p.name.ends_with("sender_bg");
            setSource(cr, own ? kTeal : Color::white(0.97, 1));
            GraphicsContext(cr).addRoundedRect(Rect(own ? 0 : 5, 0, r.width() - 5, r.height()), 5);
            cairo_fill(cr);
            // The tail's base sits half a point inside the body, so no seam shows between the two
            // fills. For an own bubble 60 wide the body ends at 55, the base is at 54.5 and the
            // tip at 59.5.
            const double x = own ? r.width() - 5.5 : 5.5;
            const double tip = own ? r.width() - 0.5 : 0.5;
            cairo_move_to(cr, x, 13);
            cairo_line_to(cr, tip, 18);
            cairo_line_to(cr, x, 23);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    case Look::Meter:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            // A level bar, filled from the bottom by the level (1 to 20), under a microphone.
            GraphicsContext(cr).addRoundedRect(r, 8);
            setSource(cr, Color::white(0, 0.5));
            cairo_fill(cr);
            // The label must be a number: std::stod throws on anything else, and does so when the
            // view is rendered, not when draw is called.
            const double level = std::stod(p.label) / 20;
            const Rect track(r.width() * 0.62, 6, 8, r.height() - 12);
            GraphicsContext(cr).addRoundedRect(track, 4);
            setSource(cr, Color::white(1, 0.25));
            cairo_fill(cr);
            // The filled part is measured up from the track's foot. In a frame 112 high the track
            // runs from 6 to 106, so level 5 is a quarter of it: 25 points, starting at 81.
            GraphicsContext(cr).addRoundedRect(
                Rect(track.minX(), track.maxY() - level * track.height(), 8, level * track.height()), 4);
            setSource(cr, kTeal);
            cairo_fill(cr);
            glyphAt(cr, Glyph::Mic, r.width() * 0.18, (r.height() - 30) / 2, 30, 30, Color::whiteColor());
        });
    case Look::Mark: {
        // A ring with a white edge, 24 points across, 5 in from the top right corner.
        return canvas(p, [p](cairo_t* cr, Rect r) {
            const Rect ring(r.width() - 29, 5, 24, 24);
            // Only the Tick glyph means selected; any other leaves a translucent dark disc with
            // nothing in it.
            disc(cr, ring, p.glyph == Glyph::Tick ? kTeal : Color::white(0, 0.25));
            cairo_set_line_width(cr, 1.5);
            setSource(cr, Color::whiteColor());
            // The disc's radius is 12 and the stroke 1.5 wide, so a radius of 11.25 brings the
            // white edge's outer side exactly to the disc's.
            cairo_arc(cr, ring.midX(), ring.midY(), 11.25, 0, 2 * pi);
            cairo_stroke(cr);
            if (p.glyph == Glyph::Tick)
                glyphIn(cr, Glyph::Tick, ring, 0.62, Color::whiteColor());
        });
    }
    case Look::Tick:
    case Look::EmptyRing:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            // A disc (teal, with the white tick) or an empty grey ring, a little inside the edge.
            const double side = std::min(r.width(), r.height());
            // The square is measured from the top left corner, so in a frame that is not square
            // the mark stays there and is not centred.
            const double inset = side * 0.08;
            const Rect inner(inset, inset, side - 2 * inset, side - 2 * inset);
            if (p.look == Look::Tick) {
                disc(cr, inner, kTeal);
                glyphIn(cr, Glyph::Tick, inner, 0.72, Color::whiteColor());
            } else {
                const double stroke = std::max(1.0, side * 0.1);
                setSource(cr, kGrey);
                cairo_set_line_width(cr, stroke);
                // Half the stroke comes off the radius so that the ring is as large as the ticked
                // disc and the box does not change size with its state. With a side of 20 the
                // inner square is 16.8, the stroke 2 and the radius 7.4, reaching 8.4 like the
                // disc.
                cairo_arc(cr, inner.midX(), inner.midY(), inner.width() / 2 - stroke / 2, 0, 2 * pi);
                cairo_stroke(cr);
            }
        });
    case Look::Tab: {
        // The selected slot: white on a pill of teal; the others dimmed, straight on the bar.
        const bool selected = p.ink == Ink::On;
        // Selection is read from the picture's own ink, not the settled one: a slot left at ByName
        // gets no pill, even if its name makes it teal.
        const Color mark = selected ? Color::whiteColor() : ink;
        auto view = canvas(p, [p, selected, mark](cairo_t* cr, Rect r) {
            if (selected) {
                GraphicsContext(cr).addRoundedRect(Rect(2, 3, r.width() - 4, r.height() - 5), 9);
                setSource(cr, kPillTeal);
                cairo_fill(cr);
            }
            // The pictogram takes 6 to 30 down the slot and the caption 31 to 45, so a change to
            // either has to keep clear of the other.
            glyphAt(cr, p.glyph, (r.width() - 24) / 2, 6, 24, 24, mark);
        });
        view->addSubview(words(p.label, Rect(2, 31, p.width - 4, 14), 11, mark));
        return view;
    }
    case Look::Guide:
        return page(p, true);
    case Look::Cover:
        return page(p, false);
    case Look::Levels:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            const int filled = std::stoi(p.label);
            // Three bars and two half-bar gaps are four bars wide, so a quarter of the width fills
            // the frame exactly. In 24 by 20 the bar is 6, the gap 3 and the left margin 0.
            const double bar = std::min(r.width() / 4, r.height() * 0.6);
            const double gap = bar * 0.5;
            const double left = (r.width() - 3 * bar - 2 * gap) / 2;
            for (int i = 0; i < 3; ++i) {
                // The heights are 0.4, 0.7 and 1 of the frame's, all standing on its lower edge. A
                // label of 0 leaves all three light.
                const double height = r.height() * (0.4 + 0.3 * i);
                GraphicsContext(cr).addRoundedRect(Rect(left + i * (bar + gap), r.height() - height, bar, height), bar * 0.25);
                setSource(cr, i < filled ? kTeal : kLight);
                cairo_fill(cr);
            }
        });
    case Look::Steps:
        return canvas(p, [p](cairo_t* cr, Rect r) {
            const int chosen = std::stoi(p.label);
            const double radius = r.height() / 2 - 1;
            setSource(cr, kLight);
            cairo_rectangle(cr, radius, r.height() / 2 - 1.5, r.width() - 2 * radius, 3);
            cairo_fill(cr);
            for (int i = 1; i <= 3; ++i) {
                // The outer stops keep 1 point clear of the frame's ends. In 100 by 20 the radius
                // is 9 and the centres fall at 10, 50 and 90.
                const double x = radius + 1 + (i - 1) * (r.width() - 2 * radius - 2) / 2;
                // Every stop up to the chosen one turns teal, along with the stretch of track
                // leading to it from the stop before; the first has no such stretch.
                if (i <= chosen) {
                    setSource(cr, kTeal);
                    if (i > 1)
                        cairo_rectangle(cr, x - (r.width() - 2 * radius - 2) / 2, r.height() / 2 - 1.5,
                                        (r.width() - 2 * radius - 2) / 2, 3);
                    cairo_fill(cr);
                }
                disc(cr, Rect(x - radius, r.height() / 2 - radius, 2 * radius, 2 * radius), i <= chosen ? kTeal : kLight);
            }
        });
    case Look::Waves:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            // A voice message's sound: a dot and up to three arcs opening away from the sender's
            // side (to the left on one's own bubble, to the right on a received one).
            const bool own = contains(p.name, "sender");
            const int arcs = std::stoi(p.label);
            const double w = r.width();
            const double cx = own ? w * 0.85 : w * 0.15;
            setSource(cr, ink);
            cairo_set_line_width(cr, w * 0.09);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Cairo's angles grow clockwise here, as y runs downwards: 135 to 225 degrees opens to
            // the left, -45 to 45 to the right.
            const double from = own ? 180 - 45 : -45;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, r.midY(), w * 0.08, 0, 2 * pi);
            cairo_fill(cr);
            for (int i = 1; i <= arcs; ++i) {
                // Starts each arc afresh, so that no line is drawn to it from an earlier point.
                cairo_new_sub_path(cr);
                // The radii are 0.25, 0.45 and 0.65 of the width. From a centre at 0.85 the widest
                // arc reaches back to 0.2, which keeps its stroke inside the frame.
                cairo_arc(cr, cx, r.midY(), w * (0.05 + 0.2 * i), from * pi / 180, (from + 90) * pi / 180);
                cairo_stroke(cr);
            }
        });
    case Look::Record:
        return canvas(p, [p, ink](cairo_t* cr, Rect r) {
            const double side = std::min(r.width(), r.height());
            setSource(cr, ink);
            cairo_set_line_width(cr, side * 0.07);
            // With a side of 100 the ring's stroke covers 42.5 to 49.5 from the centre, inside the
            // frame, and leaves a gap of 6.5 round the disc of radius 36.
            cairo_arc(cr, r.midX(), r.midY(), side * 0.46, 0, 2 * pi);
            cairo_stroke(cr);
            // Pause chooses the stop square; any other glyph gives the disc. The square is filled
            // with the ink already set for the ring.
            if (p.glyph == Glyph::Pause) {
                GraphicsContext(cr).addRoundedRect(Rect(r.midX() - side * 0.19, r.midY() - side * 0.19, side * 0.38, side * 0.38),
                                                   side * 0.06);
                cairo_fill(cr);
            } else {
                disc(cr, Rect(r.midX() - side * 0.36, r.midY() - side * 0.36, side * 0.72, side * 0.72), ink);
            }
        });
    case Look::Figure:
        // Any glyph but Female gets the straight body.
        return canvas(p, [p, ink](cairo_t* cr, Rect r) { fullFigure(cr, r, p.glyph == Glyph::Female, ink); });
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new look has no case.
    return canvas(p, [](cairo_t*, Rect) {});
}

} // namespace art
