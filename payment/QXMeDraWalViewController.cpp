/*
 * Takes the amount to withdraw and opens step 2 with it. viewDidLoad builds the money card and the
 * input row from mo_, which has to be set by then. The next button arrives in onClick by its tag
 * and runs next, which turns the typed text into cents through plainCents, compares it with mo_
 * and either shows a message or pushes the next screen.
 */
#include "payment/QXMeDraWalViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXMoney.h"
#include "payment/QXDraWal2ViewController.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kMoneyTop = 74;
constexpr double kMoneyHeight = 70;
// 74 + 70 + 10 = 154; the next button follows at 154 + 44 + 30 = 228, so a changed height moves
// everything below it.
constexpr double kAmountTop = kMoneyTop + kMoneyHeight + 10;
constexpr double kAmountHeight = 44;
constexpr const char* kAmountColor = "E65E2E";
// Digits past these in the whole part make no amount anyone holds.
constexpr size_t kMostWholeDigits = 13;

} // namespace

std::optional<long long> QXMeDraWalViewController::plainCents(const std::string& text)
{
    const size_t dot = text.find('.');
    // Without a dot, find gives npos and substr takes the whole text.
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto digits = [](const std::string& part) { return part.find_first_not_of("0123456789") == std::string::npos; };
    // "10." fails for its empty fraction and ".5" for its empty whole part; in "1.2.3" the second
    // dot lands in the fraction and fails the digit test. Thirteen whole digits and two places
    // stay below 10^15 cents, well within long long.
    if (whole.empty() || whole.size() > kMostWholeDigits || !digits(whole) || !digits(fraction) || fraction.size() > 2 ||
        (dot != std::string::npos && fraction.empty()))
        return std::nullopt;
    // The text is now known to be digits with at most one dot: "10.5" gives 1050.
    return QXMoney::fromText(text).cents();
}

void QXMeDraWalViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("提现");
    tieMoney();
    tieAmount();
    addTapGestureRecognizer();
}

void QXMeDraWalViewController::tieMoney()
{
    const double W = QXMakeView::screenWidth();
    auto card = std::make_shared<platform::View>(platform::Rect(0, kMoneyTop, W, kMoneyHeight));
    card->setBackgroundColor(platform::Color::whiteColor());
    card->addSubview(QXMakeView::textLabel(platform::Rect(15, 12, 200, 16), 12, QXData::readStr("777777"), "可提现金额"));
    // Formatted once while loading; a later setMo would change the limit in next but not this
    // label.
    moneyLabel_ = QXMakeView::textLabel(platform::Rect(15, 34, W - 30, 24), 18, QXData::readStr(kAmountColor),
                                        QXMoney::fromCents(mo_).format("%.2f"));
    card->addSubview(moneyLabel_);
    view()->addSubview(card);
}

void QXMeDraWalViewController::tieAmount()
{
    const double W = QXMakeView::screenWidth();
    auto row = QXMakeView::card(platform::Rect(0, kAmountTop, W, kAmountHeight));
    row->addSubview(QXMakeView::textLabel(platform::Rect(15, 12, 70, 20), 14, QXData::readStr("777777"), "提现金额"));
    numField_ = std::make_shared<platform::TextField>(platform::Rect(90, 7, W - 105, 30));
    numField_->setPlaceholder("金额");
    numField_->setFont(platform::Font::systemFont(18));
    numField_->setTextColor(QXData::readStr(kAmountColor));
    row->addSubview(numField_);
    view()->addSubview(row);

    auto next = std::make_shared<platform::Button>(platform::Rect(20, kAmountTop + kAmountHeight + 30, W - 40, 45));
    next->setTag(kNextTag);
    next->setTitle("下一步");
    next->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    next->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    next->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    next->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(next);
}

void QXMeDraWalViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kNextTag: next(); break;
    default: break;
    }
}

void QXMeDraWalViewController::next()
{
    dotap();
    const std::string typed = numField_->text();
    // Compared in cents with the money as it shows, two places.
    const auto cents = plainCents(typed);
    // The empty result is tested first, since the comparisons read the value. With mo_ at 1050,
    // "10.5" passes, "10.51" is 1051 and is refused, and so is "0.00".
    if (!cents || *cents <= 0 || *cents > mo_) {
        platform::Toast::show("请输入有效金额！", view().get());
        return;
    }
    auto step = std::make_shared<QXDraWal2ViewController>();
    // Set before the push, so the amount is there when step 2 appears. The typed text is passed
    // on, not the cents, and step 2 both sends and shows it in that form.
    step->setJe(typed);
    if (auto navigation = navigationController())
        navigation->pushViewController(step, true);
}
