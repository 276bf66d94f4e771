/*
 * Collects a phone number, a password and a user type and turns them into a login, either by phone
 * or through a social platform. Both ways share loginInFlight_, so a second one cannot start while
 * the first is waiting, and both bring the server's reply to loginDidAnswer(), which hands an
 * accepted payload to QXLoginSession and pops the screen. Buttons are told apart by tag: the three
 * type buttons go to onChoose(), which sets the type for later requests, and the others built here
 * go to onClick(). Several methods use the views unchecked, so viewDidLoad() must have built them
 * first.
 */
#include "account/QXLoginViewController.h"

#include "account/QXForgotPassWordViewController.h"
#include "account/QXLoginSession.h"
#include "account/QXRegisteredViewController.h"
#include "account/QXSocialLogin.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

const platform::Color kBoxLine = platform::Color::rgb255(212, 212, 212);
const platform::Color kFieldText = platform::Color::rgb255(80, 80, 80);

// The type buttons have tags 100 to 102. The tag minus 100 is the index into both arrays below and
// also the "type" sent to the server, so the order of the entries must not change. The tags must
// also stay clear of those handled in onClick().
constexpr int kFirstTypeTag = 100;
constexpr const char* kTitles[] = {"个人登录", "教练登录", "场馆登录"};
constexpr const char* kTypeNames[] = {"个人", "教练", "场馆"};

std::shared_ptr<platform::TextField> makeField(platform::Rect frame, const std::string& placeholder)
{
    auto field = std::make_shared<platform::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(15));
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setTextColor(kFieldText);
    return field;
}

} // namespace

void QXLoginViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(kTitles[0]);
    CountryNum_ = 0;
    // Matches the "+86" that tieUI() writes into the label. Requests use this string and never
    // read the label, so the two have to change together, as they do in getCountry().
    CountryStr_ = "86";
    tieChoose();
    tieUI();
    addTapGestureRecognizer();
}

// The box is already on the screen when it is returned. Callers just add its contents, placed
// relative to the box's own corner.
std::shared_ptr<platform::View> QXLoginViewController::addBox(platform::Rect frame)
{
    auto box = std::make_shared<platform::View>(frame);
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = kBoxLine;
    view()->addSubview(box);
    return box;
}

void QXLoginViewController::addDivider(platform::View& box, platform::Rect frame)
{
    auto line = std::make_shared<platform::View>(frame);
    line->setBackgroundColor(kBoxLine);
    box.addSubview(line);
}

void QXLoginViewController::tieChoose()
{
    const double width = platform::Screen::main().bounds().width();
    // Three buttons of 80 fill the 240 points exactly. On a 320-point screen the box starts at x =
    // 40.
    auto box = addBox(platform::Rect((width - 240) / 2, 80, 240, 35));
    // The button handlers hold the controller weakly: it owns the view that owns the buttons, and
    // a strong pointer would keep the whole ring alive after the screen is gone.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<platform::Button>(platform::Rect(i * 80, 0, 80, 35));
        button->setTag(kFirstTypeTag + i);
        button->setTitle(kTypeNames[i], platform::ControlStateNormal);
        button->setTitleColor(platform::Color::rgb255(105, 105, 105), platform::ControlStateNormal);
        button->setTitleColor(platform::Color::rgb255(105, 105, 105, 0.5), platform::ControlStateHighlighted);
        button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateSelected);
        // Clear rather than white, so the box's own background shows through a button that is not
        // selected.
        button->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(196, 196, 196)), platform::ControlStateHighlighted);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(96, 96, 96)), platform::ControlStateSelected);
        if (i == 0 || i == 2) {
            // The outer buttons follow the box's rounded ends so their fill does not poke out.
            button->layer().cornerRadius = 5;
            button->layer().maskedCorners = i == 0 ? (platform::Layer::MinXMinY | platform::Layer::MinXMaxY)
                                                   : (platform::Layer::MaxXMinY | platform::Layer::MaxXMaxY);
            // The rounded layer alone would not cut the background image, which would still fill
            // the square corners.
            button->setClipsToBounds(true);
        }
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::static_pointer_cast<QXLoginViewController>(weakSelf.lock()))
                self->onChoose(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        box->addSubview(button);
    }
    // The dividers are added after the buttons, so they are drawn above the fill of a selected or
    // pressed one.
    addDivider(*box, platform::Rect(80, 0, 0.5, 35));
    addDivider(*box, platform::Rect(160, 0, 0.5, 35));
    // Selected directly, in line with the title set in viewDidLoad(). onChoose() cannot do it
    // here, as it uses dsf_dlView_, which tieUI() creates later.
    std::static_pointer_cast<platform::Button>(box->viewWithTag(kFirstTypeTag))->setSelected(true);
}

void QXLoginViewController::tieUI()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double width = screen.width();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Shared by the country, login and link buttons. The stored handler captures just the weak
    // pointer, and onClick() tells the buttons apart by tag, so each button needs a tag of its
    // own.
    auto sendToOnClick = [this, weakSelf](platform::Button& button) {
        button.addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::static_pointer_cast<QXLoginViewController>(weakSelf.lock()))
                self->onClick(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
    };

    auto phoneBox = addBox(platform::Rect(20, 140, width - 40, 44));
    countriesLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 12, 60, 20));
    countriesLabel_->setFont(platform::Font::systemFont(15));
    countriesLabel_->setTextAlignment(platform::TextAlignment::Center);
    countriesLabel_->setTextColor(kFieldText);
    countriesLabel_->setText("+86");
    phoneBox->addSubview(countriesLabel_);
    auto arrow = std::make_shared<platform::ImageView>(platform::Rect(60, 17.67, 10, 8.67));
    arrow->setImage(platform::Image::named("countries_down"));
    phoneBox->addSubview(arrow);
    addDivider(*phoneBox, platform::Rect(80, 0, 0.5, 44));
    // Laid over the country label and the arrow, so a tap anywhere in the left 80 points opens the
    // picker. Its normal background is clear to leave both visible, and a light shade covers them
    // while it is pressed.
    auto countryButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 80, 44));
    countryButton->setTag(13);
    countryButton->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
    countryButton->setBackgroundImage(QXData::colorImage(platform::Color::blackColor().withAlpha(0.15)),
                                      platform::ControlStateHighlighted);
    countryButton->layer().cornerRadius = 5;
    // Just the left corners are rounded, because the right edge runs along the divider inside the
    // box.
    countryButton->layer().maskedCorners = platform::Layer::MinXMinY | platform::Layer::MinXMaxY;
    countryButton->setClipsToBounds(true);
    sendToOnClick(*countryButton);
    phoneBox->addSubview(countryButton);
    // On a 320-point screen the box is 280 wide and the field runs from 90 to 270, which leaves 10
    // points free after the divider and 10 at the right end.
    phoneField_ = makeField(platform::Rect(90, 7, width - 140, 30), "输入手机号码");
    phoneField_->setKeyboardType(platform::KeyboardType::PhonePad);
    phoneBox->addSubview(phoneField_);

    auto passWordBox = addBox(platform::Rect(20, 194, width - 40, 44));
    // Same text style as the phone field, but with 20 points free on either side of the box: 20 to
    // 260 of 280 on a 320-point screen.
    passWordField_ = makeField(platform::Rect(20, 7, width - 80, 30), "输入密码");
    passWordField_->setSecureTextEntry(true);
    passWordBox->addSubview(passWordField_);

    auto loginButton = std::make_shared<platform::Button>(platform::Rect(20, 260, width - 40, 45));
    loginButton->setTag(10);
    loginButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    loginButton->setTitle("登录", platform::ControlStateNormal);
    loginButton->titleLabel()->setFont(platform::Font::systemFont(18));
    loginButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    loginButton->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    sendToOnClick(*loginButton);
    view()->addSubview(loginButton);

    // The tags lead to the registration and password screens in onClick(). The second frame ends
    // at width - 20, in line with the right edge of the boxes above.
    const struct {
        int tag;
        const char* title;
        platform::Rect frame;
    } links[] = {{11, "注册", platform::Rect(20, 320, 40, 25)}, {12, "忘记密码", platform::Rect(width - 100, 320, 80, 25)}};
    for (const auto& link : links) {
        auto button = std::make_shared<platform::Button>(link.frame);
        button->setTag(link.tag);
        button->setTitle(link.title, platform::ControlStateNormal);
        button->titleLabel()->setFont(platform::Font::systemFont(13));
        button->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
        button->setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
        button->setBackgroundImage(QXData::colorImage(platform::Color::whiteColor()), platform::ControlStateNormal);
        button->layer().cornerRadius = 4;
        button->layer().borderWidth = 0.5;
        button->layer().borderColor = QXData::readStr("24C3BE");
        button->setClipsToBounds(true);
        sendToOnClick(*button);
        view()->addSubview(button);
    }

    // Placed flush with the bottom of the screen, and kept in a member because onChoose() hides
    // and shows it.
    dsf_dlView_ = QXSocialLogin::makeArea(*this, screen.height() - QXSocialLogin::kAreaHeight);
    view()->addSubview(dsf_dlView_);
}

// A tap on the view puts the keyboard away through dotap().
void QXLoginViewController::addTapGestureRecognizer()
{
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    tap->addTarget(this, [weakSelf](platform::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<QXLoginViewController>(weakSelf.lock()))
            self->dotap();
    });
    view()->addGestureRecognizer(tap);
}

void QXLoginViewController::dotap()
{
    // The checks allow a call before tieUI() has made the fields.
    if (phoneField_)
        phoneField_->resignFirstResponder();
    if (passWordField_)
        passWordField_->resignFirstResponder();
}

void QXLoginViewController::onChoose(platform::Button& sender)
{
    dotap();
    // Clearing the three buttons before selecting the sender keeps exactly one of them selected,
    // whichever was selected before.
    for (int i = 0; i < 3; ++i) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view()->viewWithTag(kFirstTypeTag + i)))
            button->setSelected(false);
    }
    sender.setSelected(true);
    // Tag 101 gives 1. The clamp keeps any other tag within 0 to 2, so the title lookup below
    // cannot run past the array.
    typeNum_ = std::clamp(sender.tag() - kFirstTypeTag, 0, 2);
    setTitle(kTitles[typeNum_]);
    // Venues log in by phone only.
    dsf_dlView_->setHidden(typeNum_ == 2);
}

void QXLoginViewController::getCountry(const platform::Json& country)
{
    // Kept so that the picker can be given the current choice the next time it opens.
    CountryNum_ = platform::intValue(platform::valueForKey(country, "id"));
    const std::string number = platform::stringValue(platform::valueForKey(country, "number"));
    // The label shows the number as it came, while the request needs it without the plus sign:
    // "+852" is displayed and "852" is stored, to be sent as "852-" and the phone number.
    CountryStr_ = number;
    std::erase(CountryStr_, '+');
    countriesLabel_->setText(number);
}

void QXLoginViewController::onClick(platform::Button& sender)
{
    auto navigation = navigationController();
    switch (sender.tag()) {
    case 1:
        if (navigation)
            navigation->popViewControllerAnimated(true);
        break;
    case 10: login(); break;
    case 11: {
        auto registration = std::make_shared<QXRegisteredViewController>();
        registration->setFhController(fhController_);
        push(registration);
        break;
    }
    case 12: {
        auto reset = std::make_shared<QXForgotPassWordViewController>();
        reset->setFhController(fhController_);
        push(reset);
        break;
    }
    case 13: {
        auto picker = std::make_shared<QXChooseCountryViewController>();
        // The picker reports back through getCountry(), so this screen is set as its delegate
        // before the push.
        picker->setDelegate(std::dynamic_pointer_cast<QXChooseCountryViewControllerDelegate>(shared_from_this()));
        picker->setChooseNum(CountryNum_);
        push(picker);
        break;
    }
    default:
        // The social platform buttons have tags defined by QXSocialLogin, so they are tested here
        // and not listed as cases. Any other tag does nothing.
        if (QXSocialLogin::isPlatformTag(sender.tag()))
            socialLogin(sender.tag());
        break;
    }
}

void QXLoginViewController::push(const std::shared_ptr<platform::ViewController>& screen)
{
    // Without a navigation controller the new screen is simply dropped.
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void QXLoginViewController::login()
{
    dotap();
    // Tested before the fields, so another tap during a running login gives neither a second
    // request nor a message.
    if (loginInFlight_)
        return;
    if (phoneField_->text().empty()) {
        platform::Toast::show("请输入手机号码！", view().get());
        return;
    }
    if (passWordField_->text().empty()) {
        platform::Toast::show("请输入密码！", view().get());
        return;
    }
    // Set after the field checks, because an early return with the flag up would block further
    // logins. From here on the reply block is what takes it down.
    loginInFlight_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    // With the default country, the typed number 12345 goes out as "86-12345". The type is the one
    // selected at this moment, so switching it during the wait does not change this request.
    const std::string query = QXQuery()
                                  .add("phoneNum", CountryStr_ + "-" + phoneField_->text())
                                  .add("passWord", passWordField_->text())
                                  .add("type", typeNum_)
                                  .str();
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/login/token"), query);
    // The reply keeps the screen: a login accepted after the user went back still counts.
    auto self = std::static_pointer_cast<QXLoginViewController>(shared_from_this());
    request->setBlock([self](const std::string& data, float) {
        // The progress display and the flag are cleared before the reply is looked at, so a
        // refused login leaves the screen ready for another try.
        platform::ProgressHUD::hideHUDForView(self->view().get(), true);
        self->loginInFlight_ = false;
        self->loginDidAnswer(QXReply::decode(data));
    });
}

void QXLoginViewController::socialLogin(int tag)
{
    if (loginInFlight_)
        return;
    loginInFlight_ = true;
    auto self = std::static_pointer_cast<QXLoginViewController>(shared_from_this());
    QXSocialLogin::start(tag, typeNum_, view(), [self](const std::optional<QXReply>& reply) {
        // The flag is cleared whether or not there is a reply. An empty one ends the attempt here
        // without a message, and a real one takes the same path as a phone login.
        self->loginInFlight_ = false;
        if (reply)
            self->loginDidAnswer(*reply);
    });
}

void QXLoginViewController::loginDidAnswer(const QXReply& reply)
{
    if (!reply.ok()) {
        // A refusal keeps the screen and the typed text, so the toast can sit on this view.
        platform::Toast::show(reply.message, view().get());
        return;
    }
    QXLoginSession::acceptLogin(reply.data, "登录成功！");
    // Back to the screen below this one; when the user has left already there is nothing to pop.
    auto navigation = navigationController();
    // The comparison also covers a screen opened on top during the wait, such as registration:
    // popping then would close that screen instead of this one, so nothing is popped.
    if (navigation && navigation->topViewController() == shared_from_this())
        navigation->popViewControllerAnimated(true);
}

// Logs in to the chat service alone. It sends no request to the login address used above and
// stores none of the login state.
void QXLoginViewController::loginWithUsernamePassword(const std::string& username, const std::string& password)
{
    QXLoginSession::loginWithUsernamePassword(username, password);
}
