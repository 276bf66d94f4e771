/*
 * Builds a payment method row and marks which of several rows is chosen. The functions keep no
 * state of their own: the caller's tags connect them, as highlight() finds by tag the check marks
 * that make() created.
 */
#include "payment/QXPayMethodRow.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/ImageView.h"

namespace QXPayMethodRow {

std::shared_ptr<platform::View> make(platform::Rect frame, const std::string& icon, const std::string& title,
                                     const std::string& titleColor, const std::string& subtitle, int checkTag, int buttonTag,
                                     const void* target, platform::Control::Action action)
{
    const double W = frame.width();
    auto row = std::make_shared<platform::View>(frame);
    row->setBackgroundColor(platform::Color::whiteColor());
    row->addSubview(QXMakeView::image(platform::Rect(15, 10, 30, 30), icon));
    // A row without a subtitle has its title in the middle.
    const double titleTop = subtitle.empty() ? 15 : 7;
    row->addSubview(QXMakeView::textLabel(platform::Rect(55, titleTop, W - 100, 20), 14, QXData::readStr(titleColor), title));
    if (!subtitle.empty())
        row->addSubview(QXMakeView::textLabel(platform::Rect(55, 28, W - 100, 16), 12, QXData::readStr("777777"), subtitle));
    auto check = std::make_shared<platform::ImageView>(platform::Rect(W - 35, 15, 20, 20));
    check->setTag(checkTag);
    // Only the highlighted picture is set, so the mark of a row that is not chosen stays blank.
    check->setHighlightedImage(platform::Image::named("choose_img"));
    row->addSubview(check);
    // Added last so that it lies over the icon, texts and mark and takes a tap on them.
    auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, W, kHeight));
    button->setTag(buttonTag);
    button->addTarget(target, std::move(action), platform::TouchUpInside);
    row->addSubview(button);
    return row;
}

// With tags 200 and 201 and 201 chosen, 200 is switched off and 201 on; a chosen tag outside the
// list switches them all off. A tag without an image view under root is skipped, so the rows must
// already be in the view.
void highlight(platform::View& root, std::initializer_list<int> checkTags, int chosen)
{
    for (int tag : checkTags) {
        if (auto check = std::dynamic_pointer_cast<platform::ImageView>(root.viewWithTag(tag)))
            check->setHighlighted(tag == chosen);
    }
}

} // namespace QXPayMethodRow
