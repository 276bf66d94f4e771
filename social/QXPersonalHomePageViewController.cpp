#include "social/QXPersonalHomePageViewController.h"

#include "chat/ChatViewController.h"
#include "common/QXSheetParts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::weak_ptr<QXPersonalHomePageViewController>& lastLoaded()
{
    static std::weak_ptr<QXPersonalHomePageViewController> page;
    return page;
}

} // namespace

std::shared_ptr<QXPersonalHomePageViewController> QXPersonalHomePageViewController::share() { return lastLoaded().lock(); }

void QXPersonalHomePageViewController::viewDidLoad()
{
    QXPlainScreen::viewDidLoad();
    lastLoaded() = std::static_pointer_cast<QXPersonalHomePageViewController>(shared_from_this());
    if (type_ == 1)
        addAppointmentButton();
}

void QXPersonalHomePageViewController::addAppointmentButton()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto book = QXSheetParts::wideButton(platform::Rect(20, screen.height() - 62.5, screen.width() - 40, 45), "立即预约", [weakSelf] {
        if (auto self = std::static_pointer_cast<QXPersonalHomePageViewController>(weakSelf.lock()))
            self->openAppointmentChat();
    });
    book->setTag(kAppointmentTag);
    view()->addSubview(book);
}

// The chat with the coach, ready to book: its own "立即预约" opens the booking.
void QXPersonalHomePageViewController::openAppointmentChat()
{
    auto chat = ChatViewController::initWithChatterConversationType(userId_, 0);
    chat->setType(type_);
    chat->setUserId(userId_);
    chat->setAppointment("appointment");
    if (navigationController())
        navigationController()->pushViewController(chat, true);
}
