#include "payment/QXZhiFuViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "payment/QXBay.h"
#include "payment/QXPayMethodRow.h"
#include "payment/QXPayPasswordView.h"
#include "payment/QXRetryCover.h"
#include "payment/QXWalletRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <tuple>

namespace {

constexpr double kPageTop = 64;
constexpr double kRowsTop = 79;
constexpr double kPayBarHeight = 60;

} // namespace

void QXZhiFuViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    QXBay::sharedManager()->setDelegate(std::dynamic_pointer_cast<QXBayDelegate>(shared_from_this()));
    downData();
}

void QXZhiFuViewController::downData()
{
    if (loading_)
        return;
    loading_ = true;
    QXWalletRequest::get(*this, "/wapi/pay/UserMoney", QXWalletRequest::query(),
                         [](QXScreen& screen, const QXReply& reply) { static_cast<QXZhiFuViewController&>(screen).moneyDidArrive(reply); });
}

void QXZhiFuViewController::moneyDidArrive(const QXReply& reply)
{
    loading_ = false;
    if (isLiKai())
        return;
    if (!reply.ok()) {
        showRetryButton();
        platform::Toast::show(reply.message, view().get());
        return;
    }
    if (auto retry = view()->viewWithTag(kRetryTag))
        retry->removeFromSuperview();
    moneyText_ = "可用余额 " + platform::stringValue(reply.data) + " 元";
    // Built anew from this balance.
    if (page_)
        page_->removeFromSuperview();
    const platform::Rect screen = platform::Screen::main().bounds();
    page_ = std::make_shared<platform::View>(platform::Rect(0, 0, screen.width(), screen.height()));
    page_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(page_);
    tieRows();
    tiePayBar();
}

void QXZhiFuViewController::showRetryButton()
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    QXRetryCover::show(*view(), kRetryTag, kPageTop, "数据没有加载出来？点击屏幕加载！", [weakSelf] {
        if (auto self = std::dynamic_pointer_cast<QXZhiFuViewController>(weakSelf.lock()))
            self->downData();
    });
}

void QXZhiFuViewController::tieRows()
{
    const double W = QXMakeView::screenWidth();
    const double H = QXPayMethodRow::kHeight;
    const std::tuple<const char*, const char*> methods[] = {{"zhifubao", "支付宝客户端"}, {"weixin", "微信支付"}, {"yue", "余额支付"}};
    auto panel = QXMakeView::card(platform::Rect(0, kRowsTop, W, 3 * H));
    for (int i = 0; i < 3; ++i) {
        const auto& [icon, title] = methods[i];
        auto row = QXPayMethodRow::make(platform::Rect(0, i * H, W, H), icon, title, "777777", "", kFirstCheckTag + i, kFirstRowTag + i,
                                        this, onClickAction());
        if (i == Balance) {
            auto balance = QXMakeView::textLabel(platform::Rect(W - 200, 15, 155, 20), 12, QXData::readStr("777777"), moneyText_,
                                                 platform::TextAlignment::Right);
            // Under the row's button, which takes the tap.
            row->insertSubviewAtIndex(balance, 0);
        }
        panel->addSubview(row);
        if (i > 0) {
            auto line = std::make_shared<platform::View>(platform::Rect(15, i * H - 0.25, W - 15, 0.5));
            line->setBackgroundColor(QXData::readStr("DDDDDD"));
            panel->addSubview(line);
        }
    }
    page_->addSubview(panel);
    QXPayMethodRow::highlight(*page_, {kFirstCheckTag, kFirstCheckTag + 1, kFirstCheckTag + 2}, kFirstCheckTag + Balance);
    zfType_ = Balance;
}

void QXZhiFuViewController::tiePayBar()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    auto bar = std::make_shared<platform::View>(platform::Rect(0, screen.height() - kPayBarHeight, W, kPayBarHeight));
    bar->setBackgroundColor(platform::Color::rgb255(234, 234, 234));
    auto line = std::make_shared<platform::View>(platform::Rect(0, 0, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    bar->addSubview(line);
    bar->addSubview(QXMakeView::textLabel(platform::Rect(15, 20, 40, 20), 14, QXData::readStr("3B3B3B"), "支付:"));
    bar->addSubview(QXMakeView::textLabel(platform::Rect(55, 18, W - 185, 24), 18, QXData::readStr("E65E2E"), "￥" + amount_));

    auto pay = std::make_shared<platform::Button>(platform::Rect(W - 120, 10, 105, 40));
    pay->setTag(kPayTag);
    pay->setTitle("立即支付");
    pay->titleLabel()->setFont(platform::Font::systemFont(16));
    pay->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    pay->setBackgroundImage(QXData::colorImage(QXData::readStr("24C3BE")), platform::ControlStateNormal);
    pay->setBackgroundImage(QXData::colorImage(QXData::readStr("198985")), platform::ControlStateHighlighted);
    pay->layer().cornerRadius = 4;
    pay->setClipsToBounds(true);
    pay->addTarget(this, onClickAction(), platform::TouchUpInside);
    bar->addSubview(pay);
    page_->addSubview(bar);
}

void QXZhiFuViewController::onClick(platform::Button& sender)
{
    const int tag = sender.tag();
    if (tag >= kFirstRowTag && tag <= kFirstRowTag + Balance) {
        QXPayMethodRow::highlight(*page_, {kFirstCheckTag, kFirstCheckTag + 1, kFirstCheckTag + 2}, tag - kFirstRowTag + kFirstCheckTag);
        zfType_ = tag - kFirstRowTag;
        return;
    }
    switch (tag) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kPayTag: pay(); break;
    default: break;
    }
}

void QXZhiFuViewController::pay()
{
    if (paying_)
        return;
    switch (zfType_) {
    case Alipay:
        QXBay::sharedManager()->sendTreasure({{"tradeNO", orderId_},
                                              {"productName", titStr_},
                                              {"productDescription", content_},
                                              {"amount", amount_},
                                              {"alipay_notify_url", alipay_notify_url_}});
        break;
    case WeChatPay:
        paying_ = true;
        QXWalletRequest::get(*this, "/wapi/pay/WeixinPrePay", QXWalletRequest::query().add("orderId", orderId_),
                             [](QXScreen& screen, const QXReply& reply) { static_cast<QXZhiFuViewController&>(screen).prepayDidArrive(reply); });
        break;
    default:
        paying_ = true;
        QXWalletRequest::get(*this, "/wapi/pay/IsSetPayPassWord", QXWalletRequest::query(),
                             [](QXScreen& screen, const QXReply& reply) { static_cast<QXZhiFuViewController&>(screen).checkDidArrive(reply); });
        break;
    }
}

void QXZhiFuViewController::prepayDidArrive(const QXReply& reply)
{
    paying_ = false;
    if (isLiKai())
        return;
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    QXBay::sharedManager()->sendPay(reply.data);
}

void QXZhiFuViewController::checkDidArrive(const QXReply& reply)
{
    paying_ = false;
    if (isLiKai())
        return;
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    showPopUp(platform::boolValue(reply.data));
}

void QXZhiFuViewController::showPopUp(bool hasPassWord)
{
    auto popUp = hasPassWord ? QXPayPasswordView::initWithInputPassword() : QXPayPasswordView::initWithSetPassword();
    popUp->setDelegate(std::dynamic_pointer_cast<QXPayPasswordViewDelegate>(shared_from_this()));
    popUp->show();
}

void QXZhiFuViewController::setSuccess(bool success)
{
    if (!success)
        return;
    platform::Toast::show("设置成功", view().get());
    showPopUp(true);
}

void QXZhiFuViewController::getPassWord(const std::string& passWord)
{
    if (paying_)
        return;
    paying_ = true;
    // The password goes out in this request and is kept nowhere.
    QXWalletRequest::get(*this, "/wapi/pay/balancePay", QXWalletRequest::query().add("orderId", orderId_).add("payPwd", passWord),
                         [](QXScreen& screen, const QXReply& reply) { static_cast<QXZhiFuViewController&>(screen).paymentDidArrive(reply); });
}

void QXZhiFuViewController::paymentDidArrive(const QXReply& reply)
{
    paying_ = false;
    if (isLiKai())
        return;
    if (reply.ok())
        paySuccess();
    else
        platform::Toast::show(reply.message, view().get());
}

void QXZhiFuViewController::paySuccess()
{
    if (auto listener = delegate_.lock())
        listener->Paysuccessful();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    toastOnWindow("支付成功!");
}

void QXZhiFuViewController::payFailure() { platform::Toast::show("支付失败!", isViewLoaded() ? view().get() : nullptr); }
