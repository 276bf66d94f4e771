/*
 * Turns the offset of a list into a stretching drop and starts a refresh in the middle of a drag.
 * Each forwarded scroll event becomes a pull distance, which place uses for the frame and drawRect
 * for the drop's shape. loading_ lasts from the trigger to endRefresh, while broken_ keeps one
 * pull from triggering twice. The scroll view is remembered weakly from the forwarded events, so
 * that endRefresh can restore its inset; it must be owned by a shared_ptr.
 */
#include "platform/kits/SlimeRefreshHeader.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Radius of both ends of the drop before it stretches.
constexpr double kDropRadius = 12;

} // namespace

SlimeRefreshHeader::SlimeRefreshHeader(double width) : View(Rect(0, -kRestHeight, width, kRestHeight))
{
    setAutoresizingMask(FlexibleWidth);
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner_->setFrame(Rect(width / 2 - 10, kRestHeight / 2 - 10, 20, 20));
    spinner_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);
}

void SlimeRefreshHeader::place(double pull)
{
    pull_ = pull;
    // The header fills what the pull opens above the content, at least its resting height.
    const double height = std::max(kRestHeight, pull);
    setFrame(Rect(0, -height, frame().width(), height));
    // Keeps the spinner's centre 16 points above the content however tall the header grows: with a
    // pull of 80 its top is at 54 and its centre at 64.
    spinner_->setFrame(Rect(frame().width() / 2 - 10, height - kRestHeight / 2 - 10, 20, 20));
    setHidden(!loading_ && pull <= 0 && slimeMissWhenGoingBack_);
}

void SlimeRefreshHeader::scrollViewDidScroll(ScrollView& scrollView)
{
    scrollView_ = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
    // Measured from the content's own resting place. With upInset_ at 20, an offset of -84 is a
    // pull of 64, which does not trigger yet; -85 does.
    const double pull = std::max(0.0, -(scrollView.contentOffset().y + upInset_));
    place(pull);
    if (pull <= 0)
        broken_ = false;
    if (loading_ || broken_ || !scrollView.isDragging() || pull <= kTriggerDistance)
        return;
    // Both flags are set before the inset and the delegate are touched, so a scroll event raised
    // by either returns at the check above. broken_ outlasts loading_: a refresh that ends while
    // the finger still holds the list down does not start another.
    broken_ = true;
    loading_ = true;
    spinner_->startAnimating();
    EdgeInsets inset = scrollView.contentInset();
    inset.top = upInset_ + kRestHeight;
    scrollView.setContentInset(inset);
    // Keeps the header alive should the delegate let go of it during the call.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->slimeRefreshStartRefresh(*this);
}

void SlimeRefreshHeader::scrollViewDidEndDraging(ScrollView& scrollView)
{
    scrollView_ = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
    // One refresh per pull: the next one needs the finger to go down again.
    broken_ = false;
    if (!loading_)
        place(std::max(0.0, -(scrollView.contentOffset().y + upInset_)));
}

void SlimeRefreshHeader::endRefresh()
{
    // Cleared before place runs, which would otherwise never hide the header.
    loading_ = false;
    spinner_->stopAnimating();
    if (auto scrollView = scrollView_.lock()) {
        EdgeInsets inset = scrollView->contentInset();
        inset.top = upInset_;
        scrollView->setContentInset(inset);
        // A list at rest above its content goes back to it; one under the finger stays there.
        if (!scrollView->isDragging() && scrollView->contentOffset().y < -upInset_)
            scrollView->setContentOffset({scrollView->contentOffset().x, -upInset_});
        place(std::max(0.0, -(scrollView->contentOffset().y + upInset_)));
    }
}

void SlimeRefreshHeader::drawRect(Rect) const
{
    auto* context = GraphicsContext::current();
    if (!context || loading_)
        return;
    // The drop hangs from the top of the space the pull opened: a round head that thins into
    // a tail as it stretches.
    const Rect b = bounds();
    // Grows from 0 to 1 over the trigger distance and stays there. A pull of 32 gives 0.5, a head
    // radius of 10.2 and a tail of 7.5; from 64 on they are 8.4 and 3.
    const double stretch = std::min(1.0, pull_ / kTriggerDistance);
    const double head = kDropRadius * (1 - 0.3 * stretch);
    const double tail = kDropRadius * (1 - 0.75 * stretch);
    // The tail stays 16 points above the content while the head climbs: at a pull of 64 it sits
    // 38.4 points higher, at y 9.6.
    const Point top{b.midX(), b.height() - kRestHeight / 2 - pull_ * 0.6 * stretch};
    const Point bottom{b.midX(), b.height() - kRestHeight / 2};
    // Builds the path anew for each of the three passes: shadow, body, then skin.
    auto outline = [&] {
        context->beginPath();
        context->addArc(top, head, M_PI, 2 * M_PI, true);
        context->addLineTo({bottom.x + tail, bottom.y});
        context->addArc(bottom, tail, 0, M_PI, true);
        context->closePath();
    };
    context->setFillColor(shadowColor_);
    // Saved and restored so that the shadow's downward shift does not move the body and skin.
    context->saveGState();
    context->translate(0, shadowBlur_ / 2);
    outline();
    context->fillPath();
    context->restoreGState();
    context->setFillColor(bodyColor_);
    outline();
    context->fillPath();
    context->setStrokeColor(skinColor_);
    context->setLineWidth(lineWidth_);
    outline();
    context->strokePath();
}

void SlimeRefreshHeader::describe(std::vector<std::string>& properties) const
{
    if (loading_)
        properties.push_back("refreshing");
}

} // namespace platform
