/*
 * Runs a pull-down header as a small state machine over a scroll view's offset. While a finger
 * drags, scrollViewDidScroll switches between Normal and Pulling; letting go far enough, or
 * setLoadingWithExpansion, enters Loading and asks the delegate to refresh;
 * dataSourceDidFinishedLoading leads back to Normal. Each change goes through setState, which
 * keeps the texts, arrow and spinner in step with state_. Before starting anything the header asks
 * the delegate whether a load is already running, so the delegate's answer counts as well as
 * state_.
 */
#include "platform/kits/PullToRefreshHeader.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// The top inset changes inside an animation block, as the list screens see it on the device.
void setTopInset(ScrollView& scrollView, double top, double duration)
{
    // The current inset is read inside the block and only its top replaced, so the other three
    // sides keep what the list gave them.
    View::animate(duration, [&scrollView, top] {
        EdgeInsets inset = scrollView.contentInset();
        inset.top = top;
        scrollView.setContentInset(inset);
    });
}

} // namespace

Color PullToRefreshHeader::defaultTextColor() { return Color::rgb255(87, 108, 137); }

std::shared_ptr<PullToRefreshHeader> PullToRefreshHeader::initWithFrame(Rect frame)
{
    return std::make_shared<PullToRefreshHeader>(frame, "blueArrow", defaultTextColor());
}

std::shared_ptr<PullToRefreshHeader> PullToRefreshHeader::initWithFrameArrowImageNameTextColor(Rect frame,
                                                                                               const std::string& arrow,
                                                                                               Color textColor)
{
    return std::make_shared<PullToRefreshHeader>(frame, arrow, textColor);
}

PullToRefreshHeader::PullToRefreshHeader(Rect frame, const std::string& arrow, Color textColor)
    : View(frame)
{
    const double width = frame.width();
    const double height = frame.height();
    setAutoresizingMask(FlexibleWidth);
    setBackgroundColor(Color::rgb255(226, 231, 237));

    // The subviews are placed up from the bottom edge, the part that a pull shows first. With a
    // height of 65 the arrow starts at y 0, the status line at 17, the spinner at 27 and the date
    // line at 35.
    lastUpdatedLabel_ = std::make_shared<Label>(Rect(0, height - 30, width, 20));
    lastUpdatedLabel_->setAutoresizingMask(FlexibleWidth);
    lastUpdatedLabel_->setFont(Font::systemFont(12));
    lastUpdatedLabel_->setBackgroundColor(Color::clear());
    lastUpdatedLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(lastUpdatedLabel_);

    statusLabel_ = std::make_shared<Label>(Rect(0, height - 48, width, 20));
    statusLabel_->setAutoresizingMask(FlexibleWidth);
    statusLabel_->setFont(Font::boldSystemFont(13));
    statusLabel_->setBackgroundColor(Color::clear());
    statusLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(statusLabel_);

    arrowView_ = std::make_shared<ImageView>(Rect(25, height - 65, 30, 55));
    arrowView_->setContentMode(ContentMode::ScaleAspectFit);
    arrowView_->setImage(Image::named(arrow));
    addSubview(arrowView_);

    activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    activityView_->setFrame(Rect(25, height - 38, 20, 20));
    activityView_->setHidesWhenStopped(true);
    addSubview(activityView_);

    setTextColor(textColor);
    // Comes last because it writes to all four subviews. No delegate can be set yet, so the date
    // line starts empty; call refreshLastUpdatedDate after setDelegate to fill it before the first
    // refresh.
    setState(State::Normal);
}

void PullToRefreshHeader::setTextColor(Color color)
{
    lastUpdatedLabel_->setTextColor(color);
    statusLabel_->setTextColor(color);
}

void PullToRefreshHeader::refreshLastUpdatedDate()
{
    auto d = delegate();
    // A missing delegate and a delegate without a date end alike, with an empty line.
    const auto date = d ? d->egoRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        lastUpdatedLabel_->setText({});
        return;
    }
    const DateFormatter formatter("yyyy-MM-dd HH:mm");
    lastUpdatedLabel_->setText("最后更新: " + formatter.format(*date));
}

void PullToRefreshHeader::setState(State state)
{
    switch (state) {
    // Entered only from Normal, where the spinner is already stopped and the arrow visible, so
    // turning the arrow by half a circle is enough.
    case State::Pulling:
        statusLabel_->setText("松开即可刷新");
        arrowView_->setTransform(AffineTransform::makeRotation(std::numbers::pi));
        break;
    // Undoes what both other states did: Loading hides the arrow without turning it back, so the
    // rotation is reset here too.
    case State::Normal:
        statusLabel_->setText("下拉可以刷新");
        activityView_->stopAnimating();
        arrowView_->setHidden(false);
        arrowView_->setTransform(AffineTransform::identity());
        refreshLastUpdatedDate();
        break;
    case State::Loading:
        statusLabel_->setText("加载中...");
        activityView_->startAnimating();
        arrowView_->setHidden(true);
        break;
    }
    state_ = state;
}

bool PullToRefreshHeader::delegateIsLoading()
{
    auto d = delegate();
    // Without a delegate the answer is false, and the header still changes state as the user
    // pulls.
    return d && d->egoRefreshTableHeaderDataSourceIsLoading(*this);
}

void PullToRefreshHeader::scrollViewDidScroll(ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    // The offset is negative while the content is pulled down. In Loading the inset follows it
    // between 0 and 60: an offset of -80 gives 60, -25 gives 25 and 10 gives 0.
    if (state_ == State::Loading) {
        // Keep the header in sight while loading, but let the user push it away.
        const double top = std::min(std::max(-y, 0.0), loadingInset);
        EdgeInsets inset = scrollView.contentInset();
        inset.top = top;
        scrollView.setContentInset(inset);
        return;
    }
    if (!scrollView.isDragging())
        return;
    const bool loading = delegateIsLoading();
    // Both comparisons are strict, so at exactly -65 the state stays as it is; -66 turns Normal
    // into Pulling and -64 turns Pulling back.
    if (state_ == State::Pulling && y > -triggerDistance && y < 0 && !loading)
        setState(State::Normal);
    else if (state_ == State::Normal && y < -triggerDistance && !loading)
        setState(State::Pulling);
    // Outside Loading a drag takes back any top inset left over; the check spares a write on every
    // scroll event.
    if (scrollView.contentInset().top != 0) {
        EdgeInsets inset = scrollView.contentInset();
        inset.top = 0;
        scrollView.setContentInset(inset);
    }
}

void PullToRefreshHeader::scrollViewDidEndDragging(ScrollView& scrollView)
{
    // The release is judged by the offset and not by state_: -70 starts a refresh, -50 does not,
    // and exactly -65 counts as far enough.
    if (scrollView.contentOffset().y > -triggerDistance || delegateIsLoading())
        return;
    // Loading first: a screen whose refresh is done at once ends it from inside the call.
    setState(State::Loading);
    // The inset also has to be set before the delegate is asked. A delegate that finishes inside
    // the call sets it to 0, and setting it afterwards would leave the gap open.
    setTopInset(scrollView, loadingInset, 0.2);
    if (auto d = delegate())
        d->egoRefreshTableHeaderDidTriggerRefresh(*this);
}

void PullToRefreshHeader::setLoadingWithExpansion(ScrollView& scrollView)
{
    if (delegateIsLoading())
        return;
    // As though the list had been pulled down and let go: the header shows, then asks to load.
    setState(State::Loading);
    setTopInset(scrollView, loadingInset, 0.2);
    // The inset only makes room; moving the offset to -60 is what brings the header into view. The
    // horizontal offset is kept.
    scrollView.setContentOffset({scrollView.contentOffset().x, -loadingInset}, true);
    if (auto d = delegate())
        d->egoRefreshTableHeaderDidTriggerRefresh(*this);
}

void PullToRefreshHeader::dataSourceDidFinishedLoading(ScrollView& scrollView)
{
    setTopInset(scrollView, 0, 0.3);
    // No finger holds the content down: it goes back up with the inset.
    if (!scrollView.isDragging() && scrollView.contentOffset().y < 0)
        scrollView.setContentOffset({scrollView.contentOffset().x, 0}, true);
    // Going to Normal asks the delegate for the date again, so the delegate should have its new
    // date stored before it reports the end of loading.
    setState(State::Normal);
}

} // namespace platform
