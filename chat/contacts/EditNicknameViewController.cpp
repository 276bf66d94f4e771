/*
 * Builds a form of one text field, a save button and a tip, and hands the typed nickname to the
 * chat client. viewDidLoad stacks the three from top to bottom, the button and the tip placed by
 * the frame of the view above them. After that, control comes through two handlers: an edit
 * recolours the tip, and a press on the button runs doSave, which either alerts and stays or saves
 * and pops.
 */
#include "chat/contacts/EditNicknameViewController.h"

#include "chat/contacts/UIViewControllerDismissKeyboard.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasure.h"

namespace {

std::string nicknameText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

constexpr double kNicknameWidth = 290;

} // namespace

void EditNicknameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(nicknameText("setting.editName"));
    view()->setBackgroundColor(platform::Color::whiteColor());
    // The order is fixed: setupButton reads the frame of nickTextField_ and setupLabel that of
    // saveButton_, so either would meet a null pointer if run too early.
    setupTextField();
    setupButton();
    setupLabel();
    UIViewControllerDismissKeyboard::setupForDismissKeyboard(*this);
}

void EditNicknameViewController::setupTextField()
{
    // Centres the column: a view 320 wide gives x = 15, which the button and then the tip take
    // over from the frame above.
    const double x = (view()->frame().width() - kNicknameWidth) / 2;
    nickTextField_ = std::make_shared<platform::TextField>(platform::Rect(x, 20, kNicknameWidth, 40));
    nickTextField_->layer().cornerRadius = 5;
    nickTextField_->layer().borderWidth = 0.5;
    nickTextField_->layer().borderColor = platform::Color::lightGrayColor();
    nickTextField_->setBackgroundColor(platform::Color::whiteColor());
    nickTextField_->setFont(platform::Font::systemFont(15));
    nickTextField_->setPlaceholder(nicknameText("setting.inputName"));
    nickTextField_->setReturnKeyType(platform::ReturnKeyType::Next);
    nickTextField_->setEnablesReturnKeyAutomatically(true);
    auto self = std::static_pointer_cast<EditNicknameViewController>(shared_from_this());
    nickTextField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    // The field is a member and keeps this handler, so a strong capture would tie the screen and
    // the field into a cycle.
    std::weak_ptr<EditNicknameViewController> weak = self;
    nickTextField_->addTarget(this, [weak](platform::Control& sender) {
        if (auto alive = weak.lock())
            alive->textFieldDidChange(static_cast<platform::TextField&>(sender));
    }, platform::Control::EditingChanged);
    view()->addSubview(nickTextField_);
}

void EditNicknameViewController::setupButton()
{
    // The field ends at 20 + 40 = 60, so the button starts at 70 and ends at 110, and the tip
    // starts at 120.
    const platform::Rect field = nickTextField_->frame();
    saveButton_ = std::make_shared<platform::Button>(platform::Rect(field.x(), field.maxY() + 10, kNicknameWidth, 40));
    saveButton_->setBackgroundColor(platform::Color::rgb255(0, 172, 255));
    saveButton_->setTitle(nicknameText("setting.saveName"), platform::ControlStateNormal);
    std::weak_ptr<EditNicknameViewController> weak = std::static_pointer_cast<EditNicknameViewController>(shared_from_this());
    saveButton_->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->doSave();
    }, platform::Control::TouchUpInside);
    view()->addSubview(saveButton_);
}

void EditNicknameViewController::setupLabel()
{
    const std::string tip = nicknameText("setting.edittips");
    const auto font = platform::Font::systemFont(14);
    // Measured with the label's own font and width, so the frame follows the length of the
    // translated tip.
    const double height = platform::TextMeasure::current().boundingSize(tip, font, kNicknameWidth).height;
    const platform::Rect button = saveButton_->frame();
    tipLabel_ = std::make_shared<platform::Label>(platform::Rect(button.x(), button.maxY() + 10, kNicknameWidth, height));
    tipLabel_->setTextAlignment(platform::TextAlignment::Left);
    tipLabel_->setFont(font);
    tipLabel_->setTextColor(platform::Color::lightGrayColor());
    tipLabel_->setText(tip);
    // The quotient is cut to a whole number: a height of 34 gives 34 / 14 = 2.4, so 2 lines.
    tipLabel_->setNumberOfLines(int(height / 14));
    view()->addSubview(tipLabel_);
}

void EditNicknameViewController::textFieldDidChange(platform::TextField& textField)
{
    // Red while the field holds text, and grey again once it is cleared.
    tipLabel_->setTextColor(textField.text().empty() ? platform::Color::lightGrayColor() : platform::Color::redColor());
}

void EditNicknameViewController::doSave()
{
    const std::string nickname = nickTextField_->text();
    if (nickname.empty()) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            nicknameText("prompt"), nicknameText("setting.namenotempty"), {}, nicknameText("ok"), {})
            ->show();
        return;
    }
    // The screen pops right after this call and waits for no result.
    platform::ChatClient::shared().setApnsNickname(nickname);
    if (auto stack = navigationController())
        stack->popViewControllerAnimated(true);
}
