/*
 * Lays out a list row and passes long presses on with the row's index path. setUsername hands the
 * name label and the picture to two helpers that fill them, while layoutSubviews corrects the base
 * class's frames. A press is dropped if the delegate has gone or no index path was set.
 */
#include "chat/contacts/BaseTableViewCell.h"

#include "chat/contacts/UIImageViewHeadImage.h"
#include "chat/contacts/UILabelPrase.h"

BaseTableViewCell::BaseTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
    , bottomLineView_(std::make_shared<platform::View>())
    , headerLongPress_(std::make_shared<platform::LongPressGestureRecognizer>())
{
    bottomLineView_->setBackgroundColor(platform::Color::rgb255(207, 210, 213, 0.7));
    contentView()->addSubview(bottomLineView_);
    textLabel()->setBackgroundColor(platform::Color::clear());
    headerLongPress_->addTarget(this, [this](platform::GestureRecognizer& recognizer) { headerLongPress(recognizer); });
    addGestureRecognizer(headerLongPress_);
}

void BaseTableViewCell::layoutSubviews()
{
    // The base class goes first because the label keeps the height, width and y it gives; only x
    // is replaced, with 10 + 34 + 10 = 54.
    TableViewCell::layoutSubviews();
    auto image = imageView();
    image->setFrame(platform::Rect(10, 8, 34, 34));
    auto label = textLabel();
    platform::Rect text = label->frame();
    text.origin.x = image->frame().maxX() + 10;
    label->setFrame(text);
    const platform::Rect content = contentView()->bounds();
    bottomLineView_->setFrame(platform::Rect(0, content.height() - 1, content.width(), 1));
}

void BaseTableViewCell::headerLongPress(platform::GestureRecognizer& recognizer)
{
    // A recognizer passes through several states during a press; acting on the first gives one
    // report per press.
    if (recognizer.state() != platform::GestureRecognizer::State::Began)
        return;
    auto listener = delegate();
    if (listener && indexPath_)
        listener->cellImageViewLongPressAtIndexPath(*indexPath_);
}

void BaseTableViewCell::setUsername(const std::string& username)
{
    username_ = username;
    UILabelPrase::setTextWithUsername(*textLabel(), username);
    auto image = imageView();
    UIImageViewHeadImage::imageWithUsernamePlaceholderImage(*image, username, image->image());
}
