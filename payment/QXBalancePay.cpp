/*
 * Drives a payment as a chain of requests, each reply starting the next step. join orders the
 * item, orderDidArrive keeps the order id and calls qvoQuan, and checkDidArrive opens the pop-up
 * that fits the answer. The pop-up calls back through setSuccess or getPassWord, and the latter
 * pays for the kept order. All requests go through send, which alone handles running_ and the
 * overlay.
 */
#include "payment/QXBalancePay.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "payment/QXPayPasswordView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"

namespace {

std::string userDefault(const std::string& key) { return platform::UserDefaults::standardUserDefaults().stringForKey(key); }

} // namespace

QXBalancePay::QXBalancePay(std::weak_ptr<QXScreen> screen, std::function<void()> login, std::function<void()> reload)
    : screen_(std::move(screen)), login_(std::move(login)), reload_(std::move(reload))
{
}

// The constructor is private because the flow must live in a shared_ptr: send calls
// shared_from_this, which throws without one.
std::shared_ptr<QXBalancePay> QXBalancePay::create(std::weak_ptr<QXScreen> screen, std::function<void()> login,
                                                   std::function<void()> reload)
{
    return std::shared_ptr<QXBalancePay>(new QXBalancePay(std::move(screen), std::move(login), std::move(reload)));
}

void QXBalancePay::join(const Item& item)
{
    if (running_)
        return;
    // The join is not remembered across the login; the user has to tap again afterwards.
    if (userDefault("accessToken").empty()) {
        if (login_)
            login_();
        return;
    }
    // An item with no owner in its details is nobody's own.
    if (!item.ownerId.empty() && item.ownerId == userDefault("userId")) {
        toast(item.ownItemMessage);
        return;
    }
    send("/wapi/pay/generateOrders",
         QXQuery().add("accessToken", userDefault("accessToken")).add("type", item.type).add("id", item.itemId).str(),
         &QXBalancePay::orderDidArrive);
}

void QXBalancePay::qvoQuan()
{
    send("/wapi/pay/IsSetPayPassWord", QXQuery().add("accessToken", userDefault("accessToken")).str(),
         &QXBalancePay::checkDidArrive);
}

// The pop-up's answer in set mode. After a success it opens again in input mode, because the order
// still waits for its payment.
void QXBalancePay::setSuccess(bool success)
{
    if (!success)
        return;
    toast("设置成功");
    showPopUp(true);
}

void QXBalancePay::getPassWord(const std::string& passWord)
{
    // The password goes out in this request and is kept nowhere.
    send("/wapi/apple/app_BalancePay",
         QXQuery().add("accessToken", userDefault("accessToken")).add("orderId", orderId_).add("payPwd", passWord).str(),
         &QXBalancePay::paymentDidArrive);
}

void QXBalancePay::send(const std::string& path, const std::string& query, Reply reply)
{
    running_ = true;
    if (auto screen = screen_.lock())
        platform::ProgressHUD::showHUDAddedTo(screen->view().get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), query);
    // The flow sees its reply through, also for a screen that has gone, to end it cleanly.
    auto self = shared_from_this();
    request->setBlock([self, reply](const std::string& data, float) {
        // The flag and the overlay go before the handler runs, since the handler may send the next
        // request, as orderDidArrive does through qvoQuan. Clearing them afterwards would wipe out
        // the state of that new request.
        self->running_ = false;
        if (auto screen = self->screen_.lock())
            platform::ProgressHUD::hideHUDForView(screen->view().get(), true);
        (self.get()->*reply)(data);
    });
}

void QXBalancePay::orderDidArrive(const std::string& body)
{
    const QXReply reply = QXReply::decode(body);
    if (!reply.ok()) {
        toast(reply.message);
        return;
    }
    // A true orderStatus ends the flow without a password or a payment; the reload brings in the
    // new details.
    if (platform::boolValue(platform::valueForKey(reply.data, "orderStatus"))) {
        toast(reply.message);
        if (reload_)
            reload_();
        return;
    }
    // Kept in a member because getPassWord needs it only later, after the check and the pop-up.
    orderId_ = platform::stringValue(platform::valueForKey(reply.data, "orderId"));
    // No password is asked for on a screen the user has left.
    if (!shownScreen()) {
        toast(reply.message);
        return;
    }
    qvoQuan();
}

void QXBalancePay::checkDidArrive(const std::string& body)
{
    if (!shownScreen())
        return;
    const QXReply reply = QXReply::decode(body);
    if (!reply.ok()) {
        toast(reply.message);
        return;
    }
    // Here the reply's data is itself the yes or no, not an object with fields.
    showPopUp(platform::boolValue(reply.data));
}

void QXBalancePay::showPopUp(bool hasPassWord)
{
    auto popUp = hasPassWord ? QXPayPasswordView::initWithInputPassword() : QXPayPasswordView::initWithSetPassword();
    // The pop-up holds the flow weakly and no request is out while it waits, so the flow's creator
    // has to keep it alive.
    popUp->setDelegate(weak_from_this());
    popUp->show();
}

void QXBalancePay::paymentDidArrive(const std::string& body)
{
    if (!shownScreen())
        return;
    const QXReply reply = QXReply::decode(body);
    if (reply.ok()) {
        QXData::getUserInfo();
        if (reload_)
            reload_();
    }
    toast(reply.message);
}

std::shared_ptr<QXScreen> QXBalancePay::shownScreen() const
{
    auto screen = screen_.lock();
    // Null both for a destroyed screen and for one that is alive but left, so callers need a
    // single test.
    return screen && !screen->isLiKai() ? screen : nullptr;
}

void QXBalancePay::toast(const std::string& text) const
{
    // Takes any screen that still exists, even one the user has left, unlike shownScreen.
    auto screen = screen_.lock();
    platform::Toast::show(text, screen ? screen->view().get() : nullptr);
}
