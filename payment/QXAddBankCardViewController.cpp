/*
 * Builds a card form of four rows and posts what it holds to the wallet service. One index runs
 * through it: row i takes its caption and parameter name from kCardRows, its starting text from
 * the prefill array and its place in fields_. A tap on the add button passes through onClick to
 * add(), which checks the fields and sends them; addDidAnswer then closes the screen or shows the
 * refusal. saving_ spans the time between the two.
 */
#include "payment/QXAddBankCardViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "net/QXReply.h"
#include "payment/QXWalletRequest.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kCardFormTop = 74;
constexpr double kCardRowHeight = 44;

struct CardRow {
    const char* caption;
    const char* placeholder;
    const char* sentAs;
};
// The order is binding: tieCard builds row i from entry i, and add() sends field i under entry i's
// sentAs. Moving a line here means moving the matching prefill value too.
constexpr CardRow kCardRows[] = {
    {"户名:", "开户姓名", "realName"},
    {"银行:", "开户银行", "bankName"},
    {"开户行:", "输入开户行", "branchName"},
    {"银行卡号:", "输入银行卡号", "bankCardNumber"},
};

} // namespace

void QXAddBankCardViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    // The title and the prefill strings are read once, here, so the caller has to set them before
    // the view loads.
    tieCard();
    addTapGestureRecognizer();
}

void QXAddBankCardViewController::tieCard()
{
    const double W = QXMakeView::screenWidth();
    auto card = QXMakeView::card(platform::Rect(0, kCardFormTop, W, 4 * kCardRowHeight));
    // The last string is empty on purpose, which leaves the card number row blank.
    const std::string prefill[] = {userName_, bankName_, bankBranchName_, std::string()};
    for (int i = 0; i < 4; ++i) {
        // Positions are relative to the card, not the screen: row 2 starts at 88, with its caption
        // at 100 and its field at 95.
        const double y = i * kCardRowHeight;
        card->addSubview(QXMakeView::textLabel(platform::Rect(0, y + 12, 80, 20), 14, QXData::readStr("777777"), kCardRows[i].caption,
                                               platform::TextAlignment::Right));
        auto field = std::make_shared<platform::TextField>(platform::Rect(90, y + 7, W - 105, 30));
        field->setTag(kFirstFieldTag + i);
        field->setPlaceholder(kCardRows[i].placeholder);
        field->setFont(platform::Font::systemFont(14));
        field->setTextColor(QXData::readStr("777777"));
        field->setText(prefill[i]);
        card->addSubview(field);
        fields_[static_cast<size_t>(i)] = field;
        // Row 0 gets no line, so the lines fall only between rows, at 44, 88 and 132.
        if (i > 0) {
            auto line = std::make_shared<platform::View>(platform::Rect(15, y, W - 15, 0.5));
            line->setBackgroundColor(QXData::readStr("DDDDDD"));
            card->addSubview(line);
        }
    }
    view()->addSubview(card);

    // Sits 30 points under the card: 74 + 4 * 44 + 30 = 280.
    auto add = std::make_shared<platform::Button>(platform::Rect(20, kCardFormTop + 4 * kCardRowHeight + 30, W - 40, 45));
    add->setTag(kAddTag);
    add->setTitle("添加");
    add->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    add->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    add->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    add->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(add);
}

void QXAddBankCardViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kAddTag: add(); break;
    default: break;
    }
}

void QXAddBankCardViewController::add()
{
    dotap();
    // A second tap before the answer would post the card twice.
    if (saving_)
        return;
    // The account name may stay empty: it goes as it is.
    for (size_t i = 1; i < fields_.size(); ++i) {
        // Stops at the first empty field from the bank on, before saving_ is set, so the user can
        // fill it in and tap again.
        if (fields_[i]->text().empty()) {
            platform::Toast::show("请完善信息再点击添加！", view().get());
            return;
        }
    }
    QXQuery form = QXWalletRequest::query();
    for (size_t i = 0; i < fields_.size(); ++i)
        form.add(kCardRows[i].sentAs, fields_[i]->text());
    saving_ = true;
    QXWalletRequest::post(*this, "/wapi/pay/ResetBankCard", form, [](QXScreen& screen, const QXReply& reply) {
        // The cast holds because post was given this very screen.
        static_cast<QXAddBankCardViewController&>(screen).addDidAnswer(reply);
    });
}

void QXAddBankCardViewController::addDidAnswer(const QXReply& reply)
{
    // Cleared before any return, so a refused card can be corrected and sent again.
    saving_ = false;
    if (isLiKai())
        return;
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    if (auto listener = delegate())
        listener->backCard();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    // Shown on the window because the pop above is taking this screen's own view away.
    toastOnWindow("添加成功！");
}
