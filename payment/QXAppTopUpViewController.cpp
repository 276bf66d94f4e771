/*
 * Runs a store purchase from the choice of a pack to its outcome. onBut keeps the choice in
 * sendIndex_, productIdentifier turns it into a product name, and buy() asks the store for that
 * product. The store's response becomes a payment on the queue, and the store observer reports
 * back through purchaseDidEnd. request_ and the overlay last for the product lookup alone, while
 * buying_ lasts until the purchase has ended.
 */
#include "payment/QXAppTopUpViewController.h"

#include "app/AppDelegate.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/services/PaymentQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kTheme = "24C3BE";
constexpr const char* kGrey = "666666";
// The position ties a title to its product: entry 3, "108元", is the button with tag 103 and the
// product com.qvo.goods4. Reordering the titles alone would sell a different pack from the one
// shown.
const char* const kPackTitles[] = {"6元\nVellin券", "25元\nVellin券", "50元\nVellin券", "108元\nVellin券", "158元\nVellin券", "208元\nVellin券"};

} // namespace

void QXAppTopUpViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("Vellin券充值");
    tiePacks();
    tieBuyButton();
    tieNote();
}

void QXAppTopUpViewController::tiePacks()
{
    const double W = platform::Screen::main().bounds().width();
    // The screen owns the view, the view the buttons and the buttons their actions, so a strong
    // pointer in the action would keep the screen alive for good.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int i = 0; i < kPackCount; ++i) {
        // Three columns, two rows, each button centred in a third of the width. At a width of 320
        // the columns start at about 13.3, 120 and 226.7; packs 0 to 2 sit at 100 and packs 3 to 5
        // at 200.
        const double column = i % 3;
        auto pack = std::make_shared<platform::Button>(
            platform::Rect((W / 3 - 80) / 2 + column * W / 3, i < 3 ? 100 : 200, 80, 80));
        pack->setTag(kFirstPackTag + i);
        pack->setTitle(kPackTitles[i]);
        pack->titleLabel()->setFont(platform::Font::systemFont(16));
        pack->titleLabel()->setNumberOfLines(2);
        pack->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
        pack->setTitleColor(QXData::readStr(kGrey), platform::ControlStateNormal);
        pack->setTitleColor(QXData::readStr(kTheme), platform::ControlStateSelected);
        pack->setBackgroundColor(platform::Color::whiteColor());
        pack->layer().cornerRadius = 10;
        pack->layer().borderWidth = 1;
        pack->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXAppTopUpViewController>(weakSelf.lock()))
                self->onBut(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        view()->addSubview(pack);
    }
    // Chooses the first pack, so that the screen opens with a valid choice. It has to follow the
    // loop, because onBut looks up all six buttons by tag and uses each without a null check.
    onBut(*std::static_pointer_cast<platform::Button>(view()->viewWithTag(kFirstPackTag)));
}

void QXAppTopUpViewController::tieBuyButton()
{
    const double W = platform::Screen::main().bounds().width();
    auto buy = std::make_shared<platform::Button>(platform::Rect(20, 320, W - 40, 45));
    buy->setTag(kBuyTag);
    buy->setTitle("Apple ID 充值");
    buy->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    buy->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    buy->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    buy->addTarget(this, onClickAction(), platform::TouchUpInside);
    view()->addSubview(buy);
}

void QXAppTopUpViewController::tieNote()
{
    // Placed from the bottom edge: on a screen 568 points high the note runs from 468 to 558.
    const platform::Rect screen = platform::Screen::main().bounds();
    auto note = QXMakeView::label(platform::Rect(10, screen.height() - 100, screen.width() - 20, 90), 14, QXData::readStr("777777"));
    note->setNumberOfLines(0);
    note->setText("1.苹果政策规定iOS上的Vellin券不能在其他终端使用；\n2.充值比例是1元=1Vellin券；\n"
                  "3.有时候发券机器会出点小问题，如果发券失败，请尽快联系我们的客服。");
    view()->addSubview(note);
}

void QXAppTopUpViewController::onBut(platform::Button& pack)
{
    // Every pack is reset first, the tapped one included, so the earlier choice needs no
    // remembering.
    for (int i = 0; i < kPackCount; ++i) {
        auto button = std::static_pointer_cast<platform::Button>(view()->viewWithTag(kFirstPackTag + i));
        button->setSelected(false);
        button->layer().borderColor = QXData::readStr(kGrey);
    }
    pack.setSelected(true);
    pack.layer().borderColor = QXData::readStr(kTheme);
    // Tags count from 100 and products from 1: tag 103 gives 103 - 99 = 4.
    sendIndex_ = pack.tag() - (kFirstPackTag - 1);
}

void QXAppTopUpViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kBuyTag: buy(); break;
    default: break;
    }
}

std::string QXAppTopUpViewController::productIdentifier() const { return platform::format("com.qvo.goods%d", sendIndex_); }

void QXAppTopUpViewController::buy()
{
    // The three checks come before any state changes, so a refused tap leaves nothing to undo.
    if (buying_)
        return;
    if (!QXStoreObserver::isAvailable()) {
        platform::Toast::show("充值暂不可用", view().get());
        return;
    }
    if (!platform::PaymentQueue::canMakePayments()) {
        platform::Toast::show("不允许程序内付费", view().get());
        return;
    }
    // From here each ending has to clear the flag: a failed lookup, a response that leads to no
    // payment, or purchaseDidEnd. A new way out that forgets it would leave the buy button dead.
    buying_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    requestProductData(productIdentifier());
}

void QXAppTopUpViewController::requestProductData(const std::string& productIdentifier)
{
    // The member keeps the request alive while the store answers; requestDidEnd lets it go.
    request_ = platform::ProductsRequest::initWithProductIdentifiers({productIdentifier});
    // shared_from_this gives a pointer to the view controller base. The delegate interface is a
    // separate base of this class, so a dynamic cast is needed to cross over to it.
    request_->setDelegate(std::dynamic_pointer_cast<platform::ProductsRequestDelegate>(shared_from_this()));
    request_->start();
}

void QXAppTopUpViewController::productsRequestDidReceiveResponse(platform::ProductsRequest&,
                                                                 const platform::ProductsResponse& response)
{
    requestDidEnd();
    // Worked out again from the current choice. If goods1 was requested and the user has since
    // chosen goods2, nothing in the response matches and no payment is made.
    const std::string wanted = productIdentifier();
    // Points into the response, so it is good only during this call; the payment is built from it
    // before the call returns.
    const platform::StoreProduct* chosen = nullptr;
    for (const auto& product : response.products) {
        if (product.productIdentifier == wanted)
            chosen = &product;
    }
    // Nothing to buy, or nobody left to buy it: the user walked away while the store answered.
    if (!chosen || isLiKai()) {
        buying_ = false;
        return;
    }
    // Bought for the user logged in now: the app server credits it to that account alone.
    auto payment = platform::Payment::paymentWithProduct(
        *chosen, QXStoreObserver::accountToken(platform::UserDefaults::standardUserDefaults().stringForKey("userId")));
    if (auto delegate = AppDelegate::sharedAppDelegate(); delegate && delegate->storeObserver()) {
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        // Watching starts before the payment joins the queue, so that an early outcome finds its
        // listener.
        delegate->storeObserver()->watch(payment, [weakSelf](QXStoreObserver::Outcome outcome) {
            if (auto self = std::dynamic_pointer_cast<QXAppTopUpViewController>(weakSelf.lock()))
                self->purchaseDidEnd(outcome);
        });
    }
    platform::PaymentQueue::defaultQueue().addPayment(payment);
}

void QXAppTopUpViewController::requestDidFailWithError(platform::ProductsRequest&, const platform::StoreError&)
{
    requestDidEnd();
    // No payment was added, so purchaseDidEnd will not come to clear this.
    buying_ = false;
}

// May follow a response that has already ended the lookup; resetting an empty request_ does
// nothing. buying_ stays as it is, because the payment may still be under way.
void QXAppTopUpViewController::requestDidFinish(platform::ProductsRequest&) { requestDidEnd(); }

void QXAppTopUpViewController::requestDidEnd()
{
    request_.reset();
    platform::ProgressHUD::hideHUDForView(view().get(), true);
}

void QXAppTopUpViewController::purchaseDidEnd(QXStoreObserver::Outcome outcome)
{
    // Cleared for every outcome; those other than Credited leave the screen open for another try.
    buying_ = false;
    if (outcome != QXStoreObserver::Outcome::Credited)
        return;
    auto navigation = navigationController();
    // Without this check the pop would close whatever screen now lies on top of this one.
    if (navigation && navigation->topViewController() == shared_from_this())
        navigation->popViewControllerAnimated(true);
}
