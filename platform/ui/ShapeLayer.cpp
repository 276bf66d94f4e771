/*
 * Keeps a path as a list of segments, measures it by length and draws the stretch between two
 * fractions of that length. The fractions are strokeStart and strokeEnd, or the values of
 * animations stored by key, which are worked out from the main run loop's clock whenever they are
 * asked for. pathLength and strokeRange walk the segments by the same rules and must change
 * together, or a length from one would mean another place in the other. An animation removed on
 * completion has a timer that erases it.
 */
#include "platform/ui/ShapeLayer.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// The angle an arc turns through, always the way it runs (0 to 2π).
double sweepOf(const ShapeLayer::Segment& arc)
{
    constexpr double fullTurn = 2 * std::numbers::pi;
    double sweep = arc.clockwise ? arc.endAngle - arc.startAngle : arc.startAngle - arc.endAngle;
    if (sweep >= fullTurn)
        return fullTurn;
    // fmod keeps the sign, so a negative difference gets a full turn added: clockwise from 3π/2 to
    // π/2 is -π, which becomes π. The check above has to come first, as fmod would turn a full
    // circle into 0.
    sweep = std::fmod(sweep, fullTurn);
    return sweep < 0 ? sweep + fullTurn : sweep;
}

// With y growing downwards a growing angle runs clockwise on screen, so clockwise arcs add their
// sweep to the start angle and the others subtract it.
Point pointOnArc(const ShapeLayer::Segment& arc, double angle)
{
    return {arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}

} // namespace

ShapeLayer::~ShapeLayer()
{
    for (auto& [key, running] : running_) {
        if (running.completion)
            running.completion->invalidate();
    }
}

void ShapeLayer::moveTo(Point point)
{
    Segment segment;
    segment.kind = Segment::Kind::Move;
    segment.point = point;
    path.push_back(segment);
}

void ShapeLayer::addLineTo(Point point)
{
    Segment segment;
    segment.kind = Segment::Kind::Line;
    segment.point = point;
    path.push_back(segment);
}

void ShapeLayer::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Segment segment;
    segment.kind = Segment::Kind::Arc;
    segment.center = center;
    segment.radius = radius;
    segment.startAngle = startAngle;
    segment.endAngle = endAngle;
    segment.clockwise = clockwise;
    path.push_back(segment);
}

double ShapeLayer::pathLength() const
{
    double length = 0;
    Point current;
    for (const auto& segment : path) {
        switch (segment.kind) {
        case Segment::Kind::Move:
            current = segment.point;
            break;
        case Segment::Kind::Line:
            length += std::hypot(segment.point.x - current.x, segment.point.y - current.y);
            current = segment.point;
            break;
        case Segment::Kind::Arc: {
            // An arc joins the current point to its start with a line, as a path does.
            const Point start = pointOnArc(segment, segment.startAngle);
            // The comparison counts as 0 for an arc that opens the path, which has no current
            // point to be joined to, and as 1 for the others.
            length += std::hypot(start.x - current.x, start.y - current.y) * (&segment != &path.front());
            length += std::fabs(segment.radius) * sweepOf(segment);
            current = pointOnArc(segment, segment.clockwise ? segment.startAngle + sweepOf(segment)
                                                            : segment.startAngle - sweepOf(segment));
            break;
        }
        }
    }
    return length;
}

void ShapeLayer::addAnimation(const BasicAnimation& animation, const std::string& key)
{
    // Also stops the timer of an earlier animation under this key, which would otherwise fire
    // later and remove the new one.
    removeAnimationForKey(key);
    Running running;
    running.animation = animation;
    // Must come from the same clock that presentationValue reads, since the elapsed time is their
    // difference.
    running.beginTime = RunLoop::main().uptime();
    if (animation.removedOnCompletion) {
        // The layer ends its timer when it goes, so the raw pointer never outlives it.
        running.completion = RunLoop::main().performAfterDelay(
            std::max(0.0, animation.duration), [this, key] { removeAnimationForKey(key); });
    }
    running_[key] = std::move(running);
    Layer::addAnimation(key);
}

void ShapeLayer::removeAnimationForKey(const std::string& key)
{
    auto found = running_.find(key);
    if (found == running_.end())
        return;
    if (found->second.completion)
        found->second.completion->invalidate();
    running_.erase(found);
    removeAnimation(key);
}

// The pointer leads into running_, so it holds only until the animation is replaced, removed or
// ended by its timer. An unknown key gives null.
const ShapeLayer::BasicAnimation* ShapeLayer::animationForKey(const std::string& key) const
{
    auto found = running_.find(key);
    return found == running_.end() ? nullptr : &found->second.animation;
}

double ShapeLayer::presentationValue(const std::string& keyPath, double modelValue) const
{
    const double now = RunLoop::main().uptime();
    // The model value stands unless an animation of this key path overrides it. With several, the
    // last one in key order that has a value wins, not the last one added.
    double value = modelValue;
    for (const auto& [key, running] : running_) {
        const auto& animation = running.animation;
        if (animation.keyPath != keyPath)
            continue;
        const double elapsed = now - running.beginTime;
        // Also keeps a zero duration out of the division below. A finished animation still waiting
        // for its timer is passed over, so the model value shows even if the timer is late.
        if (animation.duration <= 0 || elapsed >= animation.duration) {
            // A finished animation that stays shows its end value.
            if (!animation.removedOnCompletion)
                value = animation.toValue;
            continue;
        }
        // The fraction stays below 1 because of the check above. From 0 to 1 over 0.25 s, 0.1 s
        // in, t is 0.4 and so is the value.
        const double t = std::max(0.0, elapsed) / animation.duration;
        value = animation.fromValue + (animation.toValue - animation.fromValue) * t;
    }
    return value;
}

double ShapeLayer::presentationStrokeStart() const
{
    return presentationValue("strokeStart", strokeStart);
}

double ShapeLayer::presentationStrokeEnd() const
{
    return presentationValue("strokeEnd", strokeEnd);
}

void ShapeLayer::drawInContext(GraphicsContext& context) const
{
    if (path.empty())
        return;
    context.setLineWidth(lineWidth);
    context.setLineCap(lineCap);
    context.setLineJoin(lineJoin);
    if (fillColor) {
        context.setFillColor(*fillColor);
        // The fill takes the whole path; strokeStart and strokeEnd trim only the stroke.
        strokeRange(context, 0, pathLength());
        context.fillPath();
    }
    const double length = pathLength();
    // Fractions become lengths along the path: a full circle of radius 10 is about 62.8 long, so a
    // strokeEnd of 0.25 strokes from 0 to about 15.7.
    const double from = std::clamp(presentationStrokeStart(), 0.0, 1.0) * length;
    const double to = std::clamp(presentationStrokeEnd(), 0.0, 1.0) * length;
    // Tested after the fill, so a shape with nothing to stroke is still filled.
    if (!strokeColor || to <= from || lineWidth <= 0)
        return;
    context.setStrokeColor(*strokeColor);
    strokeRange(context, from, to);
    context.strokePath();
}

// Builds the part of the path between two lengths along it as the context's current path.
void ShapeLayer::strokeRange(GraphicsContext& context, double from, double to) const
{
    context.beginPath();
    // The length walked up to the start of the current segment, in the same measure as from and
    // to. It advances over segments outside the range too.
    double at = 0;
    Point current;
    // False until a visible piece starts a subpath. Later pieces then continue it without a new
    // moveTo, which lets the context join them; a Move segment starts afresh.
    bool penDown = false;
    auto lineTo = [&](Point start, Point end) {
        const double length = std::hypot(end.x - start.x, end.y - start.y);
        const double a = std::max(from, at), b = std::min(to, at + length);
        if (length > 0 && b > a) {
            auto lerp = [&](double s) {
                const double t = (s - at) / length;
                return Point{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
            };
            if (!penDown)
                context.moveTo(lerp(a));
            context.addLineTo(lerp(b));
            penDown = true;
        }
        at += length;
    };
    for (const auto& segment : path) {
        switch (segment.kind) {
        case Segment::Kind::Move:
            current = segment.point;
            penDown = false;
            break;
        case Segment::Kind::Line:
            lineTo(current, segment.point);
            current = segment.point;
            break;
        case Segment::Kind::Arc: {
            const Point start = pointOnArc(segment, segment.startAngle);
            if (&segment != &path.front())
                lineTo(current, start);
            const double sweep = sweepOf(segment);
            const double radius = std::fabs(segment.radius);
            const double length = radius * sweep;
            const double a = std::max(from, at), b = std::min(to, at + length);
            const double direction = segment.clockwise ? 1 : -1;
            if (length > 0 && b > a) {
                // Length divided by radius is an angle: with radius 10, a start of -π/2,
                // clockwise, and b - at about 15.7, the arc ends at angle 0.
                const double angleA = segment.startAngle + direction * (a - at) / radius;
                const double angleB = segment.startAngle + direction * (b - at) / radius;
                if (!penDown)
                    context.moveTo(pointOnArc(segment, angleA));
                context.addArc(segment.center, radius, angleA, angleB, segment.clockwise);
                penDown = true;
            }
            at += length;
            current = pointOnArc(segment, segment.startAngle + direction * sweep);
            break;
        }
        }
    }
}

} // namespace platform
