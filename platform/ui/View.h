#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class Window;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// A node of the view tree. Views are always owned through shared_ptr (make them with
// std::make_shared); a view owns its subviews and observes its superview.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    ~View() override;

    // With a transform, the frame is the box around the transformed bounds, and setting it sets
    // the centre and (for a scale) the bounds size that give that box.
    Rect frame() const;
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(AffineTransform t) { transform_ = t; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    Color backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(Color color) { backgroundColor_ = color; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    Layer& layer() { return *layer_; }
    const Layer& layer() const { return *layer_; }

    // Tree.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View& sibling);
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    void removeFromSuperview();
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    bool isDescendantOfView(const View& view) const;
    Window* window() const;
    virtual bool isWindow() const { return false; }

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const { return frame_.size; }
    void sizeToFit();

    // Drawing: a view type of the app's own paints here, over its background and under its
    // subviews, in bounds coordinates, into GraphicsContext::current(). The renderer calls it.
    virtual void drawRect(Rect rect) const {}

    // Coordinates. A null view means the window (screen) coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(Rect rect, const View* view) const;

    // Touch routing: the deepest visible, touchable view under the point (in this view's
    // bounds coordinates), or none.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Recognisers on this view; the finger offers them the touches no control takes.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);

    // Resigns the first responder found in this subtree.
    // Virtual: a view that owns panels beside its text input closes them too.
    virtual bool endEditing(bool force);

    // The controller whose root view this is; the next responder of this view.
    void setViewController(Responder* controller) { viewController_ = controller; }
    Responder* viewController() const { return viewController_; }
    Responder* nextResponder() const override;

    // A short type name and the properties a text dump shows.
    virtual std::string typeName() const { return "View"; }
    virtual void describe(std::vector<std::string>& properties) const {}

    // Block animation: the changes apply at once; the completion runs when the main
    // loop's clock reaches the end of the animation.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});

protected:
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

private:
    void detachFromSuperview();
    void notifyMovedToWindow();
    void resizeSubviews(Size oldSize);
    Point originInWindow() const;

    // The frame before the transform: the centre and the bounds size.
    Rect frame_;
    Rect bounds_;
    AffineTransform transform_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool opaque_ = true;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::shared_ptr<Layer> layer_;
    std::vector<std::shared_ptr<View>> subviews_;
    // Plain, so that subviews a view adds while it is being made (before anything owns it) still
    // know it: a view lets go of its subviews' link when it goes.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    Responder* viewController_ = nullptr;
};

} // namespace platform
