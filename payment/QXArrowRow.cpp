/*
 * Assembles a tappable list row from a label, an arrow image and a covering button, and makes the
 * thin lines that go with it. The caller supplies the frame, the tag and the action, and adds the
 * returned view itself.
 */
#include "payment/QXArrowRow.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"

namespace QXArrowRow {

platform::Color lineColor() { return platform::Color::rgb255(218, 219, 220); }

std::shared_ptr<platform::View> make(platform::Rect frame, const std::string& title, int tag, const platform::Control::Action& action)
{
    const double W = frame.width();
    auto row = std::make_shared<platform::View>(frame);
    row->setBackgroundColor(platform::Color::whiteColor());
    auto text = QXMakeView::label(platform::Rect(15, 12, 200, 20), 14, QXData::readStr("333333"));
    text->setText(title);
    row->addSubview(text);
    // The arrow is centred for a row of 44: (44 - 15) / 2 = 14.5.
    row->addSubview(QXMakeView::image(platform::Rect(W - 30, 14.5, 15, 15), "next_profile_off"));

    // Added last to lie above the title and the arrow, and clear so that both show through.
    auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, W, frame.height()));
    button->setTag(tag);
    button->setBackgroundColor(platform::Color::clear());
    button->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.2)), platform::ControlStateHighlighted);
    // The button is its own target, so the row needs to know no controller.
    button->addTarget(button.get(), action, platform::TouchUpInside);
    row->addSubview(button);
    return row;
}

std::shared_ptr<platform::View> line(platform::Rect frame)
{
    auto view = std::make_shared<platform::View>(frame);
    view->setBackgroundColor(lineColor());
    return view;
}

} // namespace QXArrowRow
