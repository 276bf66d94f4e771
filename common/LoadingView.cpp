/*
 * Covers a host view with a translucent panel, a text and a spinner. loadingViewInView builds the
 * overlay, adds it to the host and starts the spinner; drawRect paints the panel behind them, and
 * removeView takes the overlay off again. Adding and removing both put an animation on the host's
 * layer, not on the overlay's own.
 */
#include "common/LoadingView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

// With all four margins flexible a subview keeps its size and a resize changes just the space
// around it.
constexpr unsigned kAllMargins = platform::FlexibleLeftMargin | platform::FlexibleRightMargin | platform::FlexibleTopMargin |
                                 platform::FlexibleBottomMargin;

} // namespace

std::shared_ptr<LoadingView> LoadingView::loadingViewInView(platform::View& view)
{
    const platform::Rect bounds = view.bounds();
    auto loading = std::make_shared<LoadingView>(bounds);
    // drawRect leaves an 8-point border and the rounded corners unpainted, so the host must show
    // through there.
    loading->setOpaque(false);
    loading->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    view.addSubview(loading);

    auto indicator = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::WhiteLarge);
    const double indicatorHeight = indicator->frame().height();
    // Centres label and spinner as one block. In a 320 by 480 host with a spinner 36 high, x = 20
    // and y = (480 - 86) / 2 = 197; floor keeps the position on whole points.
    auto label = std::make_shared<platform::Label>(platform::Rect(std::floor((bounds.width() - 280) / 2),
                                                                  std::floor((bounds.height() - (50 + indicatorHeight)) / 2), 280, 50));
    label->setText(kWaitingText);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clear());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::boldSystemFont(platform::Font::labelFontSize()));
    label->setAutoresizingMask(kAllMargins);
    loading->addSubview(label);

    const platform::Rect labelFrame = label->frame();
    indicator->setFrame(platform::Rect(labelFrame.midX() - indicator->frame().width() / 2, labelFrame.maxY(),
                                       indicator->frame().width(), indicatorHeight));
    indicator->setAutoresizingMask(kAllMargins);
    loading->addSubview(indicator);
    indicator->startAnimating();

    view.layer().addAnimation("layerAnimation");
    return loading;
}

void LoadingView::removeView()
{
    // Taken before the removal, because afterwards the overlay has no superview to ask.
    auto host = superview();
    removeFromSuperview();
    if (host)
        host->layer().addAnimation("layerAnimation");
}

void LoadingView::drawRect(platform::Rect) const
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const platform::Rect b = bounds();
    const double radius = 5;
    const double minX = b.minX() + 8;
    const double minY = b.minY() + 8;
    // A width of 320 starting at 0 puts the panel's sides at 8 and 311.
    const double maxX = b.minX() + b.width() - 1 - 8;
    const double maxY = b.minY() + b.height() - 1 - 8;
    // Run once for the fill and again for the stroke, since in Quartz-style drawing filling uses
    // up the current path. The arcs go top left, top right, bottom right, bottom left, and the
    // last ends at the starting point.
    auto panel = [&] {
        context->beginPath();
        context->moveTo({minX, maxY - radius});
        context->addArc({minX + radius, minY + radius}, radius, M_PI, 1.5 * M_PI, false);
        context->addArc({maxX - radius, minY + radius}, radius, 1.5 * M_PI, 0, false);
        context->addArc({maxX - radius, maxY - radius}, radius, 0, 0.5 * M_PI, false);
        context->addArc({minX + radius, maxY - radius}, radius, 0.5 * M_PI, M_PI, false);
        context->closePath();
    };
    context->setFillColor(platform::Color::blackColor().withAlpha(0.85));
    panel();
    context->fillPath();
    context->setStrokeColor(platform::Color::whiteColor().withAlpha(0.25));
    panel();
    context->strokePath();
}
