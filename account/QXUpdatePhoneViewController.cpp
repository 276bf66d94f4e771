/*
 * Builds the phone form and sends the number change to the server. smsCode_ supplies the phone and
 * code rows and does the country choice and the code request; this class places them in its scroll
 * view and passes their button taps on. confirm checks the two fields, raises confirming_ and
 * sends them, and replyDidArrive clears the flag and leaves on success.
 */
#include "account/QXUpdatePhoneViewController.h"

#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

// addForm puts its rows into scrollView_, so addScrollView has to run first.
void QXUpdatePhoneViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("更换手机号码");
    addScrollView();
    addForm();
    addTapGestureRecognizer();
}

void QXUpdatePhoneViewController::addScrollView()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    // The content is 4 points taller than the view, so the form can be dragged even though it
    // fits: on a 568-high screen the view is 504 and the content 508.
    scrollView_->setContentSize(platform::Size{screen.width(), screen.height() - 60});
    scrollView_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    view()->addSubview(scrollView_);
}

void QXUpdatePhoneViewController::addForm()
{
    // One action serves the buttons of both rows and the confirm button; onClick sorts them by
    // tag.
    const platform::Control::Action click = onClickAction();
    auto fieldDelegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    smsCode_->addPhoneRow(*scrollView_, 36, click, fieldDelegate);
    smsCode_->addCodeRow(*scrollView_, 90, click, fieldDelegate);

    const double W = platform::Screen::main().bounds().width();
    auto confirmButton = std::make_shared<platform::Button>(platform::Rect(20, 176, W - 40, 45));
    confirmButton->setTag(kConfirmTag);
    confirmButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    confirmButton->setTitle("确认更换");
    confirmButton->titleLabel()->setFont(platform::Font::systemFont(18));
    confirmButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    confirmButton->setTitleColor(platform::Color::white(1, 0.5), platform::ControlStateHighlighted);
    confirmButton->addTarget(this, click, platform::TouchUpInside);
    scrollView_->addSubview(confirmButton);
}

void QXUpdatePhoneViewController::dotap()
{
    // The form stays where it is; only the keyboard goes.
    smsCode_->phoneField()->resignFirstResponder();
    smsCode_->codeField()->resignFirstResponder();
}

void QXUpdatePhoneViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    // Only a short screen needs the form moved for the keyboard.
    if (platform::Screen::main().bounds().height() > 500)
        return;
    // Compares addresses, so only the two fields owned by smsCode_ bring the form back to its top.
    // A 480-high screen gets here; a 568-high one has already returned.
    if (&textField == smsCode_->phoneField().get() || &textField == smsCode_->codeField().get())
        platform::View::animate(0.2, [this] { scrollView_->setContentOffset(platform::Point{0, 0}); });
}

void QXUpdatePhoneViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kConfirmTag: confirm(); break;
    case QXSmsCode::kCountryButtonTag: smsCode_->chooseCountry(*this); break;
    // The keyboard goes first, then smsCode_ takes over, with this controller passed in for it to
    // work on.
    case QXSmsCode::kCodeButtonTag:
        dotap();
        smsCode_->requestCode(*this);
        break;
    default: break;
    }
}

// Checks the code before the number, so an empty form complains about the code. confirming_ is
// raised only after both checks, so a refused entry does not block the next tap.
void QXUpdatePhoneViewController::confirm()
{
    if (confirming_)
        return;
    dotap();
    const std::string code = smsCode_->codeField()->text();
    // Counts UTF-16 units, not bytes: "123" is refused and "1234" passes, while two Chinese
    // characters count as 2 although they take 6 bytes in UTF-8.
    if (platform::utf16Length(code) < 4) {
        platform::Toast::show("请输入有效验证码！", view().get());
        return;
    }
    const std::string phone = smsCode_->phoneField()->text();
    if (phone.empty()) {
        platform::Toast::show("请输入有效手机号码！", view().get());
        return;
    }
    confirming_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // The number goes without its calling code, as the server keys accounts by it.
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("phoneNum", phone)
                                  .add("codeNum", code)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/me/replacePhone"), query);
    // A weak pointer, so a reply that comes after the screen is gone is dropped and does not hold
    // the screen in memory.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::dynamic_pointer_cast<QXUpdatePhoneViewController>(weakSelf.lock()))
            self->replyDidArrive(data);
    });
}

// The flag and the progress display are cleared before the answer is read, so a refusal leaves the
// form ready for another try.
void QXUpdatePhoneViewController::replyDidArrive(const std::string& body)
{
    confirming_ = false;
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(body);
    // Shown through toastOnWindow because the pop below takes this screen's own view away.
    toastOnWindow(reply.message);
    if (reply.ok() && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
