#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class Image;

// The drawing surface a view's drawRect or a layer's drawInContext paints on, in the view's
// bounds coordinates (points, y down). A small CGContext: state, a current path, fills, strokes
// and images. Only the renderer makes one; current() is the one being drawn into, as
// UIGraphicsGetCurrentContext.
class GraphicsContext {
public:
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };

    explicit GraphicsContext(cairo_t* cairo) : cairo_(cairo) {}

    // Null outside drawing.
    static GraphicsContext* current();
    // Makes a context current for its lifetime (the renderer, around each drawRect).
    class MakeCurrent {
    public:
        explicit MakeCurrent(GraphicsContext& context);
        ~MakeCurrent();
        MakeCurrent(const MakeCurrent&) = delete;
        MakeCurrent& operator=(const MakeCurrent&) = delete;

    private:
        GraphicsContext* previous_;
    };

    void saveGState();
    void restoreGState();
    void translate(double x, double y);
    void scale(double sx, double sy);
    void rotate(double angle);
    void clipToRect(Rect rect);
    // Multiplies everything drawn after it, until the state is restored.
    void setAlpha(double alpha);

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);

    // The current path; fill and stroke consume it.
    void beginPath();
    void moveTo(Point point);
    void addLineTo(Point point);
    // Angles in radians from the x axis; clockwise as seen on screen (y down).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(Rect rect);
    void addRoundedRect(Rect rect, double radius);
    void addEllipseInRect(Rect rect);
    void closePath();
    void fillPath();
    void strokePath();

    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    void fillEllipseInRect(Rect rect);
    // Scaled into the rect; a resizable image stretches between its caps.
    void drawImage(const Image& image, Rect rect);

    cairo_t* cairo() const { return cairo_; }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
    };
    void setSource(Color color);

    cairo_t* cairo_;
    State state_;
    std::vector<State> saved_;
};

} // namespace platform
