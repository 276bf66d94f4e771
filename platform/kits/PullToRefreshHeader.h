#pragma once

#include "platform/kits/PullToRefreshHeaderDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace platform {

class ScrollView;

// The pull-to-refresh header of the list screens. It sits just above a table's content
// (frame (0, −height, width, height) inside the table) and is driven by the screen, which
// forwards its scroll view's did-scroll and did-end-dragging and tells it when loading is done.
// Pulling the content more than 65 points down and letting go asks the delegate to refresh,
// unless it is loading already; while loading, the table keeps up to 60 points of inset on top
// so the header stays in sight.
class PullToRefreshHeader : public View {
public:
    enum class State { Pulling, Normal, Loading };

    static constexpr double triggerDistance = 65;
    static constexpr double loadingInset = 60;

    static std::shared_ptr<PullToRefreshHeader> initWithFrame(Rect frame);
    static std::shared_ptr<PullToRefreshHeader> initWithFrameArrowImageNameTextColor(Rect frame, const std::string& arrow,
                                                                                     Color textColor);
    PullToRefreshHeader(Rect frame, const std::string& arrow, Color textColor);

    std::shared_ptr<PullToRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PullToRefreshHeaderDelegate> delegate) { delegate_ = std::move(delegate); }

    // The text colour of the status and last-updated lines; a slate blue unless given.
    void setTextColor(Color color);
    static Color defaultTextColor();

    void refreshLastUpdatedDate();
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDragging(ScrollView& scrollView);
    // A load started from code, as a pull would start it: loading state, inset, the delegate asked.
    void setLoadingWithExpansion(ScrollView& scrollView);
    void dataSourceDidFinishedLoading(ScrollView& scrollView);

    State state() const { return state_; }
    const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<ActivityIndicatorView>& activityView() const { return activityView_; }

    std::string typeName() const override { return "PullToRefreshHeader"; }

private:
    void setState(State state);
    bool delegateIsLoading();

    std::weak_ptr<PullToRefreshHeaderDelegate> delegate_;
    State state_ = State::Normal;
    std::shared_ptr<Label> lastUpdatedLabel_;
    std::shared_ptr<Label> statusLabel_;
    std::shared_ptr<ImageView> arrowView_;
    std::shared_ptr<ActivityIndicatorView> activityView_;
};

} // namespace platform
