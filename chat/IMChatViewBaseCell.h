#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class IMChatBaseBubbleView;
class MessageModel;

// A message row: the sender's 40-point avatar at the sender's side (right for the user's own
// messages, left for received ones) and, in group chats, the sender's name. A tap on the avatar
// raises its event up the chain. Made by initWithMessageModelReuseIdentifier, for one side and one
// kind of message, which its reuse identifier names.
class IMChatViewBaseCell : public platform::TableViewCell {
public:
    static constexpr double kHeadSide = 40;
    static constexpr double kHeadTop = 8;

    IMChatViewBaseCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Builds the views for the model's side and kind.
    virtual void setupSubviewsForMessageModel(const MessageModel& model);
    const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
    // The avatar: the user's own head picture ("headUrl" of the login) on an own message, the
    // model's on a received one.
    virtual void setMessageModel(std::shared_ptr<MessageModel> model);

    // "MessageCell", then "Sender" or "Receiver", then the body's kind.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);
    static double tableViewHeightForRowAtIndexPathWithObject(const MessageModel&) { return 48; }

    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<IMChatBaseBubbleView>& bubbleView() const { return bubbleView_; }

    std::string typeName() const override { return "IMChatViewBaseCell"; }

protected:
    void setBubbleView(std::shared_ptr<IMChatBaseBubbleView> bubble) { bubbleView_ = std::move(bubble); }
    // Raises the event from the cell's next responder on.
    void raiseFromNext(const char* name, const platform::RouterUserInfo& userInfo);

private:
    void headImagePressed();

    std::shared_ptr<MessageModel> messageModel_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<IMChatBaseBubbleView> bubbleView_;
};
