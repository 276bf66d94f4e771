/*
 * Holds what chat rows share: the avatar with its tap, the name label, and the bubble pointer a
 * subclass fills. The constructor builds the views, setupSubviewsForMessageModel puts the avatar
 * on the model's side, setMessageModel fills in the data, and layoutSubviews places avatar and
 * name again from the bounds. Events go out through raiseFromNext, so they start at the cell's
 * next responder.
 */
#include "chat/IMChatViewBaseCell.h"

#include "chat/ChatRouterEvents.h"
#include "chat/IMChatBaseBubbleView.h"
#include "chat/MessageModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/TapGestureRecognizer.h"

IMChatViewBaseCell::IMChatViewBaseCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    headImageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, kHeadTop, kHeadSide, kHeadSide));
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->setMultipleTouchEnabled(true);
    headImageView_->setBackgroundColor(platform::Color::clear());
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The recogniser lives and dies with the avatar, which dies with this cell.
    tap->addTarget(this, [this](platform::GestureRecognizer&) { headImagePressed(); });
    headImageView_->addGestureRecognizer(tap);
    contentView()->addSubview(headImageView_);

    nameLabel_ = std::make_shared<platform::Label>();
    nameLabel_->setBackgroundColor(platform::Color::clear());
    nameLabel_->setTextColor(platform::Color::grayColor());
    nameLabel_->setTextAlignment(platform::TextAlignment::Left);
    nameLabel_->setFont(platform::Font::systemFont(12));
    contentView()->addSubview(nameLabel_);
}

void IMChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel& model)
{
    const double width = frame().width();
    headImageView_->setFrame(platform::Rect(model.isSender ? width - kHeadSide - 5 : 5, kHeadTop, kHeadSide, kHeadSide));
}

void IMChatViewBaseCell::setMessageModel(std::shared_ptr<MessageModel> model)
{
    messageModel_ = std::move(model);
    // A null model is stored too, and avatar and name keep what they showed.
    if (!messageModel_)
        return;
    // Message type 0 hides the name; other types show it, and a subclass may narrow that.
    nameLabel_->setHidden(messageModel_->messageType == 0);
    const std::string url = messageModel_->isSender ? platform::UserDefaults::standardUserDefaults().stringForKey("headUrl")
                                                    : messageModel_->headImageURL;
    platform::ImageCache::setImageWithURL(*headImageView_, url, platform::Image::named("qx_head"));
}

std::string IMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model)
{
    // Indexed by body type, so the range check must come first: type 2 from the user gives
    // MessageCellSenderImage, type 9 just MessageCellSender.
    static const char* const kinds[] = {"", "Text", "Image", "Video", "Location", "Audio"};
    const std::string kind = model.type >= 1 && model.type <= 5 ? kinds[model.type] : "";
    return std::string("MessageCell") + (model.isSender ? "Sender" : "Receiver") + kind;
}

void IMChatViewBaseCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    // Without a model the row is laid out as a received one, avatar at the left.
    const bool own = messageModel_ && messageModel_->isSender;
    platform::Rect head = headImageView_->frame();
    headImageView_->setFrame(platform::Rect(own ? width - head.width() - 5 : 5, head.y(), head.width(), head.height()));
    // Fitting is only for the height; the width is then fixed at 180, starting at 40 + 15 = 55.
    nameLabel_->sizeToFit();
    nameLabel_->setFrame(platform::Rect(head.width() + 15, head.y(), 180, nameLabel_->frame().height()));
}

void IMChatViewBaseCell::raiseFromNext(const char* name, const platform::RouterUserInfo& userInfo)
{
    // Holds the cell until the event returns, since a handler may drop the row from its table. It
    // needs a cell owned by a shared_ptr.
    auto keep = shared_from_this();
    if (auto* next = nextResponder())
        next->routerEventWithNameUserInfo(name, userInfo);
}

void IMChatViewBaseCell::headImagePressed()
{
    raiseFromNext(ChatRouterEvents::kHeadImageTap, {{ChatRouterEvents::kMessageKey, messageModel_}});
}
