#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"
#include "chat/ChatViewControllerDelegate.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <string>

// The one-to-one chat screen, built with the chat subsystem; the opener names the partner and
// hands over the title, the partner's head picture, user id and user type, and whether the chat
// offers to book the partner: then its header carries "立即预约", which opens the booking.
class ChatViewController : public QXPlainScreen<QXLogViewController> {
public:
    // conversationType 0: a one-to-one chat.
    // T: a chat screen of another kind (the robots').
    template <class T = ChatViewController>
    static std::shared_ptr<T> initWithChatterConversationType(const std::string& chatter, int conversationType)
    {
        auto chat = std::make_shared<T>();
        ChatViewController& base = *chat;
        base.chatter_ = chatter;
        base.conversationType_ = conversationType;
        return chat;
    }

    // The one-to-one chat with a user: the partner's user id, the header's title, their head
    // picture and user type.
    static std::shared_ptr<ChatViewController> withPartner(const std::string& partner, std::string title, std::string headUrl,
                                                           int type)
    {
        auto chat = initWithChatterConversationType(partner, 0);
        chat->setTitStr(std::move(title));
        chat->setHeadUrl(std::move(headUrl));
        chat->setType(type);
        chat->setUserId(partner);
        return chat;
    }

    static constexpr int kAppointmentTag = 4;

    ChatViewController() : QXPlainScreen("") {}

    void viewDidLoad() override;
    // 1 back, 4 "立即预约" (the booking of the partner).
    void onClick(platform::Button& sender) override;

    const std::string& chatter() const { return chatter_; }
    int conversationType() const { return conversationType_; }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string value) { titStr_ = std::move(value); }
    const std::string& headUrl() const { return headUrl_; }
    void setHeadUrl(std::string value) { headUrl_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    int type() const { return type_; }
    void setType(int value) { type_ = value; }
    // "appointment": the chat offers to book the partner (a coach's appointment terms).
    const std::string& appointment() const { return appointment_; }
    void setAppointment(std::string value) { appointment_ = std::move(value); }

    // Asked for the names and pictures of the messages' senders; optional.
    std::shared_ptr<ChatViewControllerDelegate> delelgate() const { return delelgate_.lock(); }
    void setDelelgate(std::weak_ptr<ChatViewControllerDelegate> delegate) { delelgate_ = std::move(delegate); }
    // The extension every message this screen sends carries; none here.
    virtual platform::Json outgoingMessageExt() const { return platform::Json(); }

private:
    std::weak_ptr<ChatViewControllerDelegate> delelgate_;
    std::string chatter_;
    int conversationType_ = 0;
    std::string titStr_;
    std::string headUrl_;
    std::string userId_;
    int type_ = 0;
    std::string appointment_;
};
