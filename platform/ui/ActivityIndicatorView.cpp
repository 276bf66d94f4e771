/*
 * Keeps the indicator's size and visibility in step with its state. The style alone decides the
 * side of the square, both for the frame and for sizeThatFits, while starting and stopping change
 * hidden only as long as hidesWhenStopped_ is on.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(0, 0, side(style), side(style))), style_(style)
{
    setHidden(true);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle style)
{
    return std::make_shared<ActivityIndicatorView>(style);
}

double ActivityIndicatorView::side(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    style_ = style;
    // The centre is read before the frame is replaced: around (100, 100), going from side 20 to 37
    // moves the origin from 90 to 81.5.
    const Point c = center();
    const double s = side(style);
    setFrame(Rect(c.x - s / 2, c.y - s / 2, s, s));
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    if (hidesWhenStopped_)
        setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // A stopped view follows the new setting at once, so turning it off reveals the view; a
    // running one is left alone.
    if (!animating_)
        setHidden(hides);
}

Size ActivityIndicatorView::sizeThatFits(Size) const { return {side(style_), side(style_)}; }

void ActivityIndicatorView::describe(std::vector<std::string>& properties) const
{
    switch (style_) {
    case ActivityIndicatorViewStyle::WhiteLarge: properties.push_back("style=whiteLarge"); break;
    case ActivityIndicatorViewStyle::White: properties.push_back("style=white"); break;
    case ActivityIndicatorViewStyle::Gray: properties.push_back("style=gray"); break;
    }
    if (animating_)
        properties.push_back("animating");
}

} // namespace platform
