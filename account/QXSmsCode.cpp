/*
 * Builds the phone and code rows, asks the server to text a code and times the wait before the
 * next one. The rows must be added first, because a request reads the phone field and the
 * count-down writes on the code button. A request goes out through requestCode and is answered in
 * codeDidArrive; if the server agrees, a timer calls time once a second until the button is usable
 * again. requesting_ covers the wait for the server and the live timer covers the count-down, so
 * between them only one request runs at a time.
 */
#include "account/QXSmsCode.h"

#include "app/QXScreen.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

std::shared_ptr<platform::View> codeBox(platform::Rect frame)
{
    auto box = std::make_shared<platform::View>(frame);
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = QXData::readStr("D4D4D4");
    return box;
}

// Serves both the number and the code, which are both typed on the phone pad.
std::shared_ptr<platform::TextField> phonePadField(platform::Rect frame, const std::string& placeholder,
                                                   const std::weak_ptr<platform::TextFieldDelegate>& delegate)
{
    auto field = std::make_shared<platform::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(15));
    field->setTextColor(QXData::readStr("505050"));
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setKeyboardType(platform::KeyboardType::PhonePad);
    field->setDelegate(delegate);
    return field;
}

} // namespace

// The object must be held by a shared_ptr, since its callbacks and the picker's delegate come from
// weak_from_this. make_shared cannot reach the private constructor, hence the plain new.
std::shared_ptr<QXSmsCode> QXSmsCode::initWithType(QXSmsCodeType type)
{
    return std::shared_ptr<QXSmsCode>(new QXSmsCode(type));
}

// The run loop owns the timer, so without this it would go on firing every second after the rows
// are gone, finding nothing to update.
QXSmsCode::~QXSmsCode()
{
    if (auto timer = timer_.lock())
        timer->invalidate();
}

// Inside the box the calling code takes 0 to 60, the arrow 60 to 70 and the divider stands at 80.
// The field runs from 90 for W - 140, ending 10 short of the box's right edge.
void QXSmsCode::addPhoneRow(platform::View& container, double y, const platform::Control::Action& onClick,
                            const std::weak_ptr<platform::TextFieldDelegate>& fieldDelegate)
{
    const double W = platform::Screen::main().bounds().width();
    auto box = codeBox(platform::Rect(20, y, W - 40, 44));
    container.addSubview(box);

    auto line = std::make_shared<platform::View>(platform::Rect(80, 0, 0.5, 44));
    line->setBackgroundColor(QXData::readStr("D4D4D4"));
    box->addSubview(line);

    auto arrow = std::make_shared<platform::ImageView>(platform::Rect(60, 17.67, 10, 8.67));
    arrow->setImage(platform::Image::named("countries_down"));
    box->addSubview(arrow);

    countriesLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 12, 60, 20));
    countriesLabel_->setFont(platform::Font::systemFont(15));
    countriesLabel_->setTextColor(QXData::readStr("505050"));
    countriesLabel_->setTextAlignment(platform::TextAlignment::Center);
    // Must agree with CountryStr_, which starts as "86": the label is only shown, while the
    // request sends CountryStr_.
    countriesLabel_->setText("+86");
    box->addSubview(countriesLabel_);

    // Covers the label and arrow up to the divider, leaving taps on the number field alone.
    auto countryButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 80, 44));
    countryButton->setTag(kCountryButtonTag);
    countryButton->setBackgroundColor(platform::Color::clear());
    countryButton->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                                      platform::ControlStateHighlighted);
    // Only the box's left corners are round; the pressed shade follows them.
    countryButton->layer().cornerRadius = 5;
    countryButton->layer().maskedCorners = platform::Layer::MinXMinY | platform::Layer::MinXMaxY;
    countryButton->setClipsToBounds(true);
    countryButton->addTarget(this, onClick, platform::TouchUpInside);
    box->addSubview(countryButton);

    phoneField_ = phonePadField(platform::Rect(90, 7, W - 140, 30), "输入手机号码", fieldDelegate);
    box->addSubview(phoneField_);
}

// The 50 taken off the width is two margins of 20 and a gap of 10. At a width of 320 each half is
// 135: the button spans 20 to 155 and the code box 165 to 300.
void QXSmsCode::addCodeRow(platform::View& container, double y, const platform::Control::Action& onClick,
                           const std::weak_ptr<platform::TextFieldDelegate>& fieldDelegate)
{
    const double W = platform::Screen::main().bounds().width();
    const double half = (W - 50) / 2;
    // The registration form has the lighter look of its own.
    const bool registration = type_ == QXSmsCodeTypeRegistration;

    codeBut_ = std::make_shared<platform::Button>(platform::Rect(20, y, half, 44));
    codeBut_->setTag(kCodeButtonTag);
    codeBut_->titleLabel()->setFont(platform::Font::systemFont(15));
    codeBut_->setTitle("请输入验证码");
    codeBut_->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    codeBut_->setTitleColor(QXData::readStr("24C3BE").withAlpha(0.5), platform::ControlStateHighlighted);
    // The selected state stands for a running count-down: startCountdown sets it and time clears
    // it at the end.
    codeBut_->setTitleColor(QXData::readStr("888888"), platform::ControlStateSelected);
    codeBut_->setBackgroundImage(QXData::colorImage(platform::Color::whiteColor()), platform::ControlStateNormal);
    codeBut_->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(registration ? 0.15 : 0.2)),
                                 platform::ControlStateSelected);
    codeBut_->layer().cornerRadius = 5;
    codeBut_->layer().borderWidth = 0.5;
    codeBut_->layer().borderColor = QXData::readStr("24C3BE").withAlpha(registration ? 0.5 : 1);
    codeBut_->setClipsToBounds(true);
    codeBut_->addTarget(this, onClick, platform::TouchUpInside);
    container.addSubview(codeBut_);

    auto box = codeBox(platform::Rect(half + 30, y, half, 44));
    container.addSubview(box);
    codeField_ = phonePadField(platform::Rect(10, 7, half - 20, 30), "输入验证码", fieldDelegate);
    box->addSubview(codeField_);
}

void QXSmsCode::chooseCountry(QXScreen& screen)
{
    auto navigation = screen.navigationController();
    if (!navigation)
        return;
    auto picker = std::make_shared<QXChooseCountryViewController>();
    // This object, not the screen, receives the choice, so a screen that also picks a country for
    // itself does not mix the two up.
    picker->setDelegate(weak_from_this());
    picker->setChooseNum(CountryNum_);
    navigation->pushViewController(picker, true);
}

// Keeps the choice in two forms: for "+86" the label shows "+86" and CountryStr_ becomes "86". The
// id is kept so that the picker can mark the choice next time. The label is missing when no phone
// row was added.
void QXSmsCode::getCountry(const platform::Json& country)
{
    CountryNum_ = static_cast<int>(platform::intValue(platform::valueForKey(country, "id")));
    const std::string number = platform::stringValue(platform::valueForKey(country, "number"));
    if (countriesLabel_)
        countriesLabel_->setText(number);
    CountryStr_ = number;
    std::erase(CountryStr_, '+');
}

// Registration and login-password reset send the type and the number; a phone change adds the
// token; a pay-password reset sends the type and token without a number. The number is joined as
// calling code, hyphen, typed text, so it begins "86-" by default. Except for the pay-password
// type the phone field must exist, which requestCode checks first.
std::string QXSmsCode::query() const
{
    const std::string accessToken = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    QXQuery query;
    query.add("type", static_cast<int>(type_));
    // A pay-password code goes to the phone of the account the token names.
    if (type_ == QXSmsCodeTypePayPasswordReset)
        return query.add("accessToken", accessToken).str();
    query.add("phoneNum", CountryStr_ + "-" + phoneField_->text());
    if (type_ == QXSmsCodeTypePhoneChange)
        query.add("accessToken", accessToken);
    return query.str();
}

void QXSmsCode::requestCode(QXScreen& screen)
{
    const bool needsPhone = type_ != QXSmsCodeTypePayPasswordReset;
    // Returns silently while a request or count-down is running, or when a row this type needs was
    // not added. The button is required because startCountdown writes on it.
    if (requesting_ || isCounting() || !codeBut_ || (needsPhone && !phoneField_))
        return;
    auto host = screen.view();
    if (needsPhone && phoneField_->text().empty()) {
        platform::Toast::show("请输入手机号码！", host.get());
        return;
    }
    // Set before the request is sent, so a second tap is stopped by the check above until the
    // answer arrives.
    requesting_ = true;
    platform::ProgressHUD::showHUDAddedTo(host.get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/user/sendCode"), query());
    std::weak_ptr<QXSmsCode> weakSelf = weak_from_this();
    // Held weakly so that a waiting request does not keep a closed screen's view alive.
    std::weak_ptr<platform::View> weakHost = host;
    request->setBlock([weakSelf, weakHost](const std::string& data, float) {
        if (auto self = weakSelf.lock())
            self->codeDidArrive(data, weakHost);
    });
}

void QXSmsCode::codeDidArrive(const std::string& body, const std::weak_ptr<platform::View>& weakHost)
{
    // Cleared whatever the answer, so that a refusal leaves the button free for another try at
    // once.
    requesting_ = false;
    auto host = weakHost.lock();
    if (host)
        platform::ProgressHUD::hideHUDForView(host.get(), true);
    // Only the verdict is read: a code the server sends back is not kept, shown or logged.
    const QXReply reply = QXReply::decode(body);
    if (!reply.ok()) {
        platform::Toast::show(reply.message, host.get());
        return;
    }
    startCountdown();
}

// False before the first count-down, after the timer has been invalidated, and once the run loop
// has let it go.
bool QXSmsCode::isCounting() const
{
    auto timer = timer_.lock();
    return timer && timer->isValid();
}

void QXSmsCode::startCountdown()
{
    // Two live timers would both lower timeNum_, and the count would run at double speed.
    if (auto running = timer_.lock())
        running->invalidate();
    timeNum_ = kCountdownSeconds;
    codeBut_->setTitle("重新发送(" + std::to_string(kCountdownSeconds) + "s)");
    codeBut_->setSelected(true);
    // Taps no longer reach the button during the count; requestCode checks isCounting as well, for
    // calls that do not come from a tap.
    codeBut_->setUserInteractionEnabled(false);
    std::weak_ptr<QXSmsCode> weakSelf = weak_from_this();
    timer_ = platform::RunLoop::main().scheduleTimer(1.0, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->time();
    });
}

// Works on the value before the decrement. The first tick finds 60 and shows 59, the tick that
// finds 2 shows 1, and the one that finds 1 frees the button, so the wait lasts 60 ticks.
void QXSmsCode::time()
{
    const int n = timeNum_;
    timeNum_ = n - 1;
    if (n >= 2) {
        codeBut_->setTitle("重新获取(" + std::to_string(n - 1) + "s)");
        codeBut_->setSelected(true);
        codeBut_->setUserInteractionEnabled(false);
        return;
    }
    codeBut_->setTitle("获取验证码");
    codeBut_->setSelected(false);
    codeBut_->setUserInteractionEnabled(true);
    // The timer repeats, so it has to be stopped here; otherwise it would tick on and isCounting
    // would keep blocking new requests.
    if (auto timer = timer_.lock())
        timer->invalidate();
    timer_.reset();
}
