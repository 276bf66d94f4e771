#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <memory>
#include <string>

// The home page of a user, coach or venue, built with the shows' screens. type (a user type)
// picks its layout; userId is whose page it is. A coach's page offers "立即预约", which opens the
// chat with the coach ready to book.
class QXPersonalHomePageViewController : public QXPlainScreen<QXLogViewController> {
public:
    static constexpr int kAppointmentTag = 4;

    QXPersonalHomePageViewController() : QXPlainScreen("主页") {}

    // The home page whose view loaded last, while it lives: where a booking made from the chat
    // returns to.
    static std::shared_ptr<QXPersonalHomePageViewController> share();

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& userId() const { return userId_; }
    void setUserId(const std::string& userId) { userId_ = userId; }

    void viewDidLoad() override;

private:
    void addAppointmentButton();
    void openAppointmentChat();

    int type_ = 0;
    std::string userId_;
};
