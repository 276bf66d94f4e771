#pragma once

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Layer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Timer;

// A layer that strokes (and may fill) a path of lines and arcs, in its view's bounds
// coordinates. strokeStart and strokeEnd pick the part of the path's length that is stroked,
// so a ring drawn as one arc shows a progress by its strokeEnd.
//
// A basic animation of "strokeEnd" (or "strokeStart") moves the presentation value from one
// value to another linearly over its duration on the main loop's clock; the model value is
// whatever the app set. The animation's key stays in animationKeys until it completes.
class ShapeLayer : public Layer {
public:
    struct Segment {
        enum class Kind { Move, Line, Arc };
        Kind kind = Kind::Move;
        Point point;        // Move and Line: the end point
        Point center;       // Arc
        double radius = 0;  // Arc
        double startAngle = 0;
        double endAngle = 0;
        bool clockwise = true; // as seen on screen (y down)
    };

    // A "keyPath" animated from a value to a value, as the app describes it before adding it.
    struct BasicAnimation {
        std::string keyPath;
        double fromValue = 0;
        double toValue = 0;
        double duration = 0.25;
        bool removedOnCompletion = true;
    };

    ShapeLayer() = default;
    ~ShapeLayer() override;

    std::vector<Segment> path;
    void moveTo(Point point);
    void addLineTo(Point point);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The stroked length of the whole path.
    double pathLength() const;

    std::optional<Color> strokeColor = Color::blackColor(); // none: nothing is stroked
    std::optional<Color> fillColor;                          // none: nothing is filled
    double lineWidth = 1;
    GraphicsContext::LineCap lineCap = GraphicsContext::LineCap::Butt;
    GraphicsContext::LineJoin lineJoin = GraphicsContext::LineJoin::Miter;
    double strokeStart = 0;
    double strokeEnd = 1;

    using Layer::addAnimation;
    // Replaces an animation under the same key. Only "strokeStart" and "strokeEnd" animate.
    void addAnimation(const BasicAnimation& animation, const std::string& key);
    void removeAnimationForKey(const std::string& key);
    const BasicAnimation* animationForKey(const std::string& key) const;

    // The values as they show now, the running animations applied.
    double presentationStrokeStart() const;
    double presentationStrokeEnd() const;

    void drawInContext(GraphicsContext& context) const override;

private:
    struct Running {
        BasicAnimation animation;
        double beginTime = 0;
        std::shared_ptr<Timer> completion;
    };
    double presentationValue(const std::string& keyPath, double modelValue) const;
    void strokeRange(GraphicsContext& context, double from, double to) const;

    std::map<std::string, Running> running_;
};

} // namespace platform
