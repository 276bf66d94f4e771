/*
 * Adds to the base row a bubble chosen by body type and, for own messages, one container holding
 * spinner, resend button and read label. initWithMessageModelReuseIdentifier builds the views
 * once; setMessageModel then hands the model to the bubble, sizes it and asks for layout.
 * layoutSubviews does the placing and, for own rows, refreshes the delivery state first. The
 * static height functions work from the model alone, so a row can be measured without a cell.
 */
#include "chat/IMChatViewCell.h"

#include "chat/ChatRouterEvents.h"
#include "chat/IMChatAudioBubbleView.h"
#include "chat/IMChatImageBubbleView.h"
#include "chat/IMChatLocationBubbleView.h"
#include "chat/IMChatTextBubbleView.h"
#include "chat/IMChatVideoBubbleView.h"
#include "chat/MessageModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kIndicatorSide = 20;

} // namespace

IMChatViewCell::IMChatViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : IMChatViewBaseCell(style, reuseIdentifier)
{
}

std::shared_ptr<IMChatViewCell> IMChatViewCell::initWithMessageModelReuseIdentifier(const MessageModel& model,
                                                                                    const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<IMChatViewCell>(platform::TableViewCellStyle::Default, reuseIdentifier);
    cell->headImageView()->layer().cornerRadius = 3;
    cell->headImageView()->setClipsToBounds(true);
    cell->setupSubviewsForMessageModel(model);
    return cell;
}

void IMChatViewCell::setupSubviewsForMessageModel(const MessageModel& model)
{
    IMChatViewBaseCell::setupSubviewsForMessageModel(model);
    // Received rows leave these pointers null, which the layout code tests before touching them.
    if (model.isSender) {
        activityView_ = std::make_shared<platform::View>(platform::Rect(0, 0, kIndicatorSide, kIndicatorSide));
        activityView_->setHidden(true);
        contentView()->addSubview(activityView_);

        retryButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, kIndicatorSide, kIndicatorSide), platform::ButtonType::System);
        retryButton_->setBackgroundImage(platform::Image::named("messageSendFail.png"));
        // The button lives and dies with this cell.
        retryButton_->addTarget(this, [this](platform::Control&) { retryButtonPressed(); }, platform::TouchUpInside);
        activityView_->addSubview(retryButton_);

        activtiy_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::Gray);
        activtiy_->setBackgroundColor(platform::Color::clear());
        activityView_->addSubview(activtiy_);

        hasRead_ = std::make_shared<platform::Label>(platform::Rect(0, 0, kIndicatorSide, kIndicatorSide));
        hasRead_->setText("已读");
        hasRead_->setTextAlignment(platform::TextAlignment::Center);
        hasRead_->setFont(platform::Font::systemFont(12));
        // Shrinks the label to its text; layoutSubviews reads this width when the label shows.
        hasRead_->sizeToFit();
        activityView_->addSubview(hasRead_);
    }
    // A type outside 1 to 5 gives no bubble, so later steps test for one.
    if (auto bubble = bubbleViewForMessageModel(model)) {
        setBubbleView(bubble);
        contentView()->addSubview(bubble);
    }
}

std::shared_ptr<IMChatBaseBubbleView> IMChatViewCell::bubbleViewForMessageModel(const MessageModel& model)
{
    switch (model.type) {
    case 1: return std::make_shared<IMChatTextBubbleView>();
    case 2: return std::make_shared<IMChatImageBubbleView>();
    case 3: return std::make_shared<IMChatVideoBubbleView>();
    case 4: return std::make_shared<IMChatLocationBubbleView>();
    case 5: return std::make_shared<IMChatAudioBubbleView>();
    default: return nullptr;
    }
}

double IMChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model)
{
    switch (model.type) {
    case 1: return IMChatTextBubbleView::heightForBubbleWithObject(model);
    case 2: return IMChatImageBubbleView::heightForBubbleWithObject(model);
    case 3: return IMChatVideoBubbleView::heightForBubbleWithObject(model);
    case 4: return IMChatLocationBubbleView::heightForBubbleWithObject(model);
    case 5: return IMChatAudioBubbleView::heightForBubbleWithObject(model);
    default: return 40;
    }
}

double IMChatViewCell::tableViewHeightForRowAtIndexPathWithObject(const MessageModel& model)
{
    // Fractions are dropped before the margins: a bubble of 38.6 with message type 0 gives max(50,
    // 38 + 25) + 8 = 71, in a received group message max(70, 63) + 8 = 78.
    const double bubble = std::trunc(bubbleViewHeightForMessageModel(model));
    const double least = !model.isSender && model.messageType != 0 ? 70 : 50;
    return std::max(least, bubble + 25) + 8;
}

void IMChatViewCell::setMessageModel(std::shared_ptr<MessageModel> model)
{
    // The base sets the name's visibility by message type alone; the lines below then hide it on
    // own messages too, so they must follow.
    IMChatViewBaseCell::setMessageModel(model);
    if (!model)
        return;
    if (model->messageType != 0) {
        nameLabel()->setText(model->nickName);
        nameLabel()->setHidden(model->isSender);
    }
    if (auto bubble = bubbleView()) {
        // Model before size: the bubble fits itself to the model it holds, and layoutSubviews
        // keeps that size and sets only the position.
        bubble->setModel(model);
        bubble->sizeToFit();
    }
    setNeedsLayout();
}

void IMChatViewCell::layoutSubviews()
{
    IMChatViewBaseCell::layoutSubviews();
    const auto& model = messageModel();
    auto bubble = bubbleView();
    if (!model)
        return;
    // Read after the base has moved the avatar, as the own bubble is placed from it.
    const platform::Rect head = headImageView()->frame();
    if (!model->isSender) {
        if (bubble) {
            // Message type 0 lines the bubble up with the avatar's top at 8; other types start at
            // 25 to leave room for the name above.
            const double y = model->messageType == 0 ? head.y() : 25;
            bubble->setFrame(platform::Rect(50, y, bubble->frame().width(), bubble->frame().height()));
        }
        return;
    }
    // Must run before the width is chosen below, which depends on whether the read label is
    // hidden.
    showDelivery();
    if (!bubble || !activityView_)
        return;
    const platform::Rect b = bubble->frame();
    // In a 320-point row the avatar starts at 275, so a 120-point bubble goes to 150 and a
    // 20-point indicator to 125.
    bubble->setFrame(platform::Rect(head.x() - b.width() - 5, head.y(), b.width(), b.height()));
    const platform::Rect placed = bubble->frame();
    const double width = hasRead_->isHidden() ? kIndicatorSide : hasRead_->frame().width();
    activityView_->setFrame(platform::Rect(placed.x() - width - 5, placed.midY() - kIndicatorSide / 2, width, kIndicatorSide));
}

void IMChatViewCell::showDelivery()
{
    if (!activityView_)
        return;
    // Hidden up front, so that just the read branch has to show it again.
    hasRead_->setHidden(true);
    const auto& message = messageModel()->message;
    switch (messageModel()->status()) {
    case 0:
    case 3:
        activityView_->setHidden(false);
        activtiy_->stopAnimating();
        activtiy_->setHidden(true);
        retryButton_->setHidden(false);
        break;
    case 1:
        activityView_->setHidden(false);
        activtiy_->setHidden(false);
        activtiy_->startAnimating();
        retryButton_->setHidden(true);
        break;
    case 2:
        activtiy_->stopAnimating();
        retryButton_->setHidden(true);
        if (message && message->isReadAcked) {
            activityView_->setHidden(false);
            hasRead_->setHidden(false);
        } else {
            // Sent but unread shows nothing, so the whole container goes.
            activityView_->setHidden(true);
        }
        break;
    default: break;
    }
}

void IMChatViewCell::retryButtonPressed()
{
    // The event carries the cell itself, not the model; the cast holds because this object is an
    // IMChatViewCell.
    raiseFromNext(ChatRouterEvents::kResendButtonTap,
                  {{ChatRouterEvents::kResendCellKey, std::static_pointer_cast<IMChatViewCell>(shared_from_this())}});
}
