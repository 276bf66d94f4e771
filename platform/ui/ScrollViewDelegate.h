#pragma once

#include <memory>

namespace platform {

class ScrollView;
class View;

// What a screen hears from a scroll view. Every method is optional; the defaults do nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // Any change of the content offset: a drag step, a settle, or a set from code.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // An animated offset change from code has reached its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}

    // The view that zooming scales; none means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZoomingWithView(ScrollView& scrollView, View* view) {}
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    virtual void scrollViewDidEndZoomingWithViewAtScale(ScrollView& scrollView, View* view, double scale) {}
};

} // namespace platform
