// The pictograms, drawn with Cairo on a 24-unit square: lines 2 units wide with round ends, as
// the icons of a phone's own screens are.
#include "tools/placeholders/Glyphs.h"

#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

using std::numbers::pi;

namespace {

// Turns a Glyph value into Cairo paths: drawGlyph sets a common stroke style, then one switch case
// builds the pictogram from Pen's primitives, the helpers person, star and bubble, or direct Cairo
// curves. Pen holds nothing but the context pointer, so all of them share that context's current
// path, line width and transform. Pen's drawing methods end in a stroke or fill, which empties the
// path for the next shape; roundedPath alone leaves its path for the caller to paint. A width set
// inside a case holds until the next width call, so it has to come before the strokes it is meant
// for.
struct Pen {
    cairo_t* cr;

    void line(double x1, double y1, double x2, double y2) const
    {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
    // An open or closed path through the points, stroked (or filled).
    void poly(std::initializer_list<double> xy, bool closed = false, bool filled = false) const
    {
        // The numbers are read as x, y pairs, and the first pair is read unconditionally, so the
        // list must hold at least one point.
        const double* p = xy.begin();
        cairo_move_to(cr, p[0], p[1]);
        // The bound i + 1 keeps the read of p[i + 1] inside the list; an odd number left at the
        // end is ignored. Six numbers give i = 2 and 4, so one move and two lines.
        for (size_t i = 2; i + 1 < xy.size(); i += 2)
            cairo_line_to(cr, p[i], p[i + 1]);
        // Closing gives the first corner a proper join instead of two loose line ends. It matters
        // for strokes; a fill closes the outline by itself.
        if (closed)
            cairo_close_path(cr);
        filled ? cairo_fill(cr) : cairo_stroke(cr);
    }
    void circle(double x, double y, double r, bool filled = false) const
    {
        // cairo_arc draws a line from the current point, if there is one, to the start of the arc.
        // A fresh sub-path has no current point, so the circle gets no stray spoke.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * pi);
        filled ? cairo_fill(cr) : cairo_stroke(cr);
    }
    // An arc from one angle to another (degrees, clockwise on screen from the x axis).
    void arc(double x, double y, double r, double from, double to) const
    {
        cairo_new_sub_path(cr);
        // With y pointing down, 180 to 360 is the upper half of a circle and 0 to 180 the lower
        // half. A negative start is fine: -50 to 50 is a bracket opening to the left.
        cairo_arc(cr, x, y, r, from * pi / 180, to * pi / 180);
        cairo_stroke(cr);
    }
    void roundedPath(double x, double y, double w, double h, double r) const
    {
        // Only lays the path; rect paints it at once, while bubble and the Feedback glyph stroke
        // it themselves.
        platform::GraphicsContext(cr).addRoundedRect(platform::Rect(x, y, w, h), r);
    }
    void rect(double x, double y, double w, double h, double r, bool filled = false) const
    {
        roundedPath(x, y, w, h, r);
        filled ? cairo_fill(cr) : cairo_stroke(cr);
    }
    // A dot is filled, so its size depends on r alone and not on the line width in force.
    void dot(double x, double y, double r = 1.3) const { circle(x, y, r, true); }
    void width(double w) const { cairo_set_line_width(cr, w); }
};

// A head and the shoulders under it, centred on x.
void person(const Pen& pen, double x, double top, double scale = 1)
{
    pen.circle(x, top + 4 * scale, 3.6 * scale);
    cairo_new_sub_path(pen.cr);
    // From pi to 2 * pi the arc passes over the top, giving shoulders that stay open at the
    // bottom.
    cairo_arc(pen.cr, x, top + 17 * scale, 7 * scale, pi, 2 * pi);
    cairo_stroke(pen.cr);
}

// Walks ten corners, 36 degrees apart, alternating between the outer and inner radius: even steps
// are the five tips, odd ones the notches between them.
void star(const Pen& pen, double cx, double cy, double outer, bool filled)
{
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Starting at -pi / 2 puts the first tip straight up, since y grows downwards; step 1 is
        // then a notch at -54 degrees.
        const double a = -pi / 2 + i * pi / 5;
        i == 0 ? cairo_move_to(pen.cr, cx + r * std::cos(a), cy + r * std::sin(a))
               : cairo_line_to(pen.cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(pen.cr);
    filled ? cairo_fill(pen.cr) : cairo_stroke(pen.cr);
}

void bubble(const Pen& pen)
{
    // The box's lower edge is at 4 + 13 = 17, the height at which both ends of the tail below
    // start and finish. Moving or resizing the box means moving the tail too.
    pen.roundedPath(3, 4, 18, 13, 3.5);
    cairo_stroke(pen.cr);
    pen.poly({7.5, 17, 6.5, 21, 11.5, 17});
}

} // namespace

// Width, cap and join are set without saving the old ones, so they stay changed after the return;
// a caller that needs its own must save and restore around the call. The path should be empty on
// entry, or its remains are painted with the first shape.
void drawGlyph(cairo_t* cr, Glyph glyph)
{
    const Pen pen{cr};
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (glyph) {
    // These paint nothing here. In the picture table, Underline and Hairline occur only with the
    // Fill look, where they stand for a line along a bar's edge rather than a pictogram.
    case Glyph::None:
    case Glyph::Underline:
    case Glyph::Hairline:
        break;
    case Glyph::Menu:
        pen.line(4, 6.5, 20, 6.5);
        pen.line(4, 12, 20, 12);
        pen.line(4, 17.5, 20, 17.5);
        break;
    case Glyph::Back:
        pen.width(2.4);
        pen.poly({15, 4.5, 7.5, 12, 15, 19.5});
        break;
    case Glyph::Forward:
    case Glyph::ChevronRight:
        pen.width(2.4);
        // The Back arrow mirrored about x = 12: 15 becomes 9 and 7.5 becomes 16.5. Change both
        // together to keep the pair matched.
        pen.poly({9, 4.5, 16.5, 12, 9, 19.5});
        break;
    case Glyph::ChevronDown:
        pen.width(2.6);
        pen.poly({4, 8, 12, 16, 20, 8});
        break;
    case Glyph::TriangleDown:
        pen.poly({2, 5, 22, 5, 12, 19}, true, true);
        break;
    case Glyph::TriangleUp:
        pen.poly({2, 20, 22, 20, 12, 4}, true, true);
        break;
    case Glyph::Search:
        pen.width(2.2);
        pen.circle(10.5, 10.5, 6.5);
        // The handle is heavier than the ring. The ring's lower right lies near (15.1, 15.1), so
        // the round end of a line starting at 15.5 overlaps it and leaves no gap.
        pen.width(2.8);
        pen.line(15.5, 15.5, 20.5, 20.5);
        break;
    case Glyph::Home:
        pen.poly({2.5, 11.5, 12, 3.5, 21.5, 11.5});
        pen.poly({5.5, 9.5, 5.5, 20.5, 18.5, 20.5, 18.5, 9.5});
        pen.poly({10, 20.5, 10, 14.5, 14, 14.5, 14, 20.5});
        break;
    case Glyph::Person:
        person(pen, 12, 2.5);
        break;
    case Glyph::People:
        person(pen, 9, 3.5, 0.9);
        pen.width(1.8);
        pen.circle(17, 6.5, 2.8);
        // The second figure is only hinted at: a smaller head, a thinner line and a partial
        // shoulder arc, to keep it apart from the larger one in front.
        pen.arc(17, 19, 5.2, 200, 330);
        break;
    case Glyph::PersonPlus:
        person(pen, 10, 2.5, 0.95);
        pen.line(19, 7, 19, 13);
        pen.line(16, 10, 22, 10);
        break;
    case Glyph::Chat:
        bubble(pen);
        break;
    case Glyph::Comment:
        bubble(pen);
        pen.dot(8, 10.5);
        pen.dot(12, 10.5);
        pen.dot(16, 10.5);
        break;
    case Glyph::Question:
        bubble(pen);
        pen.width(1.8);
        pen.arc(12, 8.6, 2.4, 180, 360);
        // The hook starts at (14.4, 8.6), exactly where the arc above ends (12 + 2.4). They are
        // separate strokes, and the round caps hide the seam.
        pen.poly({14.4, 8.6, 12, 11, 12, 12.3});
        pen.dot(12, 14.6, 1.1);
        break;
    case Glyph::Feedback:
        pen.roundedPath(3, 4, 15, 12, 3);
        cairo_stroke(cr);
        pen.poly({7, 16, 6, 20, 10.5, 16});
        pen.width(2.2);
        pen.line(13, 19.5, 21, 11.5);
        break;
    case Glyph::Plus:
        pen.width(2.4);
        pen.line(12, 4, 12, 20);
        pen.line(4, 12, 20, 12);
        break;
    case Glyph::Minus:
        pen.width(2.6);
        pen.line(5, 12, 19, 12);
        break;
    case Glyph::Close:
        pen.width(2.4);
        pen.line(6, 6, 18, 18);
        pen.line(18, 6, 6, 18);
        break;
    case Glyph::Tick:
        pen.width(2.6);
        pen.poly({4.5, 12.5, 10, 18, 19.5, 6.5});
        break;
    case Glyph::Exclamation:
        pen.width(3);
        pen.line(12, 5, 12, 13.5);
        pen.dot(12, 18.5, 1.7);
        break;
    case Glyph::Warning:
        pen.poly({12, 3.5, 21.5, 20, 2.5, 20}, true);
        pen.line(12, 9.5, 12, 14);
        pen.dot(12, 17, 1.2);
        break;
    case Glyph::Figure:
        // A martial artist in a horse stance, one fist struck out.
        pen.circle(12, 4.2, 2.4, true);
        pen.width(2.2);
        pen.poly({12, 7.5, 12, 13.5});
        pen.poly({3.5, 9.5, 12, 9, 20.5, 8.5});
        // The middle point (12, 13.5) is the hip, shared with the lower end of the spine, so both
        // legs are one stroke hanging from the body.
        pen.poly({5, 21, 7.5, 16, 12, 13.5, 16.5, 16, 19, 21});
        pen.circle(21, 8.4, 1.3, true);
        break;
    case Glyph::Camera:
        pen.rect(3, 7, 18, 13, 2.5);
        pen.poly({8, 7, 9.5, 4.5, 14.5, 4.5, 16, 7});
        pen.circle(12, 13.5, 3.6);
        break;
    case Glyph::Video:
        pen.rect(2.5, 6.5, 13, 11, 2);
        pen.poly({15.5, 10.5, 21.5, 7, 21.5, 17, 15.5, 13.5}, true);
        break;
    case Glyph::Picture:
        pen.rect(3, 4.5, 18, 15, 2);
        pen.poly({5.5, 17, 10, 11.5, 13.5, 15, 15.5, 13, 18.5, 17});
        pen.dot(15.8, 8.8, 1.6);
        break;
    case Glyph::Share:
        pen.circle(17.5, 5.5, 2.6);
        pen.circle(6.5, 12, 2.6);
        pen.circle(17.5, 18.5, 2.6);
        // The links stop at the rings' edges so that the rings stay hollow. From (6.5, 12) towards
        // (17.5, 5.5), a radius of 2.6 ends near (8.7, 10.7), where this line starts.
        pen.line(8.8, 10.7, 15.2, 6.8);
        pen.line(8.8, 13.3, 15.2, 17.2);
        break;
    case Glyph::Post:
        pen.rect(5, 3, 14, 18, 2);
        pen.line(8.5, 8, 15.5, 8);
        pen.line(8.5, 12, 15.5, 12);
        pen.line(8.5, 16, 12.5, 16);
        break;
    case Glyph::Flip:
        // Each arc leaves 20 degrees free at either end, and the arrowheads sit in those gaps.
        // This one ends near (19.05, 9.4), beside the corner of the arrowhead that follows; the
        // second pair is the first turned half round.
        pen.arc(12, 12, 7.5, 200, 340);
        pen.poly({16.5, 4.8, 19.2, 9.5, 14, 10});
        pen.arc(12, 12, 7.5, 20, 160);
        pen.poly({7.5, 19.2, 4.8, 14.5, 10, 14});
        break;
    case Glyph::Dots:
        pen.dot(5.5, 12, 2.2);
        pen.dot(12, 12, 2.2);
        pen.dot(18.5, 12, 2.2);
        break;
    case Glyph::Book:
        pen.poly({12, 6.5, 8, 4.5, 3, 4.5, 3, 18.5, 8, 18.5, 12, 20.5, 16, 18.5, 21, 18.5, 21, 4.5, 16, 4.5}, true);
        pen.line(12, 6.5, 12, 20.5);
        break;
    case Glyph::Flag:
        pen.line(5.5, 3, 5.5, 21.5);
        pen.poly({5.5, 4, 19, 4, 15.5, 8.5, 19, 13, 5.5, 13});
        break;
    case Glyph::Trophy:
        pen.poly({7, 3.5, 17, 3.5, 17, 8.5});
        // The stroke in poly emptied the path, so the bowl has to start again from the point where
        // the rim's right side ended.
        cairo_move_to(cr, 17, 8.5);
        cairo_curve_to(cr, 17, 12.5, 14.5, 14.5, 12, 14.5);
        cairo_curve_to(cr, 9.5, 14.5, 7, 12.5, 7, 8.5);
        cairo_line_to(cr, 7, 3.5);
        cairo_stroke(cr);
        pen.poly({7, 5.5, 3.5, 5.5, 3.5, 7.5, 7.5, 11});
        pen.poly({17, 5.5, 20.5, 5.5, 20.5, 7.5, 16.5, 11});
        pen.line(12, 14.5, 12, 18);
        pen.line(7.5, 20.5, 16.5, 20.5);
        pen.line(9.5, 18, 14.5, 18);
        break;
    case Glyph::Building:
        pen.poly({3.5, 21, 3.5, 5, 13.5, 3, 13.5, 21});
        pen.poly({13.5, 9, 20.5, 10.5, 20.5, 21});
        pen.line(2, 21, 22, 21);
        for (double y : {8.5, 12.5, 16.5}) {
            pen.dot(7, y, 1.1);
            pen.dot(10.3, y, 1.1);
        }
        pen.dot(17, 14, 1.1);
        pen.dot(17, 17.5, 1.1);
        break;
    case Glyph::Whistle:
        // A coach's whistle on its cord.
        pen.circle(9.5, 14.5, 5.5);
        // The mouthpiece leaves the ring at its top, 14.5 - 5.5 = 9, and comes back to its right
        // side, so its outline and the round body read as one shape.
        pen.poly({9.5, 9, 21, 9, 21, 13, 14.6, 13});
        pen.dot(9.5, 14.5, 1.5);
        pen.width(1.5);
        pen.poly({5, 11, 4, 5.5, 8, 3, 11, 5.5});
        break;
    case Glyph::Bag:
        pen.poly({4.5, 8, 19.5, 8, 18.5, 21, 5.5, 21}, true);
        pen.arc(12, 8.5, 3.8, 180, 360);
        break;
    case Glyph::Wallet:
        pen.rect(3, 6, 18, 14.5, 2.5);
        pen.poly({5, 6, 15.5, 3, 16.5, 6});
        pen.rect(14, 11, 7, 5, 1.5);
        pen.dot(16.8, 13.5, 1);
        break;
    case Glyph::Star:
        // The centre lies below 12 because a five-pointed star reaches further up than down: the
        // tips run from 12.8 - 9.5 = 3.3 to about 20.5, which is nearly central in the square.
        star(pen, 12, 12.8, 9.5, false);
        break;
    case Glyph::Shield:
        cairo_move_to(cr, 12, 2.8);
        cairo_line_to(cr, 20, 5.8);
        cairo_line_to(cr, 20, 11);
        cairo_curve_to(cr, 20, 16, 16.5, 19.5, 12, 21.5);
        // The left side is the right one mirrored about x = 12 and run backwards, so the control
        // points come in reverse order.
        cairo_curve_to(cr, 7.5, 19.5, 4, 16, 4, 11);
        cairo_line_to(cr, 4, 5.8);
        cairo_close_path(cr);
        cairo_stroke(cr);
        pen.poly({8.5, 12, 11, 14.5, 15.5, 9.5});
        break;
    case Glyph::Seal:
        pen.circle(12, 9.5, 6.5);
        pen.poly({8.5, 15, 7, 21.5, 10, 20, 12, 22});
        pen.poly({15.5, 15, 17, 21.5, 14, 20, 12, 22});
        pen.width(1.8);
        pen.poly({9.3, 9.6, 11.2, 11.5, 14.8, 7.8});
        break;
    case Glyph::Certificate:
        pen.rect(3, 4, 18, 13, 1.5);
        pen.line(6.5, 8, 17.5, 8);
        pen.line(6.5, 11.5, 11.5, 11.5);
        pen.circle(16, 14.5, 2.6, true);
        pen.poly({14.5, 16.5, 14, 21.5, 16, 20, 18, 21.5, 17.5, 16.5});
        break;
    case Glyph::Gear:
        pen.circle(12, 12, 3);
        pen.circle(12, 12, 6.8);
        pen.width(3);
        // Butt ends make the teeth square; round caps would turn them into knobs and lengthen them
        // by 1.5.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        for (int i = 0; i < 8; ++i) {
            const double a = i * pi / 4;
            // Each tooth starts at 6.5, inside the ring's line (5.8 to 7.8), so no gap shows
            // between them, and ends at 9.8. The eight steps are 45 degrees apart.
            pen.line(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a), 12 + 9.8 * std::cos(a), 12 + 9.8 * std::sin(a));
        }
        // Puts back the cap set at the top, so this case leaves the same cap as the others.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
    case Glyph::Info:
        pen.circle(12, 12, 9.5);
        pen.dot(12, 7.5, 1.5);
        pen.width(2.4);
        pen.line(12, 11, 12, 17.5);
        break;
    case Glyph::PlayScreen:
        pen.rect(2.5, 4.5, 19, 15, 2.5);
        pen.poly({10, 8.5, 16, 12, 10, 15.5}, true, true);
        break;
    case Glyph::Play:
        pen.poly({7.5, 4.5, 20, 12, 7.5, 19.5}, true, true);
        break;
    case Glyph::Pause:
        pen.rect(6, 4.5, 4.2, 15, 1, true);
        pen.rect(13.8, 4.5, 4.2, 15, 1, true);
        break;
    case Glyph::Calendar:
        pen.rect(3.5, 5, 17, 16, 2);
        pen.line(3.5, 10, 20.5, 10);
        pen.line(8, 3, 8, 6.5);
        pen.line(16, 3, 16, 6.5);
        pen.dot(8.5, 14, 1.1);
        pen.dot(12, 14, 1.1);
        pen.dot(15.5, 14, 1.1);
        pen.dot(8.5, 17.3, 1.1);
        pen.dot(12, 17.3, 1.1);
        break;
    case Glyph::Clock:
        pen.circle(12, 12, 9);
        pen.poly({12, 6.5, 12, 12, 16, 14.5});
        break;
    case Glyph::Pin:
        cairo_move_to(cr, 12, 22);
        // Here the line that cairo_arc adds from the current point is wanted: it runs from the tip
        // (12, 22) to about (5.5, 13.3). The arc then sweeps 240 degrees over the top, 390 being
        // 30 plus a full turn, and closing the path draws the other flank back to the tip.
        cairo_arc(cr, 12, 9.5, 7.5, 150 * pi / 180, 390 * pi / 180);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The hole is erased to transparency, along with anything already on the surface at that
        // place, so the pin belongs on a layer of its own if a background must survive.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        pen.circle(12, 9.5, 3, true);
        // The operator is set to Cairo's default, not to whatever the caller had. Without this
        // line, later drawing would go on erasing.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        break;
    case Glyph::Envelope:
        pen.rect(3, 5.5, 18, 13, 2);
        pen.poly({3.8, 6.8, 12, 13, 20.2, 6.8});
        break;
    case Glyph::Heart:
        cairo_move_to(cr, 12, 20.5);
        cairo_curve_to(cr, 4, 15, 2, 11, 2.5, 8);
        cairo_curve_to(cr, 3, 4, 9, 2.5, 12, 7);
        // The right lobe mirrors the left about x = 12, meeting it in the notch at (12, 7).
        cairo_curve_to(cr, 15, 2.5, 21, 4, 21.5, 8);
        cairo_curve_to(cr, 22, 11, 20, 15, 12, 20.5);
        cairo_close_path(cr);
        cairo_stroke(cr);
        break;
    case Glyph::Repost:
        cairo_move_to(cr, 4, 19.5);
        cairo_curve_to(cr, 4.5, 12.5, 9, 10, 18, 10);
        cairo_stroke(cr);
        pen.poly({14, 5.5, 18.5, 10, 14, 14.5});
        break;
    case Glyph::Trash:
        pen.line(4, 6.5, 20, 6.5);
        pen.poly({9.5, 6.5, 9.5, 3.5, 14.5, 3.5, 14.5, 6.5});
        pen.poly({6, 6.5, 7, 21, 17, 21, 18, 6.5});
        pen.line(10.2, 10.5, 10.2, 17);
        pen.line(13.8, 10.5, 13.8, 17);
        break;
    case Glyph::Map:
        pen.poly({3, 6, 9, 3.5, 15, 6, 21, 3.5, 21, 18, 15, 20.5, 9, 18, 3, 20.5}, true);
        // The folds join the outline's corners at x = 9 and x = 15, so they have to follow any
        // change to those points.
        pen.line(9, 3.5, 9, 18);
        pen.line(15, 6, 15, 20.5);
        break;
    case Glyph::IdCard:
        pen.rect(2.5, 5, 19, 14, 2);
        pen.width(1.8);
        pen.circle(8.3, 10, 2.1);
        pen.arc(8.3, 17, 3.8, 200, 340);
        pen.line(13.5, 10, 18.5, 10);
        pen.line(13.5, 14, 17, 14);
        break;
    case Glyph::Bolt:
        pen.poly({13.5, 2.5, 5, 13.5, 11, 13.5, 10, 21.5, 19, 10, 13, 10}, true, true);
        break;
    case Glyph::Backspace:
        pen.poly({8.5, 5, 21, 5, 21, 19, 8.5, 19, 2.5, 12}, true);
        pen.line(11.5, 9, 17, 15);
        pen.line(17, 9, 11.5, 15);
        break;
    case Glyph::Expand:
        pen.poly({14, 4, 20, 4, 20, 10});
        pen.line(20, 4, 14, 10);
        pen.poly({10, 20, 4, 20, 4, 14});
        pen.line(4, 20, 10, 14);
        break;
    case Glyph::Shrink:
        // Uses the same diagonals as Expand, but with the corner of each arrowhead at the inner
        // end, so the arrows point inwards.
        pen.poly({14, 4, 14, 10, 20, 10});
        pen.line(14, 10, 20, 4);
        pen.poly({10, 20, 10, 14, 4, 14});
        pen.line(10, 14, 4, 20);
        break;
    case Glyph::Speaker:
        pen.poly({3, 9, 7.5, 9, 12.5, 4.5, 12.5, 19.5, 7.5, 15, 3, 15}, true);
        pen.arc(13, 12, 4.5, -50, 50);
        pen.arc(13, 12, 8, -50, 50);
        break;
    case Glyph::Mic:
        pen.rect(9, 3, 6, 11, 3);
        // The cradle is the lower half circle, whose lowest point is 10.5 + 6.5 = 17, where the
        // stand begins.
        pen.arc(12, 10.5, 6.5, 0, 180);
        pen.line(12, 17, 12, 21);
        pen.line(8.5, 21, 15.5, 21);
        break;
    case Glyph::MicMute:
        pen.rect(9, 3, 6, 11, 3);
        pen.arc(12, 10.5, 6.5, 0, 180);
        pen.line(12, 17, 12, 21);
        pen.line(4, 3.5, 20, 20.5);
        break;
    case Glyph::Keyboard:
        pen.rect(2.5, 5.5, 19, 13, 2);
        for (double x : {6.5, 10.0, 13.5, 17.0})
            pen.dot(x, 9.5, 1);
        for (double x : {6.5, 10.0, 13.5, 17.0})
            pen.dot(x, 12.5, 1);
        pen.line(8, 15.5, 16, 15.5);
        break;
    case Glyph::Smile:
        pen.circle(12, 12, 9.5);
        pen.dot(8.8, 9.5, 1.4);
        pen.dot(15.2, 9.5, 1.4);
        pen.arc(12, 12.5, 4.8, 25, 155);
        break;
    case Glyph::Female:
        pen.width(2.4);
        pen.circle(12, 9, 6);
        pen.line(12, 15, 12, 22);
        pen.line(8.5, 18.5, 15.5, 18.5);
        break;
    case Glyph::Male:
        pen.width(2.4);
        pen.circle(10, 14, 6);
        // The shaft starts on the ring's edge at 45 degrees: 10 + 6 * 0.707 is about 14.2, and 14
        // - 4.2 about 9.8.
        pen.line(14.3, 9.7, 20.5, 3.5);
        pen.poly({14.5, 3.5, 20.5, 3.5, 20.5, 9.5});
        break;
    case Glyph::Scale:
        pen.rect(3, 3, 18, 18, 4);
        pen.arc(12, 12.5, 5.5, 200, 340);
        pen.line(12, 12.5, 14.5, 8);
        break;
    case Glyph::Sliders:
        pen.line(4, 6.5, 20, 6.5);
        pen.line(4, 12, 20, 12);
        pen.line(4, 17.5, 20, 17.5);
        pen.circle(15, 6.5, 2.3, true);
        pen.circle(8.5, 12, 2.3, true);
        pen.circle(13, 17.5, 2.3, true);
        break;
    case Glyph::Link:
        // Moves the origin to the centre and tilts the axes, so that both links can be given as
        // plain level boxes; on screen the chain rises to the right.
        cairo_translate(cr, 12, 12);
        cairo_rotate(cr, -pi / 4);
        // A radius of half the height makes capsules. This one spans -9.5 to 1.5 and the next -1.5
        // to 9.5, so they overlap by 3 around the centre.
        pen.rect(-9.5, -3.5, 11, 7, 3.5);
        pen.rect(-1.5, -3.5, 11, 7, 3.5);
        // The inverse steps run in reverse order. Swapped, they would leave the origin displaced
        // for whatever the caller draws next.
        cairo_rotate(cr, pi / 4);
        cairo_translate(cr, -12, -12);
        break;
    case Glyph::Briefcase:
        pen.rect(3, 7, 18, 13, 2);
        pen.poly({9, 7, 9, 4.5, 15, 4.5, 15, 7});
        pen.line(3, 12.5, 21, 12.5);
        break;
    case Glyph::Cap:
        pen.poly({1.5, 9, 12, 4.5, 22.5, 9, 12, 13.5}, true);
        pen.poly({6.5, 11.5, 6.5, 16.5});
        // Continues from the foot of the left side; a new move is needed because poly has already
        // stroked and dropped its path.
        cairo_move_to(cr, 6.5, 16.5);
        cairo_curve_to(cr, 9, 19, 15, 19, 17.5, 16.5);
        cairo_line_to(cr, 17.5, 11.5);
        cairo_stroke(cr);
        pen.line(21, 9.5, 21, 15);
        break;
    case Glyph::List:
        pen.width(2.4);
        for (double y : {5.0, 12.0, 19.0}) {
            pen.dot(4, y, 1.8);
            pen.line(9, y, 21, y);
        }
        break;
    case Glyph::Focus:
        pen.width(1.2);
        // The four corners of a frame from 3 to 21, each with arms 5 long, drawn separately so
        // that the middle of every side stays open.
        pen.poly({3, 8, 3, 3, 8, 3});
        pen.poly({16, 3, 21, 3, 21, 8});
        pen.poly({21, 16, 21, 21, 16, 21});
        pen.poly({8, 21, 3, 21, 3, 16});
        break;
    }
}

} // namespace art
