/*
 * Shows the coupon balance and the pay-password state, and routes taps to the pages behind them.
 * Requests share load(), which sends a GET and passes the decoded reply to the member function it
 * was given. passwordSetate_ connects the parts: stateDidArrive writes it, and payPasswordRow
 * reads it to choose between the first-password pop-up and the menu, asking the server again while
 * it is Unknown. The pop-up answers through setSuccess, which has that state loaded anew.
 */
#include "payment/QXMyWalletViewController.h"

#include "app/QXLastLoaded.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "payment/QXAppTopUpViewController.h"
#include "payment/QXArrowRow.h"
#include "payment/QXMeBillsViewController.h"
#include "payment/QXMeDraWalViewController.h"
#include "payment/QXMeRealNameViewController.h"
#include "payment/QXPayPasswordView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <tuple>

namespace {

constexpr double kCardTop = 74;
constexpr double kCardHeight = 76;
// Each position follows from the one above: the bills row starts at 74 + 76 + 10 = 160, and the
// pay-password row one row height and 10 points later.
constexpr double kBillsTop = kCardTop + kCardHeight + 10;
constexpr double kPayPasswordTop = kBillsTop + QXArrowRow::kHeight + 10;

} // namespace

std::shared_ptr<QXMyWalletViewController> QXMyWalletViewController::share() { return QXLastLoaded<QXMyWalletViewController>::get(); }

void QXMyWalletViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("我的钱包");
    QXLastLoaded<QXMyWalletViewController>::set(std::static_pointer_cast<QXMyWalletViewController>(shared_from_this()));
    // Unknown makes a tap that comes before the first reply ask the server instead of assuming an
    // answer.
    passwordSetate_ = Unknown;
    money_ = 0;
    tieCard();
    tieRows();
}

void QXMyWalletViewController::tieCard()
{
    const double W = platform::Screen::main().bounds().width();
    auto card = std::make_shared<platform::View>(platform::Rect(0, kCardTop, W, kCardHeight));
    card->setBackgroundColor(platform::Color::whiteColor());
    view()->addSubview(card);

    auto caption = QXMakeView::label(platform::Rect(15, 12, 200, 20), 14, QXData::readStr("444444"));
    caption->setText("我的Vellin券余额");
    card->addSubview(caption);

    moneyLabel_ = QXMakeView::label(platform::Rect(15, 38, 200, 26), 20, platform::Color::redColor());
    // Stays until balanceDidArrive replaces it; a refused request leaves the text as it was.
    moneyLabel_->setText("0");
    card->addSubview(moneyLabel_);

    auto topUp = std::make_shared<platform::Button>(platform::Rect(W - 105, 23, 90, 30));
    topUp->setTag(kTopUpTag);
    topUp->setTitle("充值Vellin券");
    topUp->titleLabel()->setFont(platform::Font::systemFont(12.5));
    topUp->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    topUp->setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
    topUp->layer().cornerRadius = 2.5;
    topUp->layer().borderWidth = 1;
    topUp->layer().borderColor = QXData::readStr("24C3BE");
    topUp->addTarget(this, onClickAction(), platform::TouchUpInside);
    card->addSubview(topUp);
}

void QXMyWalletViewController::tieRows()
{
    const double W = platform::Screen::main().bounds().width();
    // The two rows differ in position, title and tag; only the pay-password row goes on past the
    // continue to get a state label.
    for (const auto& [top, title, tag] : {std::tuple{kBillsTop, "账单流水", kBillsTag}, std::tuple{kPayPasswordTop, "支付密码", kPayPasswordTag}}) {
        auto row = QXArrowRow::make(platform::Rect(0, top, W, QXArrowRow::kHeight), title, tag, onClickAction());
        row->addSubview(QXArrowRow::line(platform::Rect(0, 0, W, 0.5)));
        row->addSubview(QXArrowRow::line(platform::Rect(0, QXArrowRow::kHeight - 0.5, W, 0.5)));
        view()->addSubview(row);
        if (tag != kPayPasswordTag)
            continue;
        auto state = QXMakeView::label(platform::Rect(W - 135, 12, 100, 20), 14, QXData::readStr("999999"),
                                       platform::TextAlignment::Right);
        // No member holds this label, so stateDidArrive finds it again through the tag.
        state->setTag(kStateLabelTag);
        // Just a starting text: passwordSetate_ is still Unknown at this point, and taps go by
        // that value, not by the label.
        state->setText("未设置");
        // Under the row's button, which takes the tap.
        row->insertSubviewAtIndex(state, 0);
    }
}

// Loads here and not in viewDidLoad, so that coming back from a page pushed on top fetches values
// that may have changed there.
void QXMyWalletViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    downData();
}

// The replies may come in any order, and a refusal of one leaves the values of the other two
// alone.
void QXMyWalletViewController::downData()
{
    load("/wapi/pay/UserMoney", &QXMyWalletViewController::moneyDidArrive);
    load("/wapi/apple/app_Balance", &QXMyWalletViewController::balanceDidArrive);
    load("/wapi/pay/IsSetPayPassWord", &QXMyWalletViewController::stateDidArrive);
}

void QXMyWalletViewController::load(const std::string& path, Reply reply)
{
    const std::string query = QXQuery().add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")).str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), query);
    // The block holds the page weakly, so a pending request does not keep it alive; once the page
    // is gone the reply is dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf, reply](const std::string& data, float) {
        auto self = std::dynamic_pointer_cast<QXMyWalletViewController>(weakSelf.lock());
        if (!self)
            return;
        // Has to come before the isLiKai() check. Otherwise a reply dropped there would leave
        // checkingRow_ set, and with the state still Unknown the row would ignore later taps.
        if (reply == &QXMyWalletViewController::rowStateDidArrive)
            self->checkingRow_ = false;
        if (self->isLiKai())
            return;
        (self.get()->*reply)(QXReply::decode(data));
    });
}

void QXMyWalletViewController::moneyDidArrive(const QXReply& reply)
{
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    // The data of this reply is the amount itself, whereas balanceDidArrive takes its amount from
    // the "coin" field.
    money_ = QXMoney::fromJson(reply.data).cents();
}

void QXMyWalletViewController::balanceDidArrive(const QXReply& reply)
{
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    moneyLabel_->setText(QXMoney::fromJson(platform::valueForKey(reply.data, "coin")).format("￥%.2f"));
}

// Changes the label and passwordSetate_ together, from one reply. A refusal shows its message and
// leaves both, so a state already known survives a failed refresh.
void QXMyWalletViewController::stateDidArrive(const QXReply& reply)
{
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    const bool set = platform::boolValue(reply.data);
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kStateLabelTag)))
        label->setText(set ? "已设置" : "未设置");
    passwordSetate_ = set ? Set : NotSet;
}

// Lets stateDidArrive bring the label and the state up to date before acting on them. The second
// ok() check is needed because stateDidArrive returns here after a refusal too; without it a state
// still Unknown would take the else branch and open the pop-up for a first password.
void QXMyWalletViewController::rowStateDidArrive(const QXReply& reply)
{
    stateDidArrive(reply);
    if (!reply.ok())
        return;
    if (passwordSetate_ == Set)
        pushMenu();
    else
        showSetPopUp();
}

void QXMyWalletViewController::onClick(platform::Button& sender)
{
    auto navigation = navigationController();
    switch (sender.tag()) {
    case 1:
        if (navigation)
            navigation->popViewControllerAnimated(true);
        break;
    case kTopUpTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXAppTopUpViewController>(), true);
        break;
    case kBillsTag:
        if (navigation)
            navigation->pushViewController(std::make_shared<QXMeBillsViewController>(), true);
        break;
    case kWithdrawTag: withdraw(); break;
    case kPayPasswordTag: payPasswordRow(); break;
    default: break;
    }
}

void QXMyWalletViewController::withdraw()
{
    // Compares cents, so 99 is refused and 100 passes. money_ is 0 until moneyDidArrive has stored
    // a value, so an earlier call is refused as well.
    if (money_ < 100) {
        platform::Toast::show("您的余额不足一元，无法体现！", view().get());
        return;
    }
    auto step = std::make_shared<QXMeDraWalViewController>();
    // Handed over before the push, so that the step has the amount by the time its view loads.
    step->setMo(money_);
    if (auto navigation = navigationController())
        navigation->pushViewController(step, true);
}

// Acts at once on a known state. While it is Unknown, the tap sends its own request and
// rowStateDidArrive finishes the job; checkingRow_ stops repeated taps from sending more requests,
// each of which would open the menu or the pop-up again.
void QXMyWalletViewController::payPasswordRow()
{
    switch (passwordSetate_) {
    case NotSet: showSetPopUp(); break;
    case Set: pushMenu(); break;
    default:
        if (checkingRow_)
            return;
        checkingRow_ = true;
        load("/wapi/pay/IsSetPayPassWord", &QXMyWalletViewController::rowStateDidArrive);
        break;
    }
}

void QXMyWalletViewController::showSetPopUp()
{
    auto popUp = QXPayPasswordView::initWithSetPassword();
    popUp->setDelegate(std::dynamic_pointer_cast<QXPayPasswordViewDelegate>(shared_from_this()));
    popUp->show();
}

void QXMyWalletViewController::pushMenu()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<QXMeRealNameViewController>(), true);
}

// Asks the server instead of writing Set here, so stateDidArrive remains the one place that
// changes label and state; until it runs, both keep their old value. The reply does not go to
// rowStateDidArrive, which would open the menu unasked.
void QXMyWalletViewController::setSuccess(bool success)
{
    if (!success)
        return;
    platform::Toast::show("设置成功", view().get());
    load("/wapi/pay/IsSetPayPassWord", &QXMyWalletViewController::stateDidArrive);
}
