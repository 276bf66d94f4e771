/*
 * Builds and lays out an application row that carries its own accept and refuse buttons. The
 * constructor makes the views once, and layoutSubviews places them again from the present width
 * and from whether there is a message. A tap travels through the weakly held delegate together
 * with the index path last given to the row. The row height and the layout use the same
 * measurements, so a change to one has to be matched in the other.
 */
#include "chat/contacts/ApplyFriendCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/TextMeasure.h"

namespace {

std::shared_ptr<platform::Button> applyButton(const std::string& titleKey, platform::Color background)
{
    // Only the size counts here; layoutSubviews sets the position once the row's width is known.
    auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 30));
    button->setBackgroundColor(background);
    button->setTitle(platform::Bundle::localizedStringForKey(titleKey), platform::ControlStateNormal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->layer().masksToBounds = true;
    return button;
}

} // namespace

ApplyFriendCell::ApplyFriendCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    auto content = contentView();
    headerImageView_ = std::make_shared<platform::ImageView>(platform::Rect(10, 10, 40, 40));
    headerImageView_->setBackgroundColor(platform::Color::clear());
    headerImageView_->layer().cornerRadius = 5;
    headerImageView_->layer().masksToBounds = true;
    content->addSubview(headerImageView_);

    titleLabel_ = std::make_shared<platform::Label>();
    titleLabel_->setTextColor(platform::Color::blackColor());
    titleLabel_->setFont(platform::Font::boldSystemFont(15));
    titleLabel_->setBackgroundColor(platform::Color::clear());
    content->addSubview(titleLabel_);

    contentLabel_ = std::make_shared<platform::Label>();
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setTextColor(platform::Color::grayColor());
    contentLabel_->setFont(platform::Font::systemFont(14));
    contentLabel_->setBackgroundColor(platform::Color::clear());
    content->addSubview(contentLabel_);

    addButton_ = applyButton("accept", platform::Color::rgb255(10, 82, 104));
    // The index path is read when the tap arrives, so a reused row reports its newest position.
    // Without a delegate or an index path the tap does nothing.
    addButton_->addTarget(this, [this](platform::Control&) {
        if (auto d = delegate(); d && indexPath_)
            d->applyCellAddFriendAtIndexPath(*indexPath_);
    }, platform::Control::TouchUpInside);
    content->addSubview(addButton_);

    refuseButton_ = applyButton("reject", platform::Color::rgb255(87, 186, 205));
    refuseButton_->addTarget(this, [this](platform::Control&) {
        if (auto d = delegate(); d && indexPath_)
            d->applyCellRefuseFriendAtIndexPath(*indexPath_);
    }, platform::Control::TouchUpInside);
    content->addSubview(refuseButton_);

    bottomLineView_ = std::make_shared<platform::View>();
    bottomLineView_->setBackgroundColor(platform::Color::rgb255(207, 210, 213, 0.7));
    content->addSubview(bottomLineView_);
}

double ApplyFriendCell::heightWithContent(const std::optional<std::string>& content)
{
    if (!content || content->empty())
        return 60;
    // A text 17 high gives the plain 60, while one 50 high gives 90: 10 above the title, 20 for
    // the title, 50 for the message and 10 below.
    const double height = platform::TextMeasure::current().boundingSize(*content, platform::Font::systemFont(14), 140).height;
    return height > 20 ? height + 40 : 60;
}

void ApplyFriendCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const platform::Rect b = contentView()->bounds();
    const double W = b.width();
    const double H = b.height();
    // In a row 320 wide, accept spans 260 to 310 and refuse 200 to 250.
    addButton_->setFrame(platform::Rect(W - 60, (H - 30) / 2, 50, 30));
    refuseButton_->setFrame(platform::Rect(W - 120, (H - 30) / 2, 50, 30));
    bottomLineView_->setFrame(platform::Rect(0, H - 1, W, 1));
    // The picture ends at 50, so the text starts at 60. At width 320 it is 140 wide, the wrapping
    // width heightWithContent measures with, and stops where refuse begins.
    const double x = headerImageView_->frame().maxX() + 10;
    if (!contentLabel_->text().empty()) {
        titleLabel_->setFrame(platform::Rect(x, 10, W - 180, 20));
        contentLabel_->setFrame(platform::Rect(x, titleLabel_->frame().maxY(), W - 180, H - 40));
    } else {
        // With no message the title takes the full height less its margins, and the empty frame
        // clears what a reused row had.
        titleLabel_->setFrame(platform::Rect(x, 10, W - 180, H - 20));
        contentLabel_->setFrame(platform::Rect());
    }
}
