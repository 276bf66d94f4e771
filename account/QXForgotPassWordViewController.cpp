/*
 * Resets a password by phone number, SMS code and a new password typed twice. The phone and code
 * rows, and the sending of the code, belong to smsCode_; this class adds the password rows, the
 * buttons and the final request. Button taps meet in onClick, which picks the action by tag. reset
 * closes the keyboard, asks refusal for the first failing check, and only then sends; resetting_
 * stays set from there until resetDidAnswer, so one request runs at a time.
 */
#include "account/QXForgotPassWordViewController.h"

#include "account/QXRegisteredViewController.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

const platform::Color kForgotBoxLine = platform::Color::rgb255(212, 212, 212);
const platform::Color kForgotFieldText = platform::Color::rgb255(80, 80, 80);
// Only short screens move the form for the keyboard.
constexpr double kShortScreen = 500;

} // namespace

void QXForgotPassWordViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("忘记密码");
    addScrollView();
    addForm();
    addLinks();
    addTapGestureRecognizer();
}

void QXForgotPassWordViewController::addScrollView()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    // The content is 4 taller than the frame, for example 607 against 603 on a 667-high screen, so
    // the form can scroll slightly even where it fits.
    scrollView_->setContentSize(platform::Size{screen.width(), screen.height() - 60});
    scrollView_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    view()->addSubview(scrollView_);
}

void QXForgotPassWordViewController::addForm()
{
    const double W = platform::Screen::main().bounds().width();
    const auto click = onClickAction();
    const auto fieldDelegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    // These two rows and the password rows below start 54 apart, at 36, 90, 144 and 198, so moving
    // one means moving the others. All four share this delegate.
    smsCode_->addPhoneRow(*scrollView_, 36, click, fieldDelegate);
    smsCode_->addCodeRow(*scrollView_, 90, click, fieldDelegate);

    // field is a reference to the member, so assigning row.field in the loop sets passWordField_
    // or passWordFieldAg_ itself. The const on the row does not prevent that, as it does not reach
    // through a reference.
    const struct {
        double y;
        const char* placeholder;
        std::shared_ptr<platform::TextField>& field;
    } rows[] = {{144, "输入新密码", passWordField_}, {198, "确认新密码", passWordFieldAg_}};
    for (const auto& row : rows) {
        auto box = std::make_shared<platform::View>(platform::Rect(20, row.y, W - 40, 44));
        box->setBackgroundColor(platform::Color::whiteColor());
        box->layer().cornerRadius = 5;
        box->layer().borderWidth = 0.5;
        box->layer().borderColor = kForgotBoxLine;
        row.field = std::make_shared<platform::TextField>(platform::Rect(20, 7, W - 80, 30));
        row.field->setPlaceholder(row.placeholder);
        row.field->setFont(platform::Font::systemFont(15));
        row.field->setTextAlignment(platform::TextAlignment::Center);
        row.field->setTextColor(kForgotFieldText);
        row.field->setSecureTextEntry(true);
        row.field->setDelegate(fieldDelegate);
        box->addSubview(row.field);
        scrollView_->addSubview(box);
    }

    auto resetButton = std::make_shared<platform::Button>(platform::Rect(20, 276, W - 40, 45));
    resetButton->setTag(kResetTag);
    resetButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    resetButton->setTitle("密码重置");
    resetButton->titleLabel()->setFont(platform::Font::systemFont(18));
    resetButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    resetButton->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    resetButton->addTarget(this, click, platform::TouchUpInside);
    scrollView_->addSubview(resetButton);
}

void QXForgotPassWordViewController::addLinks()
{
    const double W = platform::Screen::main().bounds().width();
    const auto click = onClickAction();
    // Both links share one look and differ in tag, title and side: one starts 20 from the left
    // edge, the other ends 20 from the right.
    const struct {
        int tag;
        const char* title;
        platform::Rect frame;
    } links[] = {{kRegisterTag, "注册", platform::Rect(20, 336, 40, 25)}, {kLoginTag, "登录", platform::Rect(W - 60, 336, 40, 25)}};
    for (const auto& link : links) {
        auto button = std::make_shared<platform::Button>(link.frame);
        button->setTag(link.tag);
        button->setTitle(link.title);
        button->titleLabel()->setFont(platform::Font::systemFont(13));
        button->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
        button->setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
        button->setBackgroundImage(QXData::colorImage(platform::Color::whiteColor()), platform::ControlStateNormal);
        button->layer().cornerRadius = 4;
        button->layer().borderWidth = 0.5;
        button->layer().borderColor = QXData::readStr("24C3BE");
        button->setClipsToBounds(true);
        button->addTarget(this, click, platform::TouchUpInside);
        scrollView_->addSubview(button);
    }
}

void QXForgotPassWordViewController::dotap()
{
    // The password fields are null until addForm has run, so each pointer is checked before use.
    for (const auto& field : {smsCode_->phoneField(), smsCode_->codeField(), passWordField_, passWordFieldAg_}) {
        if (field)
            field->resignFirstResponder();
    }
    // Undoes the shift made by textFieldDidBeginEditing, bringing the form back to its top.
    if (scrollView_)
        platform::View::animate(0.2, [this] { scrollView_->setContentOffset(platform::Point{0, 0}); });
}

void QXForgotPassWordViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    // A 480-high screen moves the form, a 568-high one does not; the limit of 500 itself still
    // counts as short.
    if (platform::Screen::main().bounds().height() > kShortScreen)
        return;
    double y = 0;
    // Fields are told apart by address. The first password box, at 144, ends up 44 below the
    // scroll view's top, and the second, at 198, ends up 48 below it. The phone and code fields
    // keep 0, since they already sit near the top.
    if (&textField == passWordField_.get())
        y = 100;
    else if (&textField == passWordFieldAg_.get())
        y = 150;
    platform::View::animate(0.2, [this, y] { scrollView_->setContentOffset(platform::Point{0, y}); });
}

void QXForgotPassWordViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    // The back button and "登录" do the same thing: return to the screen below this one.
    case 1:
    case kLoginTag:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kResetTag: reset(); break;
    case kRegisterTag:
        if (auto navigation = navigationController()) {
            auto registration = std::make_shared<QXRegisteredViewController>();
            // Hands on the same fhController_ this screen holds, so registration starts with the
            // same one.
            registration->setFhController(fhController_);
            navigation->pushViewController(registration, true);
        }
        break;
    case QXSmsCode::kCountryButtonTag: smsCode_->chooseCountry(*this); break;
    case QXSmsCode::kCodeButtonTag:
        // Closes the keyboard and scrolls back to the top before the code is requested.
        dotap();
        smsCode_->requestCode(*this);
        break;
    default: break;
    }
}

// Returns the text for the first failing check, or nullopt when all pass. The order decides what
// the user sees: two empty passwords are equal, so they get past the first check and fail on
// length. The fields are dereferenced without a check, so addForm must have run.
std::optional<std::string> QXForgotPassWordViewController::refusal() const
{
    const std::string& passWord = passWordField_->text();
    const size_t length = platform::utf16Length(passWord);
    if (passWord != passWordFieldAg_->text())
        return "两次输入密码不一致！";
    // Both ends are allowed: 6 and 16 units pass, 5 and 17 do not. The count is in UTF-16 units,
    // not bytes.
    if (length < 6 || length > 16)
        return "请输入6-16位有效密码";
    // Only a minimum length of four is checked for the code, and the phone number below only has
    // to be non-empty; whether they are right is for the server to say.
    if (platform::utf16Length(smsCode_->codeField()->text()) < 4)
        return "请输入有效验证码！";
    if (smsCode_->phoneField()->text().empty())
        return "请输入有效手机号码！";
    return std::nullopt;
}

void QXForgotPassWordViewController::reset()
{
    // A second tap while an answer is awaited does nothing.
    if (resetting_)
        return;
    dotap();
    if (const auto refused = refusal()) {
        platform::Toast::show(*refused, view().get());
        return;
    }
    // Set after the checks have passed, since only resetDidAnswer clears it; a refused form must
    // leave it false so that the user can correct it and try again.
    resetting_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // The server keys accounts by the national number, so the calling code stays out.
    const std::string query = QXQuery()
                                  .add("phoneNum", smsCode_->phoneField()->text())
                                  .add("codeNum", smsCode_->codeField()->text())
                                  .add("passWord", passWordField_->text())
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/retrievePassWord"), query);
    // The block holds the screen weakly, so an answer arriving after the user has gone back is
    // dropped.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        if (auto self = std::dynamic_pointer_cast<QXForgotPassWordViewController>(weakSelf.lock()))
            self->resetDidAnswer(QXReply::decode(data));
    });
}

void QXForgotPassWordViewController::resetDidAnswer(const QXReply& reply)
{
    // Cleared on success and failure alike, so the button works again after either answer.
    resetting_ = false;
    platform::ProgressHUD::hideHUDForView(view().get(), true);
    // The screen stays either way: the user leaves by "登录" and logs in with the new password.
    platform::Toast::show(reply.ok() ? std::string("修改成功！") : reply.message, view().get());
}
