/*
 * Builds three masked fields and a navigation button, and carries a password change to the server
 * and back. The button goes through onClick to submit, which checks the fields on the device,
 * raises submitting_ and the progress display, and sends the request. replyDidArrive lowers both
 * again, shows the server's message and leaves the screen on success.
 */
#include "account/QXUpdatePasswordViewController.h"

#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

void QXUpdatePasswordViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("修改密码");
    addSubmitButton();
    addFields();
    addTapGestureRecognizer();
}

void QXUpdatePasswordViewController::addSubmitButton()
{
    const double W = platform::Screen::main().bounds().width();
    auto button = std::make_shared<platform::Button>(platform::Rect(W - 60, 20, 60, 44));
    button->setTag(kSubmitTag);
    button->setTitle("修改");
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setTitleColor(QXData::readStr("198985"), platform::ControlStateNormal);
    button->setTitleColor(QXData::readStr("198985").withAlpha(0.5), platform::ControlStateHighlighted);
    button->addTarget(this, onClickAction(), platform::TouchUpInside);
    navView()->addSubview(button);
}

// Boxes start at 90, 140 and 190. The field tags run on from kOldPasswordTag, so the order of the
// placeholders must match the order of the tag constants: i = 1 is tag 121, the new password.
void QXUpdatePasswordViewController::addFields()
{
    const double W = platform::Screen::main().bounds().width();
    const char* placeholders[] = {"原密码", "新密码", "确认新密码"};
    // Needs a controller already owned by a shared_ptr. The cast crosses from the controller base
    // to the delegate base.
    auto delegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<platform::View>(platform::Rect(10, 90 + 50 * i, W - 20, 40));
        box->setTag(100 + i);
        box->setBackgroundColor(platform::Color::whiteColor());
        box->layer().cornerRadius = 3;
        box->layer().borderWidth = 0.5;
        box->layer().borderColor = QXData::readStr("CCCCCC");
        view()->addSubview(box);

        auto field = std::make_shared<platform::TextField>(platform::Rect(20, 0, W - 60, 40));
        field->setTag(kOldPasswordTag + i);
        field->setPlaceholder(placeholders[i]);
        field->setFont(platform::Font::systemFont(16));
        field->setTextColor(QXData::readStr("444444"));
        field->setSecureTextEntry(true);
        field->setTextAlignment(platform::TextAlignment::Center);
        field->setDelegate(delegate);
        box->addSubview(field);
    }
}

// Searches the whole view, as each field lies inside its box. Gives null when no view has the tag
// or the view is not a text field.
std::shared_ptr<platform::TextField> QXUpdatePasswordViewController::field(int tag)
{
    return std::dynamic_pointer_cast<platform::TextField>(view()->viewWithTag(tag));
}

// Serves both the background tap and submit, and passes over a field that is not there.
void QXUpdatePasswordViewController::dotap()
{
    for (int tag : {kOldPasswordTag, kNewPasswordTag, kConfirmationTag}) {
        if (auto textField = field(tag))
            textField->resignFirstResponder();
    }
}

void QXUpdatePasswordViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kSubmitTag: submit(); break;
    default: break;
    }
}

// Nothing is sent until the checks pass, and a failed check returns before submitting_ is set, so
// the user can correct and tap again. While a request is running, further taps are dropped.
void QXUpdatePasswordViewController::submit()
{
    if (submitting_)
        return;
    dotap();
    const std::string oldPassword = field(kOldPasswordTag)->text();
    const std::string newPassword = field(kNewPasswordTag)->text();
    // The confirmation is not tested for being empty: a new password with a blank confirmation
    // fails the comparison below and gets the mismatch message instead.
    if (oldPassword.empty() || newPassword.empty()) {
        platform::Toast::show("请填写密码内容！", view().get());
        return;
    }
    if (newPassword != field(kConfirmationTag)->text()) {
        platform::Toast::show("两次新密码内容不一致！", view().get());
        return;
    }
    // No length rule here: the server judges the new password.
    submitting_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    const std::string query = QXQuery()
                                  .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
                                  .add("oldPassword", oldPassword)
                                  .add("newPassword", newPassword)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/me/changePassword"), query);
    // The request may outlive the screen. With a weak pointer a late reply finds no controller and
    // is dropped, and the request does not keep the screen alive.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::dynamic_pointer_cast<QXUpdatePasswordViewController>(weakSelf.lock()))
            self->replyDidArrive(data);
    });
}

// Clears the flag first, whatever the answer, so that a refused change can be tried again.
void QXUpdatePasswordViewController::replyDidArrive(const std::string& body)
{
    submitting_ = false;
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    const QXReply reply = QXReply::decode(body);
    // Goes through toastOnWindow, not onto view() as the input errors do, because view() leaves
    // with the screen when the change succeeds.
    toastOnWindow(reply.message);
    // The controller may no longer be in a navigation stack when the reply comes, hence the second
    // test.
    if (reply.ok() && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
