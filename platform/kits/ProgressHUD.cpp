/*
 * Builds a panel with an indicator and two texts, centres it in the view it covers, and runs its
 * showing and hiding. Setters that affect the layout store their value and call relayout, which
 * measures the parts and places them again. show and hide set showing_ and raise hideGeneration_,
 * and the end of a fade compares that number before finishHiding takes the HUD away. A shared
 * registry backs visibleHUDs and history, and its history keeps shown HUDs alive until
 * resetForTesting.
 */
#include "platform/kits/ProgressHUD.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The weak list holds HUDs made through initWithView. history owns its entries and gains one per
// show, so a HUD shown twice is in it twice.
struct HUDRegistry {
    std::vector<std::weak_ptr<ProgressHUD>> all;
    std::vector<std::shared_ptr<ProgressHUD>> history;
};

HUDRegistry& registry()
{
    static HUDRegistry r;
    return r;
}

// Space between the spinner and the texts.
constexpr double padding = 4;

View* viewOrKeyWindow(View* view)
{
    if (view)
        return view;
    auto keyWindow = Application::shared().keyWindow();
    return keyWindow.get();
}

} // namespace

ProgressHUD::ProgressHUD(Rect frame) : View(frame)
{
    build();
}

std::shared_ptr<ProgressHUD> ProgressHUD::initWithView(View& view)
{
    auto hud = std::make_shared<ProgressHUD>(view.bounds());
    // The constructor could not attach the panel, having no owner yet; this first relayout after
    // make_shared does.
    hud->relayout();
    hud->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    registry().all.push_back(hud);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View* view, bool animated)
{
    View* host = viewOrKeyWindow(view);
    if (!host) {
        log("ProgressHUD: no view and no key window to show on");
        return nullptr;
    }
    auto hud = initWithView(*host);
    hud->setRemoveFromSuperViewOnHide(true);
    host->addSubview(hud);
    hud->show(animated);
    return hud;
}

// The search runs from the last subview back, so the newest HUD is found first. It looks at direct
// subviews only, and a HUD that is already fading no longer counts as showing.
std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(View* view)
{
    View* host = viewOrKeyWindow(view);
    if (!host)
        return nullptr;
    auto& subviews = host->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it);
        if (hud && hud->showing_)
            return hud;
    }
    return nullptr;
}

bool ProgressHUD::hideHUDForView(View* view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::visibleHUDs()
{
    std::vector<std::shared_ptr<ProgressHUD>> visible;
    auto& all = registry().all;
    // Expired entries go first, which is why the loop uses lock() without a null check.
    std::erase_if(all, [](auto& weak) { return weak.expired(); });
    for (auto& weak : all) {
        auto hud = weak.lock();
        if (hud->showing_ && hud->superview())
            visible.push_back(hud);
    }
    return visible;
}

const std::vector<std::shared_ptr<ProgressHUD>>& ProgressHUD::history()
{
    return registry().history;
}

// Takes HUDs down with no fade and no onHidden call. Their delayed hides are stopped so none fires
// in a later test, and the registry is replaced last because the loop is still reading it.
void ProgressHUD::resetForTesting()
{
    auto& r = registry();
    for (auto& weak : r.all) {
        if (auto hud = weak.lock()) {
            if (hud->delayedHide_)
                hud->delayedHide_->invalidate();
            hud->showing_ = false;
            hud->removeFromSuperview();
        }
    }
    r = HUDRegistry{};
}

void ProgressHUD::build()
{
    bezel_ = std::make_shared<View>();
    bezel_->setBackgroundColor(Color::blackColor().withAlpha(0.8));
    bezel_->layer().cornerRadius = 10;
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    indicator_->startAnimating();
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    detailsLabel_ = std::make_shared<Label>();
    detailsLabel_->setFont(Font::boldSystemFont(12));
    detailsLabel_->setTextColor(Color::whiteColor());
    detailsLabel_->setTextAlignment(TextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    bezel_->addSubview(indicator_);
    bezel_->addSubview(label_);
    bezel_->addSubview(detailsLabel_);
    setHidden(true);
}

void ProgressHUD::relayout()
{
    // The panel joins the tree once this HUD is owned (a view cannot adopt subviews while it is
    // still being constructed).
    if (bezel_->superview().get() != this) {
        if (weak_from_this().expired())
            return;
        addSubview(bezel_);
    }
    // Every mode but Text and CustomView uses the spinner; CustomView with no view set shows the
    // texts alone.
    View* indicator = nullptr;
    if (mode_ == ProgressHUDMode::CustomView && customView_)
        indicator = customView_.get();
    else if (mode_ != ProgressHUDMode::Text && mode_ != ProgressHUDMode::CustomView)
        indicator = indicator_.get();
    indicator_->setHidden(indicator != indicator_.get());
    if (customView_)
        customView_->setHidden(indicator != customView_.get());

    // Two margins lie inside the panel and two outside it: a width of 320 with margin 20 leaves
    // texts 240, and so a panel of 280. A view narrower than four margins gets 0, not a negative
    // width.
    const double maxWidth = std::max(0.0, bounds().width() - 4 * margin_);
    label_->setText(labelText_);
    label_->setHidden(labelText_.empty());
    Size labelSize = labelText_.empty() ? Size{} : label_->sizeThatFits({maxWidth, 0});
    labelSize.width = std::min(labelSize.width, maxWidth);
    detailsLabel_->setText(detailsLabelText_);
    detailsLabel_->setHidden(detailsLabelText_.empty());
    Size detailsSize = detailsLabelText_.empty() ? Size{} : detailsLabel_->sizeThatFits({maxWidth, 0});
    detailsSize.width = std::min(detailsSize.width, maxWidth);

    const Size indicatorSize = indicator ? indicator->frame().size : Size{};
    double contentWidth = std::max({indicatorSize.width, labelSize.width, detailsSize.width});
    double contentHeight = indicatorSize.height;
    if (labelSize.height > 0)
        contentHeight += (contentHeight > 0 ? padding : 0) + labelSize.height;
    if (detailsSize.height > 0)
        contentHeight += (contentHeight > 0 ? padding : 0) + detailsSize.height;

    // In a 320 by 480 view with margin 20, a 37 by 37 indicator over a 100 by 20 label gives
    // content 100 wide and 37 + 4 + 20 = 61 high. The panel is then 140 by 101, at x 90 and y 190
    // (189.5 rounded).
    const double bezelWidth = contentWidth + 2 * margin_;
    const double bezelHeight = contentHeight + 2 * margin_;
    const Rect area = bounds();
    bezel_->setFrame(Rect(std::round(area.midX() - bezelWidth / 2 + xOffset_),
                          std::round(area.midY() - bezelHeight / 2 + yOffset_), bezelWidth, bezelHeight));
    // Walks down in the same order as the heights were added up above; the two must change
    // together.
    double y = margin_;
    if (indicator) {
        indicator->setFrame(Rect((bezelWidth - indicatorSize.width) / 2, y, indicatorSize.width, indicatorSize.height));
        y += indicatorSize.height + padding;
    }
    if (labelSize.height > 0) {
        label_->setFrame(Rect((bezelWidth - labelSize.width) / 2, y, labelSize.width, labelSize.height));
        y += labelSize.height + padding;
    }
    if (detailsSize.height > 0)
        detailsLabel_->setFrame(Rect((bezelWidth - detailsSize.width) / 2, y, detailsSize.width, detailsSize.height));
    setBackgroundColor(dimBackground_ ? Color::blackColor().withAlpha(0.5) : Color::clear());
}

// Needs a shared_ptr owner, since shared_from_this throws without one, and does not add the HUD to
// a view. Alpha goes back to 1 because hide leaves it at 0.
void ProgressHUD::show(bool animated)
{
    ++hideGeneration_;
    showing_ = true;
    setHidden(false);
    setAlpha(1);
    relayout();
    registry().history.push_back(std::static_pointer_cast<ProgressHUD>(shared_from_this()));
}

void ProgressHUD::hide(bool animated)
{
    if (!showing_)
        return;
    // Cleared before the fade, so HUDForView and visibleHUDs skip a fading HUD and a second hide
    // returns early instead of running onHidden twice.
    showing_ = false;
    // On a new HUD show makes this 1, hide 2, and a show during the fade 3; the fade's end still
    // holds 2 and does nothing.
    const unsigned generation = ++hideGeneration_;
    if (!animated) {
        setAlpha(0);
        finishHiding();
        return;
    }
    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(fadeDuration, [this] { setAlpha(0); }, [weakSelf, generation](bool) {
        auto self = std::static_pointer_cast<ProgressHUD>(weakSelf.lock());
        // Shown again while fading: that show wins.
        if (self && self->hideGeneration_ == generation)
            self->finishHiding();
    });
}

// One timer per HUD: a new call replaces the wait still running, so 2 seconds followed by 5 hides
// after the 5. The weak pointer keeps a waiting timer from holding the HUD alive.
void ProgressHUD::hideAfterDelay(bool animated, double delay)
{
    if (delayedHide_)
        delayedHide_->invalidate();
    std::weak_ptr<View> weakSelf = weak_from_this();
    delayedHide_ = RunLoop::main().performAfterDelay(delay, [weakSelf, animated] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weakSelf.lock()))
            self->hide(animated);
    });
}

void ProgressHUD::finishHiding()
{
    // Removal can drop the last owner, so this pointer keeps the HUD alive to the end of the
    // method.
    auto keep = shared_from_this();
    setHidden(true);
    if (removeFromSuperViewOnHide_)
        removeFromSuperview();
    // Called through a copy, so the callback may replace or clear onHidden while it runs.
    if (auto hidden = onHidden)
        hidden();
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    mode_ = mode;
    relayout();
}

void ProgressHUD::setLabelText(const std::string& text)
{
    labelText_ = text;
    relayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text)
{
    detailsLabelText_ = text;
    relayout();
}

void ProgressHUD::setMargin(double margin)
{
    margin_ = margin;
    relayout();
}

void ProgressHUD::setXOffset(double offset)
{
    xOffset_ = offset;
    relayout();
}

// Moves the panel from the centre, downwards when positive; its contents follow, as they are
// placed relative to the panel.
void ProgressHUD::setYOffset(double offset)
{
    yOffset_ = offset;
    relayout();
}

void ProgressHUD::setDimBackground(bool dim)
{
    dimBackground_ = dim;
    relayout();
}

// The view needs its size beforehand, as relayout reads it from the frame. It joins the panel in
// any mode but shows in CustomView mode alone; null just takes the old one away.
void ProgressHUD::setCustomView(std::shared_ptr<View> view)
{
    if (customView_)
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_)
        bezel_->addSubview(customView_);
    relayout();
}

void ProgressHUD::describe(std::vector<std::string>& properties) const
{
    switch (mode_) {
    case ProgressHUDMode::Indeterminate: properties.push_back("mode=indeterminate"); break;
    case ProgressHUDMode::Determinate: properties.push_back("mode=determinate"); break;
    case ProgressHUDMode::AnnularDeterminate: properties.push_back("mode=annular"); break;
    case ProgressHUDMode::CustomView: properties.push_back("mode=customView"); break;
    case ProgressHUDMode::Text: properties.push_back("mode=text"); break;
    }
    // Before ::, name lookup ignores functions, so describe here is the namespace and not this
    // method.
    if (!labelText_.empty())
        properties.push_back("label=" + describe::quoted(labelText_));
    if (!detailsLabelText_.empty())
        properties.push_back("details=" + describe::quoted(detailsLabelText_));
    if (!isUserInteractionEnabled())
        properties.push_back("passesTouches");
}

} // namespace platform
