/*
 * Collects an amount and a payment method, has the server create an order, and hands that order to
 * the shared QXBay for payment. viewDidLoad builds the page; a tap on the pay button runs pay(),
 * whose reply goes to orderDidArrive, and WeChat Pay needs a second request that ends in
 * prepayDidArrive. paying_ spans that chain and keeps a second order from starting meanwhile,
 * while isZfb_ picks the branch. QXBay reports the outcome through paySuccess or payFailure.
 */
#include "payment/QXMeTopUpViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "payment/QXBay.h"
#include "payment/QXPayMethodRow.h"
#include "payment/QXWalletRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kHintTop = 74;
constexpr double kAmountRowTop = 100;
constexpr double kAmountRowHeight = 50;
// The vertical positions build on each other: the caption sits at 100 + 50 + 12 = 162 and the
// method panel at 162 + 26 = 188, so moving the amount row moves everything below it.
constexpr double kMethodsCaptionTop = kAmountRowTop + kAmountRowHeight + 12;
constexpr double kMethodsTop = kMethodsCaptionTop + 26;
// Both limits are themselves accepted, since pay() refuses only what is below the one or above the
// other.
const QXMoney kLeastTopUp = QXMoney::fromText("1");
const QXMoney kMostTopUp = QXMoney::fromText("10000");

} // namespace

void QXMeTopUpViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("充值");
    // QXBay is shared, so from here on its payment results come to this screen's paySuccess and
    // payFailure.
    QXBay::sharedManager()->setDelegate(std::dynamic_pointer_cast<QXBayDelegate>(shared_from_this()));
    tieAmount();
    tieMethods();
    tiePayButton();
    addTapGestureRecognizer();
}

void QXMeTopUpViewController::tieAmount()
{
    const double W = QXMakeView::screenWidth();
    view()->addSubview(QXMakeView::textLabel(platform::Rect(15, kHintTop, W - 30, 16), 12, QXData::readStr("777777"),
                                             "温馨提示：充值金额在1元到1万元之间"));
    auto row = QXMakeView::card(platform::Rect(0, kAmountRowTop, W, kAmountRowHeight));
    row->addSubview(QXMakeView::textLabel(platform::Rect(15, 15, 70, 20), 14, QXData::readStr("3B3B3B"), "充值金额"));
    // Kept in a member because pay() reads the text at the moment of the tap. The field starts at
    // 90, right of the caption, and ends 15 points before the edge, as 90 + W - 105 = W - 15.
    numField_ = std::make_shared<platform::TextField>(platform::Rect(90, 10, W - 105, 30));
    numField_->setPlaceholder("金额");
    numField_->setFont(platform::Font::systemFont(16));
    numField_->setTextColor(QXData::readStr("E65E2E"));
    row->addSubview(numField_);
    view()->addSubview(row);
}

void QXMeTopUpViewController::tieMethods()
{
    const double W = QXMakeView::screenWidth();
    view()->addSubview(QXMakeView::textLabel(platform::Rect(15, kMethodsCaptionTop, W - 30, 18), 13, QXData::readStr("777777"), "选择支付方式"));
    const double H = QXPayMethodRow::kHeight;
    auto panel = QXMakeView::card(platform::Rect(0, kMethodsTop, W, 2 * H));
    panel->addSubview(QXPayMethodRow::make(platform::Rect(0, 0, W, H), "zhifubao", "支付宝客户端", "3B3B3B",
                                           "推荐安装支付宝客户端的用户使用", kAlipayCheckTag, kAlipayRowTag, this, onClickAction()));
    auto line = std::make_shared<platform::View>(platform::Rect(15, H - 0.25, W - 15, 0.5));
    line->setBackgroundColor(QXData::readStr("DDDDDD"));
    panel->addSubview(line);
    panel->addSubview(QXPayMethodRow::make(platform::Rect(0, H, W, H), "weixin", "微信支付", "3B3B3B", "推荐安装微信5.0以上版本的使用",
                                           kWeChatCheckTag, kWeChatRowTag, this, onClickAction()));
    view()->addSubview(panel);
    // Has to follow the adding of the panel: choose() looks up the check marks by tag from the
    // root view, and before that it would find none and the default method would show no mark.
    choose(kAlipayRowTag);
}

void QXMeTopUpViewController::tiePayButton()
{
    const double W = QXMakeView::screenWidth();
    // Placed 30 points below the end of the two-row method panel.
    auto pay = std::make_shared<platform::Button>(platform::Rect(20, kMethodsTop + 2 * QXPayMethodRow::kHeight + 30, W - 40, 45));
    pay->setTag(kPayTag);
    pay->setTitle("确认支付");
    pay->titleLabel()->setFont(platform::Font::systemFont(18));
    pay->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    pay->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    pay->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    pay->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(pay);
}

// Sets the visible check mark and isZfb_ from the same tag, so change the method through here to
// keep the two in step. A tag other than kAlipayRowTag means WeChat Pay: 301 highlights mark 201
// and makes isZfb_ false.
void QXMeTopUpViewController::choose(int rowTag)
{
    QXPayMethodRow::highlight(*view(), {kAlipayCheckTag, kWeChatCheckTag}, rowTag == kAlipayRowTag ? kAlipayCheckTag : kWeChatCheckTag);
    isZfb_ = rowTag == kAlipayRowTag;
}

void QXMeTopUpViewController::onClick(platform::Button& sender)
{
    dotap();
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kAlipayRowTag:
    case kWeChatRowTag: choose(sender.tag()); break;
    case kPayTag: pay(); break;
    default: break;
    }
}

// Checks the amount and asks for an order; the rest happens in the replies. A tap during a running
// attempt is ignored silently. An amount out of range is refused before paying_ is set, so the
// user can correct it and tap again.
void QXMeTopUpViewController::pay()
{
    if (paying_)
        return;
    // The amount as a decimal: the number the text begins with, none reading as 0.
    const QXMoney amount = QXMoney::fromText(numField_->text());
    // An empty field reads as 0 and so fails the lower limit, as 0.5 does; 1 and 10000 pass.
    if (amount < kLeastTopUp || amount > kMostTopUp) {
        platform::Toast::show("请输入正确的充值金额！", view().get());
        return;
    }
    // Set before the request leaves, so that a second tap cannot create a second order.
    // orderDidArrive clears it on a refusal or for Alipay, prepayDidArrive for WeChat Pay.
    paying_ = true;
    // The overlay stays for WeChat Pay's prepay request, which the order reply may start.
    QXWalletRequest::get(*this, "/wapi/pay/generateOrders",
                         QXWalletRequest::query().add("type", 3).add("amount", amount.format("%.2f")),
                         [](QXScreen& screen, const QXReply& reply) { static_cast<QXMeTopUpViewController&>(screen).orderDidArrive(reply); },
                         QXWalletRequest::Overlay::Open);
}

// Ends the attempt on a refusal, otherwise continues by method. The request left the overlay open,
// so the paths that finish here hide it themselves, while the WeChat Pay path leaves that to the
// prepay request through Overlay::Close.
void QXMeTopUpViewController::orderDidArrive(const QXReply& reply)
{
    if (!reply.ok()) {
        paying_ = false;
        QXWalletRequest::hideOverlay(*this);
        platform::Toast::show(reply.message, view().get());
        return;
    }
    const platform::Json& order = reply.data;
    const std::string orderId = platform::stringValue(platform::valueForKey(order, "orderId"));
    // The method as it is now: a change made while the order was on its way counts.
    if (!isZfb_) {
        // paying_ stays true across this second request, because the attempt is not over until its
        // reply.
        QXWalletRequest::get(*this, "/wapi/pay/WeixinPrePay", QXWalletRequest::query().add("orderId", orderId),
                             [](QXScreen& screen, const QXReply& reply) { static_cast<QXMeTopUpViewController&>(screen).prepayDidArrive(reply); },
                             QXWalletRequest::Overlay::Close);
        return;
    }
    // Released before the hand-over, because neither paySuccess nor payFailure touches paying_ or
    // the overlay.
    paying_ = false;
    QXWalletRequest::hideOverlay(*this);
    // The amount comes from the order reply and not from numField_, so editing the field after the
    // tap does not alter what is handed to Alipay.
    QXBay::sharedManager()->sendTreasure({{"tradeNO", orderId},
                                          {"productName", "Vellin者充值"},
                                          {"productDescription", platform::stringValue(platform::valueForKey(order, "content"))},
                                          {"amount", platform::stringValue(platform::valueForKey(order, "amount"))},
                                          {"alipay_notify_url", platform::stringValue(platform::valueForKey(order, "alipay_notify_url"))}});
}

// Clears paying_ before any check, so that each way out leaves the page ready for another attempt.
// When isLiKai() holds, neither a message nor a payment follows.
void QXMeTopUpViewController::prepayDidArrive(const QXReply& reply)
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

// The page pops first, so the message goes on the window; on this page's own view it would
// disappear along with the page.
void QXMeTopUpViewController::paySuccess()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    toastOnWindow("支付成功！");
}

// Leaves the page open for another try. isViewLoaded() is asked first so that view() is used only
// once there is one; otherwise the toast gets null.
void QXMeTopUpViewController::payFailure() { platform::Toast::show("支付失败！", isViewLoaded() ? view().get() : nullptr); }
