/*
 * Lays out a form for a new pay password and a texted code, and sends both to the server. onClick
 * steers the taps: the code button goes to smsCode_, which owns the code field, and the confirm
 * button to reset(). That checks both entries, posts them and leaves the rest to resetDidAnswer.
 * resetting_ and the overlay are set together before the request and cleared together on its
 * answer.
 */
#include "payment/QXBackPasswordViewController.h"

#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXBackPasswordViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("找回支付密码");
    tieForm();
    addTapGestureRecognizer();
}

void QXBackPasswordViewController::tieForm()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, W, screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    // The content is 4 points taller than the view, so the form can be scrolled: on a screen 568
    // high, 508 against 504.
    scrollView_->setContentSize(platform::Size{W, screen.height() - 60});
    view()->addSubview(scrollView_);

    auto box = std::make_shared<platform::View>(platform::Rect(20, 36, W - 40, 44));
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = platform::Color::rgb255(212, 212, 212);
    // Coordinates are within the box, which is W - 40 wide; 20 points off each side leave W - 80.
    phoneField_ = std::make_shared<platform::TextField>(platform::Rect(20, 7, W - 80, 30));
    phoneField_->setPlaceholder("输入新五位支付密码");
    phoneField_->setFont(platform::Font::systemFont(15));
    phoneField_->setTextAlignment(platform::TextAlignment::Center);
    phoneField_->setTextColor(platform::Color::rgb255(80, 80, 80));
    phoneField_->setSecureTextEntry(true);
    phoneField_->setKeyboardType(platform::KeyboardType::EmailAddress);
    box->addSubview(phoneField_);
    scrollView_->addSubview(box);

    // The row gets this screen's click action, so its button arrives in onClick under
    // kCodeButtonTag.
    smsCode_->addCodeRow(*scrollView_, 90, onClickAction(), {});

    auto resetButton = std::make_shared<platform::Button>(platform::Rect(20, 164, W - 40, 45));
    resetButton->setTag(kResetTag);
    resetButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    resetButton->setTitle("确认更换");
    resetButton->titleLabel()->setFont(platform::Font::systemFont(18));
    resetButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    resetButton->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    resetButton->addTarget(this, onClickAction(), platform::TouchUpInside);
    scrollView_->addSubview(resetButton);
}

void QXBackPasswordViewController::dotap()
{
    // A field is still null if this is called before tieForm has built it, hence the check in the
    // loop.
    for (const auto& field : {phoneField_, smsCode_->codeField()}) {
        if (field)
            field->resignFirstResponder();
    }
}

void QXBackPasswordViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kResetTag: reset(); break;
    case QXSmsCode::kCodeButtonTag:
        dotap();
        smsCode_->requestCode(*this);
        break;
    default: break;
    }
}

void QXBackPasswordViewController::reset()
{
    // Stays set until resetDidAnswer clears it, so repeated taps send one request.
    if (resetting_)
        return;
    dotap();
    // The length is counted in UTF-16 units and must be exactly five. A character outside the
    // basic plane counts as two, so three letters and one emoji pass: 3 + 2 = 5.
    if (platform::utf16Length(phoneField_->text()) != kPasswordLength) {
        platform::Toast::show("请输入有效密码", view().get());
        return;
    }
    // Only a lower limit: four units or more go to the server, which decides whether the code is
    // right.
    if (platform::utf16Length(codeField()->text()) < kMinimumCodeLength) {
        platform::Toast::show("请输入有效验证码！", view().get());
        return;
    }
    resetting_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("codeNum", codeField()->text())
                                  .add("newPwd", phoneField_->text())
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/pay/resetPayPassword"), query);
    // A weak pointer lets the screen be destroyed while the request is out; the answer is then
    // dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::dynamic_pointer_cast<QXBackPasswordViewController>(weakSelf.lock()))
            self->resetDidAnswer(QXReply::decode(data));
    });
}

void QXBackPasswordViewController::resetDidAnswer(const QXReply& reply)
{
    // The flag and the overlay are cleared before the check for a screen the user has left, so
    // neither outlasts the request.
    resetting_ = false;
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    if (isLiKai())
        return;
    // Success closes the form; a refusal keeps it open with its entries. The server's message is
    // shown in both cases.
    if (reply.ok()) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    }
    platform::Toast::show(reply.message, view().get());
}
