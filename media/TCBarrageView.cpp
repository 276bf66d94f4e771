/*
 * Runs bullet comments over a player as one of its masks. A comment starts at once or waits in
 * itemsView_ until a run loop timer passes it to showBarrageView, which animates it across
 * contentView_ and then removes it. The show and remove animations slide contentView_ itself,
 * starting from the frame that layoutSubviews gave it. Instances have to come from initWithFrame,
 * because setUp creates the subviews the other methods use.
 */
#include "media/TCBarrageView.h"

#include "media/TCBarrageItem.h"
#include "media/TCBarrageItemView.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PlayerCoreView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 0.3;

} // namespace

std::shared_ptr<TCBarrageView> TCBarrageView::initWithFrame(platform::Rect frame)
{
    auto view = std::make_shared<TCBarrageView>(frame);
    // Runs after make_shared because setUp calls shared_from_this, which does not work inside the
    // constructor.
    view->setUp();
    return view;
}

TCBarrageView::TCBarrageView(platform::Rect frame) : platform::View(frame) {}

void TCBarrageView::setUp()
{
    backgroundView_ = std::make_shared<platform::View>();
    addSubview(backgroundView_);
    contentView_ = std::make_shared<platform::View>();
    contentView_->setClipsToBounds(true);
    backgroundView_->addSubview(contentView_);
    closeButton_ = platform::Button::buttonWithType(platform::ButtonType::ContactAdd);
    // The capture is weak because the view owns the button; a strong one would form a cycle and
    // keep both alive.
    closeButton_->addTarget(this, [weak = std::weak_ptr<TCBarrageView>(std::static_pointer_cast<TCBarrageView>(shared_from_this()))](platform::Control&) {
        if (auto view = weak.lock())
            view->onClickClose();
    }, platform::TouchUpInside);
    backgroundView_->addSubview(closeButton_);

    // In: the comments' area drops from above while the background darkens a little.
    setShowAnimation([](platform::View& mask, platform::PlayerCoreView&, std::function<void()> completion) {
        auto view = std::static_pointer_cast<TCBarrageView>(mask.shared_from_this());
        platform::Rect home = view->contentView_->frame();
        platform::Rect above = home;
        // With an area 120 high at y 0, the drop starts at y -120.
        above.origin.y -= home.height();
        view->contentView_->setFrame(above);
        view->closeButton_->setHidden(true);
        platform::View::animate(kStep, [view, home] {
            view->backgroundView_->setBackgroundColor(platform::Color::blackColor().withAlpha(0.1));
            view->contentView_->setFrame(home);
        }, [view, completion](bool) {
            view->closeButton_->setHidden(false);
            // An empty std::function throws when called, hence the check.
            if (completion)
                completion();
        });
    });
    // Out: the area rises away and the background clears.
    setRemoveAnimation([](platform::View& mask, platform::PlayerCoreView&, std::function<void()> completion) {
        auto view = std::static_pointer_cast<TCBarrageView>(mask.shared_from_this());
        platform::View::animate(kStep, [view] {
            view->closeButton_->setHidden(true);
            platform::Rect up = view->contentView_->frame();
            up.origin.y -= up.height();
            view->contentView_->setFrame(up);
            view->backgroundView_->setBackgroundColor(platform::Color::clear());
        }, [completion](bool) {
            if (completion)
                completion();
        });
    });
}

void TCBarrageView::layoutInRect(platform::Rect rect)
{
    setFrame(rect);
    setNeedsLayout();
    // Lays out immediately, so contentView_ has its final frame when this returns and the show
    // animation can read it.
    layoutIfNeeded();
}

void TCBarrageView::layoutSubviews()
{
    // Comes first, since the other two frames are computed from the background's bounds. A 320 by
    // 180 view gives a comment area 120 high and a button at x 280, 10 points from the right edge.
    backgroundView_->setFrame(bounds());
    const platform::Rect b = backgroundView_->bounds();
    contentView_->setFrame(platform::Rect(0, 0, b.width(), b.height() * 2 / 3));
    closeButton_->setFrame(platform::Rect(b.width() - 40, 10, 30, 30));
}

// The item must not be null. A zero delay, which only setShowDelay can give, skips the waiting
// list.
void TCBarrageView::showBarrage(const std::shared_ptr<TCBarrageItem>& item)
{
    auto view = TCBarrageItemView::initWith(item);
    if (item->showDelay() == 0) {
        showBarrageView(view);
        return;
    }
    itemsView_.push_back(view);
    // The timer keeps the comment's view alive but not the overlay, so it does nothing once the
    // overlay is gone.
    platform::RunLoop::main().performAfterDelay(item->showDelay(), [weak = std::weak_ptr<TCBarrageView>(std::static_pointer_cast<TCBarrageView>(shared_from_this())), view] {
        if (auto self = weak.lock())
            self->showBarrageViewAfterDelay(view);
    });
}

void TCBarrageView::showBarrageViewAfterDelay(const std::shared_ptr<TCBarrageItemView>& view)
{
    std::erase(itemsView_, view);
    showBarrageView(view);
}

// A comment enters just beyond the right edge at a random height and leaves on the left.
void TCBarrageView::showBarrageView(const std::shared_ptr<TCBarrageItemView>& view)
{
    const platform::Size size = view->textSizeIn({platform::TextMeasure::unlimited, 30});
    const double room = std::floor(contentView_->bounds().height() - size.height);
    // An area 120 high and a comment 22 high leave room 98, so y is 0 to 97. Without room the
    // comment sits at the top, which also keeps a negative value out of the unsigned conversion.
    const double y = room >= 1 ? double(platform::randomUniform(uint32_t(room))) : 0;
    view->setFrame(platform::Rect(contentView_->bounds().width(), y, size.width, size.height));
    contentView_->addSubview(view);
    // The time covers the area's width plus the comment's own, so longer comments move faster for
    // the same showTime: 320 plus 58 in 3 seconds is 126 points a second.
    platform::View::animate(view->item()->showTime(), [view, size] {
        platform::Rect out = view->frame();
        out.origin.x = -size.width;
        view->setFrame(out);
    }, [view](bool) { view->removeFromSuperview(); });
}

// Does nothing unless setPlayer has supplied a player that still exists.
void TCBarrageView::onClickClose()
{
    if (auto player = player_.lock())
        player->removeMask(shared_from_this());
}
