#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace platform {

class Timer;

// A view whose bounds origin is the content offset: moving it moves the subviews the other way.
// It clips its content to its bounds unless told otherwise.
// Offsets set from code and finger drags both tell the delegate did-scroll. Animated changes
// reach their end at once; their end is announced when the main loop's clock reaches it.
//
// The finger (finger::drag / finger::scroll / finger::zoom) plays a user through dragBegan,
// dragMoved and dragEnded: a drag may go past the ends of the content while bounces is on (the
// offset goes out of range as on the device, without rubber-band damping) and settles back
// when the finger lifts; with paging it settles on a page boundary in the drag's direction.
// Settling happens at once, inside did-end-dragging's deceleration callbacks.
// A live finger (Touch, from the desktop window's pointer) lets go with releaseDrag instead: the
// content glides on with its velocity, slowing as on the device, springs back from past an end
// and glides to its page, over time on the main loop's clock; a new touch stops it there.
class ScrollView : public View {
public:
    // How long an animated offset change takes, as the platform's.
    static constexpr double scrollAnimationDuration = 0.3;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    // Content that shrinks below the offset brings the view back within it, unless a finger or a
    // glide is moving it: a reloaded list never shows the empty space past its new end.
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset) { contentInset_ = inset; }
    EdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets) { scrollIndicatorInsets_ = insets; }
    // The range a settled offset stays in: from minus the inset to the content's end plus the
    // inset less the bounds (never below the start).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool value) { scrollsToTop_ = value; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Zooming scales the delegate's viewForZoomingInScrollView through its transform: the view
    // keeps its top left corner, its frame becomes the content size, and the offset keeps what
    // showed in the middle there. Without such a view nothing zooms.
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    double zoomScale() const { return zoomScale_; }
    // Kept within the minimum and maximum; tells did-zoom when the scale changes.
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool value) { bouncesZoom_ = value; }
    bool isZooming() const { return zooming_; }

    // The finger's side. dragBegan returns false when the view does not scroll (scrolling off).
    // dragMoved takes the offset the finger has pulled the content to; dragEnded takes the
    // direction of the whole drag (its sign per axis) for paging.
    bool dragBegan();
    void dragMoved(Point offset);
    void dragEnded(Point direction);
    // The live finger lifts, the content moving at the velocity (points per second of the
    // offset). The delegate hears did-end-dragging (decelerating unless the view is at rest in
    // range), will-begin-decelerating, did-scroll at each step and did-end-decelerating once
    // the view has settled.
    void releaseDrag(Point velocity);
    // A finger on a gliding view holds it where it is; true when it was gliding.
    bool stopDecelerating();
    // A pinch on the zooming view: false when there is none. Past the limits only with bouncesZoom,
    // settling back when the fingers lift.
    bool zoomBegan();
    void zoomMoved(double scale);
    void zoomEnded();

    void setFrame(Rect frame) override;
    void setBounds(Rect bounds) override;

    std::string typeName() const override { return "ScrollView"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    // After the bounds moved or changed size, before the delegate hears did-scroll.
    virtual void boundsDidChange(Rect oldBounds) {}

private:
    Point clamped(Point offset) const;
    Point pageTarget(Point offset, Point direction) const;
    void applyZoom(double scale);
    void cancelScrollAnimation();
    void glideStep();
    void finishGlide();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets scrollIndicatorInsets_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool scrollEnabled_ = true;
    bool scrollsToTop_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
    bool zooming_ = false;
    std::shared_ptr<Timer> scrollAnimationEnd_;
    // The glide after a live release: its timer, the velocity, the time of the last step, and
    // the eased move to a page or back from past an end once the velocity is spent.
    std::shared_ptr<Timer> glide_;
    Point glideVelocity_;
    double glideLastStep_ = 0;
    struct Settle {
        Point from;
        Point to;
        double start = 0;
    };
    std::optional<Settle> settle_;
};

} // namespace platform
