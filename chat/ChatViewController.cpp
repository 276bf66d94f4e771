#include "chat/ChatViewController.h"

#include "course/offline/QXAppointmentToViewController.h"
#include "platform/ui/NavigationController.h"

void ChatViewController::viewDidLoad()
{
    QXPlainScreen::viewDidLoad();
    setTitle(titStr_);
    if (appointment_ == "appointment")
        addNavRightButton("立即预约", kAppointmentTag, 80);
}

void ChatViewController::onClick(platform::Button& sender)
{
    if (sender.tag() != kAppointmentTag) {
        QXPlainScreen::onClick(sender);
        return;
    }
    auto booking = std::make_shared<QXAppointmentToViewController>();
    booking->setUserId(userId_);
    if (navigationController())
        navigationController()->pushViewController(booking, true);
}
