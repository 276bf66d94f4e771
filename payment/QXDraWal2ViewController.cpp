/*
 * Shows the bound card, or a row to add one, and applies for the withdrawal. Each appearance
 * requests the card; the reply fills the card fields first and then builds the page from them,
 * while a failed request puts up a retry cover that asks again. Every page goes through newLayout,
 * which swaps out the previous one by its tag. Buttons reach onClick and are told apart by tag. A
 * granted application replaces the card page with the result page.
 */
#include "payment/QXDraWal2ViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "payment/QXAddBankCardViewController.h"
#include "payment/QXMyWalletViewController.h"
#include "payment/QXRetryCover.h"
#include "payment/QXWalletRequest.h"
#include "platform/foundation/Text.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Used for the page and for the retry cover, so both start at the same height.
constexpr double kStepTop = 64;
// The row tops and heights are in the layout's coordinates, not the screen's. The row ends at 40 +
// 58 = 98, and the buttons below are placed from that sum.
constexpr double kCardRowTop = 40;
constexpr double kCardRowHeightOfStep = 58;

} // namespace

std::string QXDraWal2ViewController::maskedCardNumber(const std::string& number)
{
    // min keeps the subtraction from wrapping below zero on short input: ten digits start at 10 -
    // 4 = 6 and give the last four, "12" starts at 0 and gives "**** 12", and an empty number
    // gives just the stars and the space.
    return "**** " + number.substr(number.size() - std::min<size_t>(4, number.size()));
}

void QXDraWal2ViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("提现");
}

void QXDraWal2ViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    // Loading here rather than in viewDidLoad also refreshes the card when the user comes back
    // from a screen pushed above this one.
    downCard();
}

void QXDraWal2ViewController::backCard() { downCard(); }

void QXDraWal2ViewController::downCard()
{
    // The handler captures nothing and works on the screen it is handed; the downcast depends on
    // that being the screen passed in here.
    QXWalletRequest::get(*this, "/wapi/pay/BankCardInfo", QXWalletRequest::query(), [](QXScreen& screen, const QXReply& reply) {
        static_cast<QXDraWal2ViewController&>(screen).cardDidArrive(reply);
    });
}

void QXDraWal2ViewController::cardDidArrive(const QXReply& reply)
{
    if (isLiKai())
        return;
    // A failed load returns before the card fields and the layout are touched, so earlier data
    // stays in place under the retry cover.
    if (!reply.ok()) {
        showRetryButton();
        platform::Toast::show(reply.message, view().get());
        return;
    }
    // A good reply takes the cover away, whichever of the two pages follows.
    if (auto retry = view()->viewWithTag(kRetryTag))
        retry->removeFromSuperview();
    const platform::Json& card = reply.data;
    bankNum_ = platform::stringValue(platform::valueForKey(card, "bankCardNumber"));
    userName_ = platform::stringValue(platform::valueForKey(card, "realName"));
    // An empty number is what marks "no card". The bank and branch names are cleared so that
    // openCardForm cannot prefill the form with those of an earlier card; the user name stays, as
    // the form uses it in both cases.
    if (bankNum_.empty()) {
        bankCard_.clear();
        bankBranchName_.clear();
        tieNoCard();
        return;
    }
    bankCard_ = platform::stringValue(platform::valueForKey(card, "bankName"));
    bankBranchName_ = platform::stringValue(platform::valueForKey(card, "bankBranchName"));
    tieCard();
}

void QXDraWal2ViewController::showRetryButton()
{
    // A weak pointer, because the cover sits in this screen's view: a handler that owned the
    // screen could keep both alive. The cast is needed since weak_from_this gives the base type,
    // and it yields null once the screen is gone.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    QXRetryCover::show(*view(), kRetryTag, kStepTop, "点击屏幕加载银行信息", [weakSelf] {
        if (auto self = std::dynamic_pointer_cast<QXDraWal2ViewController>(weakSelf.lock()))
            self->downCard();
    });
}

std::shared_ptr<platform::View> QXDraWal2ViewController::newLayout()
{
    // Removed before the new one is added, so that one layout at a time carries the tag and the
    // next call finds the right one.
    if (auto old = view()->viewWithTag(kLayoutTag))
        old->removeFromSuperview();
    const platform::Rect screen = platform::Screen::main().bounds();
    // Fills the rest of the screen: at a height of 568 the layout is 568 - 64 = 504 high.
    auto layout = std::make_shared<platform::View>(platform::Rect(0, kStepTop, screen.width(), screen.height() - kStepTop));
    layout->setTag(kLayoutTag);
    // Under a retry button that may still cover the page.
    if (auto retry = view()->viewWithTag(kRetryTag))
        view()->insertSubviewBelowSubview(layout, *retry);
    else
        view()->addSubview(layout);
    return layout;
}

void QXDraWal2ViewController::tieNoCard()
{
    const double W = QXMakeView::screenWidth();
    auto layout = newLayout();
    layout->addSubview(QXMakeView::textLabel(platform::Rect(15, 12, W - 30, 18), 12, QXData::readStr("333333"), "您还未绑定银行卡，请添加银行卡"));
    auto row = QXMakeView::card(platform::Rect(0, kCardRowTop, W, kCardRowHeightOfStep));
    row->addSubview(QXMakeView::image(platform::Rect(15, 19, 20, 20), "qx_jia_goods"));
    row->addSubview(QXMakeView::textLabel(platform::Rect(45, 19, 200, 20), 14, QXData::readStr("777777"), "添加储蓄卡"));
    // Covers the whole row and is added after the icon and the text, so it lies on top and a tap
    // anywhere in the row reaches it.
    auto add = QXMakeView::shadeButton(platform::Rect(0, 0, W, kCardRowHeightOfStep));
    add->setTag(kAddCardTag);
    add->addTarget(this, onClickAction(), platform::TouchUpInside);
    row->addSubview(add);
    layout->addSubview(row);
    addSubmitButton(*layout, kCardRowTop + kCardRowHeightOfStep + 30);
}

// Reads bankCard_ and bankNum_, so cardDidArrive has to store both before it calls this.
void QXDraWal2ViewController::tieCard()
{
    const double W = QXMakeView::screenWidth();
    auto layout = newLayout();
    layout->addSubview(QXMakeView::textLabel(platform::Rect(15, 12, W - 30, 18), 12, QXData::readStr("333333"), "您的银行卡"));
    auto row = QXMakeView::card(platform::Rect(0, kCardRowTop, W, kCardRowHeightOfStep));
    row->addSubview(QXMakeView::textLabel(platform::Rect(15, 19, 110, 20), 12, QXData::readStr("777777"), bankCard_));
    row->addSubview(QXMakeView::textLabel(platform::Rect(130, 19, W - 145, 20), 14, QXData::readStr("333333"), maskedCardNumber(bankNum_)));
    layout->addSubview(row);

    // Spans 103 to 133 in the layout; the submit button therefore starts at 40 + 58 + 50 = 148
    // here, against 128 on the page without a card.
    auto change = std::make_shared<platform::Button>(platform::Rect(15, kCardRowTop + kCardRowHeightOfStep + 5, 100, 30));
    change->setTag(kChangeCardTag);
    change->setTitle("更换银行卡");
    change->titleLabel()->setFont(platform::Font::systemFont(14));
    change->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    change->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    change->setTitleColor(QXData::readStr("198985"), platform::ControlStateHighlighted);
    change->addTarget(this, onClickAction(), platform::TouchUpInside);
    layout->addSubview(change);
    addSubmitButton(*layout, kCardRowTop + kCardRowHeightOfStep + 50);
}

void QXDraWal2ViewController::addSubmitButton(platform::View& layout, double y)
{
    const double W = QXMakeView::screenWidth();
    auto submit = std::make_shared<platform::Button>(platform::Rect(20, y, W - 40, 45));
    submit->setTag(kSubmitTag);
    submit->setTitle("提交");
    submit->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    submit->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    submit->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    submit->addTarget(this, onClickAction(), platform::TouchUpInside);
    layout.addSubview(submit);
}

// Building a new layout also removes the submit button, so the same page cannot apply again after
// success.
void QXDraWal2ViewController::tieResult()
{
    const double W = QXMakeView::screenWidth();
    auto layout = newLayout();
    auto done = QXMakeView::image(platform::Rect((W - 60) / 2, 40, 60, 60), "couess.png");
    layout->addSubview(done);
    layout->addSubview(QXMakeView::textLabel(platform::Rect(15, 115, W - 30, 20), 14, QXData::readStr("333333"),
                                             "申请提现：" + je_ + "元", platform::TextAlignment::Center));
    auto note = QXMakeView::textLabel(platform::Rect(30, 145, W - 60, 50), 12, QXData::readStr("777777"),
                                      "您的申请已经提交，我们核实身份后会在1~3个工作日打款到您的银行账号，敬请查收。");
    // 0 lifts the limit on lines, letting the long note wrap inside its frame.
    note->setNumberOfLines(0);
    layout->addSubview(note);

    auto back = std::make_shared<platform::Button>(platform::Rect(20, 215, W - 40, 45));
    back->setTag(kBackTag);
    back->setTitle("返回");
    back->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    back->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    back->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    back->addTarget(this, onClickAction(), platform::TouchUpInside);
    layout->addSubview(back);
}

void QXDraWal2ViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        // Goes back one screen, to the amount, whereas kBackTag leaves the whole withdrawal.
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kSubmitTag: submit(); break;
    case kAddCardTag: openCardForm("添加银行卡"); break;
    case kChangeCardTag: openCardForm("更换银行卡"); break;
    case kBackTag: backToWallet(); break;
    default: break;
    }
}

void QXDraWal2ViewController::submit()
{
    // Taps made while a request is under way are dropped; each would otherwise send one more
    // application for the same amount.
    if (submitting_)
        return;
    submitting_ = true;
    // The amount travels as the text step 1 passed in, without being parsed or rounded again.
    QXWalletRequest::get(*this, "/wapi/pay/withdrawal", QXWalletRequest::query().add("amount", je_),
                         [](QXScreen& screen, const QXReply& reply) { static_cast<QXDraWal2ViewController&>(screen).submitDidAnswer(reply); });
}

void QXDraWal2ViewController::submitDidAnswer(const QXReply& reply)
{
    // Cleared before any return, so a refused application can be sent again from the page that is
    // still shown.
    submitting_ = false;
    if (isLiKai())
        return;
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    tieResult();
}

// One form serves adding and changing; the title differs, and the prefilled names come from the
// last good card reply. The card number is not handed over.
void QXDraWal2ViewController::openCardForm(const std::string& title)
{
    auto form = std::make_shared<QXAddBankCardViewController>();
    form->setTitStr(title);
    // shared_from_this gives the base controller type, so a dynamic cast is needed to reach the
    // delegate interface this class also inherits.
    form->setDelegate(std::dynamic_pointer_cast<QXAddBankCardViewControllerDelegate>(shared_from_this()));
    form->setUserName(userName_);
    form->setBankName(bankCard_);
    form->setBankBranchName(bankBranchName_);
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

void QXDraWal2ViewController::backToWallet()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The wallet the withdrawal started from, when it is still on this stack; else the stack's root.
    const auto wallet = QXMyWalletViewController::share();
    const auto& stack = navigation->viewControllers();
    // find compares pointers, so the pop targets that very wallet object, and one that is no
    // longer on this stack falls through to the root.
    if (wallet && std::find(stack.begin(), stack.end(), wallet) != stack.end())
        navigation->popToViewControllerAnimated(wallet, true);
    else
        navigation->popToRootViewControllerAnimated(true);
}
