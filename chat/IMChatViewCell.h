#pragma once

#include "chat/IMChatViewBaseCell.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"

#include <memory>

// The chat screen's message row: the avatar, the message's bubble beside it, and by an own
// message's bubble its delivery: a spinner while it goes, a resend button while it is pending or
// has failed (a tap raises the resend event with the cell), "已读" once the receiver read it.
// A row is the bubble's height and 25 points, at least 50 (70 for a received group message), and
// 8 more.
class IMChatViewCell : public IMChatViewBaseCell {
public:
    IMChatViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A cell for the model's side and kind, with its views built.
    static std::shared_ptr<IMChatViewCell> initWithMessageModelReuseIdentifier(const MessageModel& model,
                                                                               const std::string& reuseIdentifier);

    void setupSubviewsForMessageModel(const MessageModel& model) override;
    void setMessageModel(std::shared_ptr<MessageModel> model) override;
    bool canBecomeFirstResponder() const override { return true; }

    // The bubble class of the body's kind; none for a kind outside 1 to 5.
    static std::shared_ptr<IMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);
    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    static double tableViewHeightForRowAtIndexPathWithObject(const MessageModel& model);

    void layoutSubviews() override;

    const std::shared_ptr<platform::View>& activityView() const { return activityView_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activtiy() const { return activtiy_; }
    const std::shared_ptr<platform::Button>& retryButton() const { return retryButton_; }
    const std::shared_ptr<platform::Label>& hasRead() const { return hasRead_; }

    std::string typeName() const override { return "IMChatViewCell"; }

private:
    void retryButtonPressed();
    void showDelivery();

    std::shared_ptr<platform::View> activityView_;
    std::shared_ptr<platform::ActivityIndicatorView> activtiy_;
    std::shared_ptr<platform::Button> retryButton_;
    std::shared_ptr<platform::Label> hasRead_;
};
