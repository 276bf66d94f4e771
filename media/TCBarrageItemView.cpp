/*
 * Builds the plate for one comment and measures it for the view that places it. The text is copied
 * into the label once, so changing the item's text later does not alter the plate. The label fills
 * the view, so the frame should come from textSizeIn.
 */
#include "media/TCBarrageItemView.h"

#include "media/TCBarrageItem.h"
#include "platform/foundation/Random.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>

std::shared_ptr<TCBarrageItemView> TCBarrageItemView::initWith(std::shared_ptr<TCBarrageItem> item)
{
    auto view = std::make_shared<TCBarrageItemView>();
    view->item_ = std::move(item);
    // Each draw is 0 to 254, so a channel stays just below 1.
    auto component = [] { return double(platform::randomUniform(255)) / 255; };
    view->label_ = std::make_shared<platform::Label>();
    view->label_->setFont(platform::Font::systemFont(12 + platform::randomUniform(5)));
    view->label_->setTextColor(platform::Color::rgb(component(), component(), component()));
    view->label_->setTextAlignment(platform::TextAlignment::Center);
    view->label_->setText(view->item_ ? view->item_->text() : std::string());
    view->addSubview(view->label_);
    view->layer().cornerRadius = 2;
    view->layer().borderWidth = 1;
    view->layer().borderColor = platform::Color::blackColor();
    view->setBackgroundColor(platform::Color::whiteColor().withAlpha(0.3));
    return view;
}

platform::Size TCBarrageItemView::textSizeIn(platform::Size box) const
{
    // Height is capped before the 8 is added: text 50.6 by 14.3 gives 58 by 22, and a box height
    // of 30 allows at most 38.
    const platform::Size text = platform::TextMeasure::current().boundingSize(label_->text(), label_->font(), box.width);
    return {std::floor(text.width) + 8, std::floor(std::min(text.height, box.height)) + 8};
}

void TCBarrageItemView::layoutSubviews() { label_->setFrame(bounds()); }
