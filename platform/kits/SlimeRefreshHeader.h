#pragma once

#include "platform/kits/SlimeRefreshHeaderDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ScrollView;

// The chat's pull-to-refresh header: a drop of slime that hangs above a list's content (a subview
// of the scroll view) and stretches as the content is pulled down. Pulled more than
// kTriggerDistance past the top while the finger is still on the list, the drop breaks: the
// header spins and tells its delegate at once, once per refresh, and keeps kRestHeight points of
// inset above the content until endRefresh. The list forwards its did-scroll and its
// did-end-dragging. upInset is the content's own top inset, which the header keeps.
class SlimeRefreshHeader : public View {
public:
    static constexpr double kRestHeight = 32;
    static constexpr double kTriggerDistance = 64;

    explicit SlimeRefreshHeader(double width);

    std::shared_ptr<SlimeRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SlimeRefreshHeaderDelegate> delegate) { delegate_ = std::move(delegate); }

    double upInset() const { return upInset_; }
    void setUpInset(double inset) { upInset_ = inset; }
    // When on, a drop pushed back without breaking is not shown at rest.
    bool slimeMissWhenGoingBack() const { return slimeMissWhenGoingBack_; }
    void setSlimeMissWhenGoingBack(bool value) { slimeMissWhenGoingBack_ = value; }

    // The drop's look.
    Color bodyColor() const { return bodyColor_; }
    void setBodyColor(Color color) { bodyColor_ = color; }
    Color skinColor() const { return skinColor_; }
    void setSkinColor(Color color) { skinColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color color) { shadowColor_ = color; }
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double blur) { shadowBlur_ = blur; }

    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDraging(ScrollView& scrollView);
    // Back to rest: the inset goes, the spinner stops.
    void endRefresh();
    bool isLoading() const { return loading_; }
    // How far the content is pulled past its top now (0 at rest).
    double pullDistance() const { return pull_; }

    void drawRect(Rect rect) const override;
    std::string typeName() const override { return "SlimeRefreshHeader"; }
    void describe(std::vector<std::string>& properties) const override;

private:
    void place(double pull);

    std::weak_ptr<SlimeRefreshHeaderDelegate> delegate_;
    std::weak_ptr<ScrollView> scrollView_;
    double upInset_ = 0;
    bool slimeMissWhenGoingBack_ = false;
    Color bodyColor_ = Color::white(0.5, 1);
    Color skinColor_ = Color::white(0.3, 1);
    double lineWidth_ = 1;
    Color shadowColor_ = Color::white(0, 0.3);
    double shadowBlur_ = 2;
    bool loading_ = false;
    bool broken_ = false;
    double pull_ = 0;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

} // namespace platform
