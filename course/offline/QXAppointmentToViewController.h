#pragma once

#include "app/QXLogViewController.h"
#include "course/offline/QXChooseTimeViewControllerDelegate.h"

#include <memory>
#include <string>

namespace platform {
class ScrollView;
class TextField;
} // namespace platform

// "私人预约": a user books a coach (userId) from the chat: the name to be called by, a phone
// number and a date with a start and end time from the schedule editor. "提交" sends the three
// as typed; after the server accepts, the user is back on the coach's home page, or on the chat
// when that page is no longer below it.
class QXAppointmentToViewController : public QXLogViewController, public QXChooseTimeViewControllerDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kNameTag = 100;
    static constexpr int kPhoneTag = 101;
    static constexpr int kTimeTag = 102;

    const std::string& userId() const { return userId_; }
    void setUserId(std::string userId) { userId_ = std::move(userId); }

    void viewDidLoad() override;
    // 1 back, 4 submit.
    void onClick(platform::Button& sender) override;

    // The time field shows the day, two spaces, then the time range.
    void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) override;

    platform::TextField* field(int tag) const;
    bool isSending() const { return sending_; }

private:
    void tieUI();
    void chooseTime();
    void submit();
    void bookingDidEnd();

    std::string userId_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    bool sending_ = false;
};
