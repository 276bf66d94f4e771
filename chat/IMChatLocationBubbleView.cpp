/*
 * Shows a location message as a stretched preview picture with its address in white on top.
 * setModel fills both, sizeThatFits measures the address to find the bubble's width, and
 * layoutSubviews fits the picture into the margins and the label into the picture.
 */
#include "chat/IMChatLocationBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

constexpr double kPictureSide = 95;

// Shared by the label and the measuring, so that the width is worked out in the font that is
// drawn.
platform::Font addressFont() { return platform::Font::systemFont(10); }

} // namespace

IMChatLocationBubbleView::IMChatLocationBubbleView(platform::Rect frame) : IMChatBaseBubbleView(frame)
{
    locationImageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, kPictureSide, kPictureSide));
    addSubview(locationImageView_);
    addressLabel_ = std::make_shared<platform::Label>();
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setFont(addressFont());
    addressLabel_->setTextColor(platform::Color::whiteColor());
    addressLabel_->setBackgroundColor(platform::Color::clear());
    // As a child of the picture, the label is placed in the picture's coordinates, not the
    // bubble's.
    locationImageView_->addSubview(addressLabel_);
}

void IMChatLocationBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(std::move(model));
    auto preview = platform::Image::named("chat_location_preview");
    locationImageView_->setImage(preview ? preview->stretchableImageWithLeftCapWidthTopCapHeight(10, 10) : nullptr);
    addressLabel_->setText(this->model() ? this->model()->address : std::string());
}

platform::Size IMChatLocationBubbleView::sizeThatFits(platform::Size) const
{
    // The address as far as it shows: 130 points wide, as many 10-point lines as 25 points hold.
    const auto& measure = platform::TextMeasure::current();
    // A line height of 12 gives 25 / 12, cut to 2 lines; a font taller than 25 still gets one.
    const int lines = std::max(1, static_cast<int>(25 / measure.lineHeight(addressFont())));
    const double address = measure.boundingSize(model() ? model()->address : std::string(), addressFont(), 130, lines).width;
    // The 21 is both margins and the tail, 8 + 8 + 5: an address 40 wide gives 95 + 21 = 116, one
    // 130 wide gives 151.
    return {std::max(kPictureSide, address) + 21, kHeight};
}

void IMChatLocationBubbleView::layoutSubviews()
{
    const platform::Rect b = bounds();
    locationImageView_->setFrame(platform::Rect(contentX(), kPadding, b.width() - 21, b.height() - 16));
    const platform::Rect picture = locationImageView_->bounds();
    // In a bubble 111 high the picture is 95 high, so the label runs from 65 to 90 and ends 5
    // above the lower edge.
    addressLabel_->setFrame(platform::Rect(5, picture.height() - 30, picture.width() - 10, 25));
}

void IMChatLocationBubbleView::bubbleViewPressed(platform::GestureRecognizer&) { raise(ChatRouterEvents::kLocationBubbleTap); }
