/*
 * Collects a name, a phone number and a time, and posts them as a booking. The time comes from a
 * QXChooseTimeViewController pushed on top, which calls getDayAndWeekAndTime before it pops. The
 * text fields are the only store of the three values, and submit reads them back by tag. sending_
 * spans the stretch from the request to its reply, and an accepted booking ends in bookingDidEnd.
 */
#include "course/offline/QXAppointmentToViewController.h"

#include "common/QXData.h"
#include "common/QXFormChecks.h"
#include "common/QXFormParts.h"
#include "common/QXMakeView.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "social/QXPersonalHomePageViewController.h"

#include <algorithm>

namespace {

using platform::Rect;

} // namespace

void QXAppointmentToViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("私人预约");
    addNavRightButton("提交", kSubmitTag);
    tieUI();
    addTapGestureRecognizer();
}

void QXAppointmentToViewController::tieUI()
{
    const Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    // The view starts 64 below the top and its height gives up the same 64, so it ends at the
    // bottom edge of the screen.
    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 64, W, screen.height() - 64));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView_);

    const char* names[] = {"称呼:", "电话:", "时间:"};
    const char* placeholders[] = {"请输入称呼", "请输入电话", "请选择时间"};
    for (int i = 0; i < 3; ++i) {
        const double y = 25 + 50.0 * i;
        auto name = QXMakeView::label(Rect(10, y, 50, 40), 16, QXData::readStr("444444"));
        name->setText(names[i]);
        scrollView_->addSubview(name);
        const Rect boxFrame(60, y, W - 70, 40);
        const Rect fieldFrame(10, 0, W - 90, 40);
        // Tags count up from kNameTag in row order, so i = 2 gives 102, which is kTimeTag.
        // Reordering the rows or changing the tag constants would turn the wrong row into the
        // picker.
        if (kNameTag + i != kTimeTag) {
            QXFormParts::boxedField(*scrollView_, boxFrame, fieldFrame, 16, "555555", placeholders[i])->setTag(kNameTag + i);
            continue;
        }
        // The time is never typed: the field opens the schedule editor instead.
        auto box = QXMakeView::box(boxFrame);
        scrollView_->addSubview(box);
        // The closure ends up in a view this screen owns, so it holds the screen weakly to avoid a
        // cycle.
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        auto time = QXPickerField::create(fieldFrame, [weakSelf] {
            if (auto self = std::static_pointer_cast<QXAppointmentToViewController>(weakSelf.lock()))
                self->chooseTime();
        });
        time->setTag(kTimeTag);
        time->setFont(platform::Font::systemFont(16));
        time->setTextColor(QXData::readStr("555555"));
        time->setTextAlignment(platform::TextAlignment::Center);
        time->setPlaceholder(placeholders[i]);
        box->addSubview(time);
        // Placed in the coordinates of the box: 15 wide at W - 95 leaves 10 to the right edge of a
        // box W - 70 wide, and 12.5 centres it in the height of 40.
        box->addSubview(QXMakeView::image(Rect(W - 95, 12.5, 15, 15), "next_profile_off"));
    }
}

platform::TextField* QXAppointmentToViewController::field(int tag) const
{
    // Null before tieUI has made the scroll view, for an unknown tag, or when the tag belongs to
    // something other than a text field. The pointer is borrowed from the view tree and must not
    // be kept.
    return scrollView_ ? dynamic_cast<platform::TextField*>(scrollView_->viewWithTag(tag).get()) : nullptr;
}

void QXAppointmentToViewController::chooseTime()
{
    auto editor = std::make_shared<QXChooseTimeViewController>();
    editor->setDelegate(std::dynamic_pointer_cast<QXAppointmentToViewController>(shared_from_this()));
    // Both flags have to be set before the push, because the editor chooses its rows from them
    // when its view loads: one date with a time range, in the wording for an appointment.
    editor->setIsHd(true);
    editor->setIsSr(true);
    if (navigationController())
        navigationController()->pushViewController(editor, true);
}

void QXAppointmentToViewController::getDayAndWeekAndTime(const std::string& day, const std::string&, const std::string& time)
{
    // submit sends this text unchanged, so the format written here is also the one the server
    // receives. The week is left out.
    if (auto input = field(kTimeTag))
        input->setText(day + "  " + time);
}

void QXAppointmentToViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kSubmitTag: submit(); break;
    default: break;
    }
}

void QXAppointmentToViewController::submit()
{
    dotap();
    // A further tap while a request is under way sends nothing, which keeps one booking from being
    // posted twice.
    if (sending_)
        return;
    const std::string name = field(kNameTag)->text();
    const std::string phone = field(kPhoneTag)->text();
    const std::string time = field(kTimeTag)->text();
    const std::string failure = QXFormChecks::firstFailure({
        {!name.empty(), "请输入称呼！"},
        {!phone.empty(), "请输入电话！"},
        {!time.empty(), "请选择时间！"},
    });
    if (!failure.empty()) {
        platform::Toast::show(failure, view().get());
        return;
    }
    // Set only after the checks have passed, so a form turned down by them can be submitted again
    // at once.
    sending_ = true;
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("userName", name)
                                  .add("phone", phone)
                                  .add("time", time)
                                  .add("userId", userId_)
                                  .str();
    // The reply may come after the user has left; the weak pointer keeps the request from holding
    // the screen alive until then.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/private/addAppointment"), query)
        ->setBlock([weakSelf](const std::string& data, float) {
            // The message shows even when the user has left; only a screen still on top moves on.
            const QXReply reply = QXReply::decode(data);
            platform::Toast::show(reply.message);
            auto self = std::static_pointer_cast<QXAppointmentToViewController>(weakSelf.lock());
            if (!self)
                return;
            // Cleared before the result is looked at, so that after a refusal the user can correct
            // the form and submit again.
            self->sending_ = false;
            if (reply.ok())
                self->bookingDidEnd();
        });
}

// Back to the coach's home page below the chat; when that page has left the stack, back to the chat.
void QXAppointmentToViewController::bookingDidEnd()
{
    auto navigation = navigationController();
    // If the user has gone back or opened another screen in the meantime, a pop here would take
    // away the wrong one.
    if (!navigation || navigation->topViewController().get() != this)
        return;
    const auto& stack = navigation->viewControllers();
    auto home = QXPersonalHomePageViewController::share();
    // A page returned by share() need not be in this stack, so it is looked up before it is used
    // as the target of the pop.
    if (home && std::find(stack.begin(), stack.end(), home) != stack.end())
        navigation->popToViewControllerAnimated(home, true);
    else
        navigation->popViewControllerAnimated(true);
}
