/*
 * Paints through a cairo context. Transforms, clips, paths and line settings go straight to cairo,
 * while the two colours and the alpha wait in state_ and reach cairo only when something is
 * painted, so saving and restoring must move both stacks together. A path is built up by the add
 * calls and consumed by fillPath or strokePath; the rect and ellipse shortcuts begin a new path
 * first, dropping one under construction. The current context is a per-thread pointer that
 * MakeCurrent swaps.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImagePainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

thread_local GraphicsContext* currentContext = nullptr;

} // namespace

GraphicsContext* GraphicsContext::current() { return currentContext; }

// Keeps the context that was current before, so nested scopes on one thread unwind to the outer
// one; they must end in the reverse order of their making.
GraphicsContext::MakeCurrent::MakeCurrent(GraphicsContext& context) : previous_(currentContext)
{
    currentContext = &context;
}

GraphicsContext::MakeCurrent::~MakeCurrent() { currentContext = previous_; }

void GraphicsContext::saveGState()
{
    cairo_save(cairo_);
    saved_.push_back(state_);
}

void GraphicsContext::restoreGState()
{
    // An unmatched restore is ignored here, because cairo_restore without a save puts the cairo
    // context into an error state that stops later drawing.
    if (saved_.empty())
        return;
    cairo_restore(cairo_);
    state_ = saved_.back();
    saved_.pop_back();
}

void GraphicsContext::translate(double x, double y) { cairo_translate(cairo_, x, y); }
void GraphicsContext::scale(double sx, double sy) { cairo_scale(cairo_, sx, sy); }
void GraphicsContext::rotate(double angle) { cairo_rotate(cairo_, angle); }

void GraphicsContext::clipToRect(Rect rect)
{
    // A path under construction must not join the clip, and it is lost. Clips only intersect, so a
    // wider one comes back only through restoreGState.
    cairo_new_path(cairo_);
    cairo_rectangle(cairo_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cairo_);
}

// Replaces the earlier alpha: 0.5 set twice stays 0.5, and 1.5 becomes 1.
void GraphicsContext::setAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }
void GraphicsContext::setFillColor(Color color) { state_.fill = color; }
void GraphicsContext::setStrokeColor(Color color) { state_.stroke = color; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(cairo_, width); }

void GraphicsContext::setLineCap(LineCap cap)
{
    switch (cap) {
    case LineCap::Butt: cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_BUTT); break;
    case LineCap::Round: cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND); break;
    case LineCap::Square: cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_SQUARE); break;
    }
}

void GraphicsContext::setLineJoin(LineJoin join)
{
    switch (join) {
    case LineJoin::Miter: cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_MITER); break;
    case LineJoin::Round: cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::Bevel: cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_BEVEL); break;
    }
}

void GraphicsContext::beginPath() { cairo_new_path(cairo_); }
void GraphicsContext::moveTo(Point point) { cairo_move_to(cairo_, point.x, point.y); }
void GraphicsContext::addLineTo(Point point) { cairo_line_to(cairo_, point.x, point.y); }

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // With y pointing down, growing angles turn clockwise on screen.
    if (clockwise)
        cairo_arc(cairo_, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(cairo_, center.x, center.y, radius, startAngle, endAngle);
}

void GraphicsContext::addRect(Rect rect) { cairo_rectangle(cairo_, rect.x(), rect.y(), rect.width(), rect.height()); }

void GraphicsContext::addRoundedRect(Rect rect, double radius)
{
    // At most half the shorter side: a 100 by 40 rect asked for radius 30 gets 20.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        addRect(rect);
        return;
    }
    // Without a new subpath cairo would draw a line from the current point to the first arc. The
    // arcs run clockwise from the top right corner, and cairo joins them with the straight edges.
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, rect.maxX() - r, rect.minY() + r, r, -M_PI / 2, 0);
    cairo_arc(cairo_, rect.maxX() - r, rect.maxY() - r, r, 0, M_PI / 2);
    cairo_arc(cairo_, rect.minX() + r, rect.maxY() - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo_, rect.minX() + r, rect.minY() + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo_);
}

void GraphicsContext::addEllipseInRect(Rect rect)
{
    // A zero scale below would be an invalid matrix and leave cairo in an error state.
    if (rect.isEmpty())
        return;
    cairo_new_sub_path(cairo_);
    // A unit circle is stretched to the rect, by 20 and 10 for one of 40 by 20. The matrix is
    // restored before any stroke, so the line keeps an even width; cairo_restore leaves the path
    // in place.
    cairo_save(cairo_);
    cairo_translate(cairo_, rect.midX(), rect.midY());
    cairo_scale(cairo_, rect.width() / 2, rect.height() / 2);
    cairo_arc(cairo_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cairo_);
    cairo_close_path(cairo_);
}

void GraphicsContext::closePath() { cairo_close_path(cairo_); }

void GraphicsContext::setSource(Color color)
{
    // A colour of alpha 0.5 under a state alpha of 0.5 paints at 0.25.
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha * state_.alpha);
}

void GraphicsContext::fillPath()
{
    setSource(state_.fill);
    cairo_fill(cairo_);
}

void GraphicsContext::strokePath()
{
    setSource(state_.stroke);
    cairo_stroke(cairo_);
}

void GraphicsContext::fillRect(Rect rect)
{
    beginPath();
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(Rect rect)
{
    beginPath();
    addRect(rect);
    strokePath();
}

void GraphicsContext::fillEllipseInRect(Rect rect)
{
    beginPath();
    addEllipseInRect(rect);
    fillPath();
}

void GraphicsContext::drawImage(const Image& image, Rect rect)
{
    if (state_.alpha >= 1) {
        ImagePainter::draw(cairo_, image, rect);
        return;
    }
    // The image is drawn whole into a group and faded once, so overlapping pieces would not show
    // through each other.
    cairo_push_group(cairo_);
    ImagePainter::draw(cairo_, image, rect);
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, state_.alpha);
}

} // namespace platform
