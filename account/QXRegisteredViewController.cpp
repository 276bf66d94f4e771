/*
 * Runs the sign-up screen for person, coach and venue accounts: one phone, code and password form,
 * extra rows for venues and a social login area. viewDidLoad builds the scroll view first because
 * everything else is added to it; after that, changing the type only shows, hides and moves views
 * that already exist. typeNum_ ties the parts together: it drives the titles, layout, scroll
 * offsets, checks and the type sent to the server. Apart from the type buttons, taps arrive in
 * onClick by tag. Registration runs through refusal, the request, registrationDidAnswer and
 * pushProfileForm, while social login returns to an earlier screen. Both share inFlight_, so only
 * one of them runs at a time.
 */
#include "account/QXRegisteredViewController.h"

#include "account/QXGeRenInfoViewController.h"
#include "account/QXLoginSession.h"
#include "account/QXSocialLogin.h"
#include "coach/QXJiaoLianInfoViewController.h"
#include "coach/QXQiYeInfoViewController.h"
#include "common/QXChooseCountryViewController.h"
#include "common/QXCityViewController.h"
#include "common/QXData.h"
#include "common/QXWebViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/foundation/Text.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

const platform::Color kRegisterBoxLine = platform::Color::rgb255(212, 212, 212);
const platform::Color kRegisterFieldText = platform::Color::rgb255(80, 80, 80);

// Both arrays are indexed by the account type, 0 to 2, which is also the button position and the
// number sent as "type". Reordering one means reordering the other, kVenue and the branches in
// pushProfileForm.
constexpr const char* kRegisterTitles[] = {"个人注册", "教练注册", "场馆注册"};
constexpr const char* kRegisterTypeNames[] = {"个人", "教练", "场馆"};
constexpr int kVenue = 2;
// Form block positions: a venue's own rows come first.
constexpr double kFormY = 70;
// The venue rows take the form's usual place and push it down by their own height: 70 + 162 = 232.
// A change to the height in addVenueBlock has to be carried over here and into the venue offsets
// of textFieldDidBeginEditing.
constexpr double kVenueFormY = 232;
// Short screens need room to scroll the social area and the venue rows into view.
constexpr double kShortScreen = 500;

std::shared_ptr<platform::View> whiteBox(platform::Rect frame)
{
    auto box = std::make_shared<platform::View>(frame);
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = kRegisterBoxLine;
    return box;
}

std::shared_ptr<platform::TextField> makeField(platform::Rect frame, const std::string& placeholder,
                                               const std::weak_ptr<platform::TextFieldDelegate>& delegate)
{
    auto field = std::make_shared<platform::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(15));
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setTextColor(kRegisterFieldText);
    // The delegate is what makes the country and city fields open pickers and the others scroll
    // into place. It is passed as a weak_ptr, since the controller owns the fields.
    field->setDelegate(delegate);
    return field;
}

void styleSmallLink(platform::Button& button)
{
    button.titleLabel()->setFont(platform::Font::systemFont(13));
    button.setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    button.setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
    button.setBackgroundImage(QXData::colorImage(platform::Color::whiteColor()), platform::ControlStateNormal);
    button.layer().cornerRadius = 4;
    button.layer().borderWidth = 0.5;
    button.layer().borderColor = QXData::readStr("24C3BE");
    // The white fill is a background image, not a background colour, so it needs clipping to
    // follow the rounded corners. whiteBox manages without, because a layer rounds its own
    // background colour.
    button.setClipsToBounds(true);
}

} // namespace

void QXRegisteredViewController::viewDidLoad()
{
    // The order matters: tieChoose and tieUI add their views to scrollView_, which addScrollView
    // creates. The work belongs here and not in a constructor, because shared_from_this() and
    // weak_from_this() need a shared_ptr that already owns the controller.
    QXLogViewController::viewDidLoad();
    setTitle(kRegisterTitles[0]);
    addScrollView();
    tieChoose();
    tieUI();
    addTapGestureRecognizer();
}

void QXRegisteredViewController::addScrollView()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    scrollView_->setBackgroundColor(platform::Color::clear());
    // The content is one point taller than the frame (H - 63 against H - 64), so the page can be
    // dragged even when everything fits. On a screen 568 high that is 505 against 504.
    scrollView_->setContentSize(platform::Size{screen.width(), screen.height() - 63});
    scrollView_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    view()->addSubview(scrollView_);
}

void QXRegisteredViewController::tieChoose()
{
    const double W = platform::Screen::main().bounds().width();
    chooseBox_ = whiteBox(platform::Rect((W - 240) / 2, 16, 240, 35));
    scrollView_->addSubview(chooseBox_);
    // The controller owns the buttons through chooseBox_, so a strong capture in their handlers
    // would form a cycle and keep the screen alive for good. The handler does nothing once the
    // controller is gone.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<platform::Button>(platform::Rect(i * 80, 0, 80, 35));
        button->setTag(kFirstTypeTag + i);
        button->setTitle(kRegisterTypeNames[i]);
        button->setTitleColor(platform::Color::rgb255(105, 105, 105), platform::ControlStateNormal);
        button->setTitleColor(platform::Color::rgb255(105, 105, 105, 0.5), platform::ControlStateHighlighted);
        button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateSelected);
        button->setBackgroundImage(QXData::colorImage(platform::Color::clear()), platform::ControlStateNormal);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(196, 196, 196)), platform::ControlStateHighlighted);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb255(96, 96, 96)), platform::ControlStateSelected);
        if (i == 0 || i == 2) {
            // The outer buttons follow the box's rounded ends so their fill does not poke out.
            button->layer().cornerRadius = 5;
            // MinX is the left edge and MaxX the right, so the first button is rounded on the left
            // and the third on the right. The middle one stays square.
            button->layer().maskedCorners = i == 0 ? (platform::Layer::MinXMinY | platform::Layer::MinXMaxY)
                                                   : (platform::Layer::MaxXMinY | platform::Layer::MaxXMaxY);
            button->setClipsToBounds(true);
        }
        button->addTarget(this, [weakSelf](platform::Control& sender) {
            if (auto self = std::dynamic_pointer_cast<QXRegisteredViewController>(weakSelf.lock()))
                self->onChoose(static_cast<platform::Button&>(sender));
        }, platform::TouchUpInside);
        button->setSelected(i == 0);
        chooseBox_->addSubview(button);
    }
    // The dividers sit on the button edges, 80 and 160 of the 240 wide box. They are added after
    // the buttons so that a selected button's dark fill does not cover them.
    for (double x : {80.0, 160.0}) {
        auto line = std::make_shared<platform::View>(platform::Rect(x, 0, 0.5, 35));
        line->setBackgroundColor(kRegisterBoxLine);
        chooseBox_->addSubview(line);
    }
}

void QXRegisteredViewController::tieUI()
{
    addFormBlock();
    const double H = platform::Screen::main().bounds().height();
    const double W = platform::Screen::main().bounds().width();
    // The area is placed from the bottom of the screen: with H = 568 it starts at 399 in a scroll
    // view 504 high, leaving 105 points. On a short screen that position would run into the form,
    // which ends at 70 + 300 = 370, so it is fixed at 400 and the content grows to 510. With H =
    // 480 the frame is 416 high, and 94 points can be scrolled.
    dsf_dlView_ = QXSocialLogin::makeArea(*this, H > kShortScreen ? H - 169 : 400);
    scrollView_->addSubview(dsf_dlView_);
    if (H <= kShortScreen)
        scrollView_->setContentSize(platform::Size{W, 510});
    addVenueBlock();
}

void QXRegisteredViewController::addFormBlock()
{
    const double W = platform::Screen::main().bounds().width();
    const auto click = onClickAction();
    const auto fieldDelegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    // The block's height is the end of its last line, 275 + 25 = 300. Anything added lower would
    // fall outside the bounds and receive no touches unless the height grows too.
    zhuce_infoView_ = std::make_shared<platform::View>(platform::Rect(0, kFormY, W, 300));
    scrollView_->addSubview(zhuce_infoView_);
    // Rows are 54 apart, a 44 point box and a 10 point gap. The phone and code rows take 0 and 54,
    // and the password rows below continue at 108 and 162.
    smsCode_->addPhoneRow(*zhuce_infoView_, 0, click, fieldDelegate);
    smsCode_->addCodeRow(*zhuce_infoView_, 54, click, fieldDelegate);

    // The field column holds references to the members, so assigning row.field in the loop sets
    // passWordField_ and passWordFieldAg_ themselves, even though the row is const.
    const struct {
        double y;
        const char* placeholder;
        std::shared_ptr<platform::TextField>& field;
    } passwordRows[] = {{108, "输入密码", passWordField_}, {162, "确认密码", passWordFieldAg_}};
    for (const auto& row : passwordRows) {
        auto box = whiteBox(platform::Rect(20, row.y, W - 40, 44));
        row.field = makeField(platform::Rect(20, 7, W - 80, 30), row.placeholder, fieldDelegate);
        row.field->setSecureTextEntry(true);
        box->addSubview(row.field);
        zhuce_infoView_->addSubview(box);
    }

    auto registerButton = std::make_shared<platform::Button>(platform::Rect(20, 220, W - 40, 45));
    registerButton->setTag(kRegisterTag);
    registerButton->setBackgroundImage(platform::Image::named("log_but"), platform::ControlStateNormal);
    registerButton->setTitle("注册");
    registerButton->titleLabel()->setFont(platform::Font::systemFont(18));
    registerButton->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    registerButton->setTitleColor(platform::Color::whiteColor().withAlpha(0.5), platform::ControlStateHighlighted);
    registerButton->addTarget(this, click, platform::TouchUpInside);
    zhuce_infoView_->addSubview(registerButton);

    addAgreementLine(*zhuce_infoView_);
}

void QXRegisteredViewController::addAgreementLine(platform::View& block)
{
    const double W = platform::Screen::main().bounds().width();
    const auto click = onClickAction();

    agreementBox_ = std::make_shared<platform::Button>(platform::Rect(20, 275, 25, 25));
    agreementBox_->setTag(kAgreementBoxTag);
    agreementBox_->setImage(platform::Image::named("tongyi_xie"), platform::ControlStateNormal);
    agreementBox_->setImage(platform::Image::named("tongyi_xie_en"), platform::ControlStateSelected);
    agreementBox_->addTarget(this, click, platform::TouchUpInside);
    block.addSubview(agreementBox_);

    auto label = std::make_shared<platform::Label>(platform::Rect(50, 275, 100, 25));
    label->setText("我已阅读并同意");
    label->setFont(platform::Font::systemFont(11));
    label->setTextColor(QXData::readStr("999999"));
    block.addSubview(label);

    auto link = std::make_shared<platform::Button>(platform::Rect(125, 275, W - 190, 25));
    link->setTag(kAgreementLinkTag);
    link->setTitle("《Vellin者用户服务协议》");
    link->titleLabel()->setFont(platform::Font::systemFont(11));
    link->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    link->setTitleColor(QXData::readStr("24C3BE"), platform::ControlStateNormal);
    link->setTitleColor(QXData::readBStr("24C3BE"), platform::ControlStateHighlighted);
    link->addTarget(this, click, platform::TouchUpInside);
    block.addSubview(link);

    auto login = std::make_shared<platform::Button>(platform::Rect(W - 60, 275, 40, 25));
    login->setTag(kLoginTag);
    login->setTitle("登录");
    styleSmallLink(*login);
    login->addTarget(this, click, platform::TouchUpInside);
    block.addSubview(login);
}

void QXRegisteredViewController::addVenueBlock()
{
    const double W = platform::Screen::main().bounds().width();
    const auto fieldDelegate = std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this());
    // The block covers the place where the form starts, so it stays hidden until layoutForType
    // shows it and moves the form down in the same step. Its last box ends at 108 + 44 = 152, and
    // the remaining 10 points are the gap above the form.
    jg_infoView_ = std::make_shared<platform::View>(platform::Rect(0, kFormY, W, 162));
    jg_infoView_->setHidden(true);
    scrollView_->addSubview(jg_infoView_);

    // As with the password rows, the references let the loop fill in the members. The icon frames
    // are centred by hand in the 44 point box, for example 17.67 + 8.67 / 2 = 22, and the text
    // fields end at W - 80, clear of the icons at W - 65.
    const struct {
        double y;
        const char* placeholder;
        std::shared_ptr<platform::TextField>& field;
        const char* icon;
        platform::Rect iconFrame;
    } rows[] = {
        {0, "国家", gjTextField_, "countries_down", platform::Rect(W - 65, 17.67, 10, 8.67)},
        {54, "城市", catyField_, "countries_down", platform::Rect(W - 65, 17.67, 10, 8.67)},
        {108, "场馆邮箱账号", emailField_, "email_icon", platform::Rect(W - 65, 12.33, 18.67, 19.33)},
    };
    for (const auto& row : rows) {
        auto box = whiteBox(platform::Rect(20, row.y, W - 40, 44));
        row.field = makeField(platform::Rect(10, 7, W - 90, 30), row.placeholder, fieldDelegate);
        box->addSubview(row.field);
        auto icon = std::make_shared<platform::ImageView>(row.iconFrame);
        icon->setImage(platform::Image::named(row.icon));
        box->addSubview(icon);
        jg_infoView_->addSubview(box);
    }
    emailField_->setKeyboardType(platform::KeyboardType::EmailAddress);
}

// Closes the keyboard whichever field has it and undoes the scrolling done by
// textFieldDidBeginEditing. The type change, both pickers and the register button call it first,
// so they start from the page at rest. Fields not built yet are skipped, but smsCode_ itself must
// exist.
void QXRegisteredViewController::dotap()
{
    for (const auto& field : {smsCode_->phoneField(), smsCode_->codeField(), passWordField_, passWordFieldAg_,
                              gjTextField_, catyField_, emailField_}) {
        if (field)
            field->resignFirstResponder();
    }
    if (scrollView_)
        platform::View::animate(0.2, [this] { scrollView_->setContentOffset(platform::Point{0, 0}); });
}

void QXRegisteredViewController::onChoose(platform::Button& sender)
{
    dotap();
    // The buttons do not exclude one another by themselves, so all three are cleared before the
    // tapped one is selected. Tapping the current type therefore leaves it selected.
    for (int i = 0; i < 3; ++i) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(chooseBox_->viewWithTag(kFirstTypeTag + i)))
            button->setSelected(false);
    }
    sender.setSelected(true);
    // typeNum_ indexes kRegisterTitles, so the clamp keeps it within 0 to 2 whatever tag the
    // sender has.
    typeNum_ = std::clamp(sender.tag() - kFirstTypeTag, 0, 2);
    platform::View::animate(0.2, [this] { layoutForType(); });
}

// onChoose runs this inside an animation block, so the form slides to its new position. Each
// property is set for both cases, venue or not, which lets the user switch back and forth in any
// order.
void QXRegisteredViewController::layoutForType()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const bool venue = typeNum_ == kVenue;
    setTitle(kRegisterTitles[typeNum_]);
    // Venues register by phone only; what was typed anywhere stays.
    dsf_dlView_->setHidden(venue);
    jg_infoView_->setHidden(!venue);
    platform::Rect frame = zhuce_infoView_->frame();
    frame.origin.y = venue ? kVenueFormY : kFormY;
    zhuce_infoView_->setFrame(frame);
    if (screen.height() < kShortScreen)
        scrollView_->setContentSize(platform::Size{screen.width(), venue ? 550.0 : 510.0});
    smsCode_->phoneField()->setPlaceholder(venue ? "输入运营者手机号码" : "输入手机号码");
}

// The box counts as agreed while it is not selected, so a freshly built form starts out agreed and
// the first tap withdraws it. The two images set in addAgreementLine follow the same meaning of
// the selected state. Before the box exists the answer is no.
bool QXRegisteredViewController::isAgreed() const { return agreementBox_ && !agreementBox_->isSelected(); }

// Country and city are text fields only in looks: returning false keeps the keyboard away, and the
// picker's delegate call fills in the text later.
bool QXRegisteredViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    if (&textField == gjTextField_.get()) {
        chooseVenueCountry();
        return false;
    }
    if (&textField == catyField_.get()) {
        chooseVenueCity();
        return false;
    }
    return true;
}

void QXRegisteredViewController::textFieldDidBeginEditing(platform::TextField& textField)
{
    const bool venue = typeNum_ == kVenue;
    // Each offset brings its field to a fixed height, so the keyboard does not hide it. For the
    // first password row a person has 70 + 108 - 108 = 70 points from the top of the scroll view,
    // a venue 232 + 108 - 282 = 58. The email row also lands at 70 + 108 - 120 = 58. Country and
    // city are absent because they never begin editing. Moving a row means changing its entry
    // here.
    const struct {
        platform::TextField* field;
        double offset;
        double venueOffset;
    } offsets[] = {
        {smsCode_->phoneField().get(), 0, 174},   {smsCode_->codeField().get(), 54, 228},
        {passWordField_.get(), 108, 282},         {passWordFieldAg_.get(), 162, 336},
        {emailField_.get(), 0, 120},
    };
    for (const auto& entry : offsets) {
        if (entry.field != &textField)
            continue;
        const double y = venue ? entry.venueOffset : entry.offset;
        platform::View::animate(0.2, [this, y] { scrollView_->setContentOffset(platform::Point{0, y}); });
        return;
    }
}

void QXRegisteredViewController::chooseVenueCountry()
{
    dotap();
    auto picker = std::make_shared<QXChooseCountryViewController>();
    picker->setDelegate(std::dynamic_pointer_cast<QXChooseCountryViewControllerDelegate>(shared_from_this()));
    // The earlier choice goes along as a number, with 0 standing for no choice yet.
    picker->setChooseNum(CountryId_ ? platform::intValue(std::string_view(*CountryId_)) : 0);
    push(picker);
}

void QXRegisteredViewController::chooseVenueCity()
{
    dotap();
    // The city picker is given the country's id, so a country has to be chosen first. The test is
    // on CountryId_, which getCountry sets together with the visible name.
    if (!CountryId_) {
        platform::Toast::show("请选择国家", view().get());
        return;
    }
    auto picker = std::make_shared<QXCityViewController>();
    picker->setDelegate(std::dynamic_pointer_cast<QXCityViewControllerDelegate>(shared_from_this()));
    picker->setIdStr(*CountryId_);
    push(picker);
}

void QXRegisteredViewController::getCountry(const platform::Json& country)
{
    // The server wants the country's id; the field shows its name. The city is left as it was.
    CountryId_ = platform::stringValue(platform::valueForKey(country, "id"));
    gjTextField_->setText(platform::stringValue(platform::valueForKey(country, "name")));
}

void QXRegisteredViewController::getCityName(const platform::Json& city)
{
    // Unlike the country, the city has no separate id here: the text put in the field is exactly
    // what registerAccount sends as "city".
    catyField_->setText(platform::stringValue(platform::valueForKey(city, "cityNum")));
}

void QXRegisteredViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
    case kLoginTag:
        // The login link goes back one screen, just as tag 1 does, and does not push a login
        // screen on top of this one.
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kRegisterTag: registerAccount(); break;
    case kAgreementBoxTag: sender.setSelected(!sender.isSelected()); break;
    case QXSmsCode::kCountryButtonTag: smsCode_->chooseCountry(*this); break;
    case QXSmsCode::kCodeButtonTag: smsCode_->requestCode(*this); break;
    case kAgreementLinkTag: openAgreement(); break;
    default:
        if (QXSocialLogin::isPlatformTag(sender.tag()))
            socialLogin(sender.tag());
        break;
    }
}

void QXRegisteredViewController::push(const std::shared_ptr<platform::ViewController>& screen)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void QXRegisteredViewController::openAgreement()
{
    auto page = std::make_shared<QXWebViewController>();
    page->setTitStr("Vellin者用户服务协议");
    page->setUrl(QXServer::url("/wapi/homepage/agreement"));
    push(page);
}

// Returns the message for the first rule that fails, or nullopt when the form may be sent, so the
// order decides what the user is told. Two empty passwords match each other and are caught by the
// length rule instead.
std::optional<std::string> QXRegisteredViewController::refusal() const
{
    const std::string& passWord = passWordField_->text();
    // Length is counted in UTF-16 units, not bytes or visible characters: a common Chinese
    // character counts as 1 and most emoji as 2 or more, so three simple emoji already reach the
    // minimum of 6.
    const size_t length = platform::utf16Length(passWord);
    if (!isAgreed())
        return "请同意《Vellin者用户服务协议》";
    if (passWord != passWordFieldAg_->text())
        return "两次输入密码不一致！";
    if (length < 6 || length > 16)
        return "请输入6-16位有效密码";
    if (platform::utf16Length(smsCode_->codeField()->text()) < 4)
        return "请输入有效验证码！";
    if (smsCode_->phoneField()->text().empty())
        return "请输入有效手机号码！";
    if (typeNum_ == kVenue) {
        if (gjTextField_->text().empty())
            return "请选择国家！";
        if (catyField_->text().empty())
            return "请选择城市！";
        if (emailField_->text().empty())
            return "请输入邮箱邮箱！";
    }
    return std::nullopt;
}

void QXRegisteredViewController::registerAccount()
{
    if (inFlight_)
        return;
    dotap();
    if (const auto refused = refusal()) {
        platform::Toast::show(*refused, view().get());
        return;
    }
    QXQuery query;
    // Country code and number travel as one value joined by a dash: "86" and "123" would be sent
    // as "86-123".
    query.add("phoneNum", smsCode_->CountryStr() + "-" + smsCode_->phoneField()->text())
        .add("codeNum", smsCode_->codeField()->text())
        .add("passWord", passWordField_->text())
        .add("type", typeNum_);
    // Venue values typed before switching to another type stay in their hidden fields, so this
    // test is what keeps them out of a person's or coach's request.
    if (typeNum_ == kVenue)
        query.add("countries", CountryId_.value_or("")).add("city", catyField_->text()).add("email", emailField_->text());

    // Set only after the checks have passed, since a refused form gets no reply that could clear
    // the flag. The reply clears it before looking at the result, so the user can try again after
    // an error.
    inFlight_ = true;
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/register/register"), query.str());
    // The reply keeps the screen: an account created after the user went back is still logged
    // in. The form opened is the one of the type that was registered.
    auto self = std::static_pointer_cast<QXRegisteredViewController>(shared_from_this());
    // Copied now because typeNum_ follows the type buttons and may differ by the time the reply
    // arrives.
    const int registeredType = typeNum_;
    request->setBlock([self, registeredType](const std::string& data, float) {
        self->inFlight_ = false;
        platform::ProgressHUD::hideHUDForView(self->view().get(), true);
        self->registrationDidAnswer(QXReply::decode(data), registeredType);
    });
}

void QXRegisteredViewController::registrationDidAnswer(const QXReply& reply, int typeNum)
{
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    // The login is stored before any navigation, so it holds even when pushProfileForm decides not
    // to open a form.
    QXLoginSession::acceptLogin(reply.data, "注册成功！");
    pushProfileForm(typeNum);
}

void QXRegisteredViewController::pushProfileForm(int typeNum)
{
    // Only over this screen: a user who went back meanwhile is logged in but not pulled forward.
    auto navigation = navigationController();
    // The test also fails when this screen is still in the stack but covered, for instance by the
    // agreement page; then no form is opened.
    if (!navigation || navigation->topViewController() != shared_from_this())
        return;
    std::shared_ptr<platform::ViewController> form;
    if (typeNum == 1) {
        auto coach = std::make_shared<QXJiaoLianInfoViewController>();
        coach->setIsLog(true);
        form = coach;
    } else if (typeNum == kVenue) {
        auto venue = std::make_shared<QXQiYeInfoViewController>();
        venue->setIsLog(true);
        form = venue;
    } else {
        auto person = std::make_shared<QXGeRenInfoViewController>();
        person->setIsLog(true);
        form = person;
    }
    navigation->pushViewController(form, true);
}

void QXRegisteredViewController::socialLogin(int tag)
{
    if (inFlight_)
        return;
    inFlight_ = true;
    auto self = std::static_pointer_cast<QXRegisteredViewController>(shared_from_this());
    // An empty reply means there is no server answer to handle, so only the flag is released and
    // no message is shown. The type passed along is the one selected at the moment of the tap.
    QXSocialLogin::start(tag, typeNum_, view(), [self](const std::optional<QXReply>& reply) {
        self->inFlight_ = false;
        if (reply)
            self->socialLoginDidAnswer(*reply);
    });
}

void QXRegisteredViewController::socialLoginDidAnswer(const QXReply& reply)
{
    if (!reply.ok()) {
        platform::Toast::show(reply.message, view().get());
        return;
    }
    QXLoginSession::acceptLogin(reply.data, "登录成功！");
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Straight back to the screen that wanted a login, past login and registration together.
    const auto target = fhController();
    const auto& stack = navigation->viewControllers();
    // The target may be unset or may have left the stack by now, so it is looked up before popping
    // to it. Without a usable target the user lands on the root screen of this stack.
    if (target && std::find(stack.begin(), stack.end(), target) != stack.end())
        navigation->popToViewControllerAnimated(target, true);
    else
        navigation->popToRootViewControllerAnimated(true);
}
