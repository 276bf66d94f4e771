/*
 * Collects a group's name, description and permissions, then creates it with the members picked on
 * a second screen. The right bar button runs addContacts, which demands a name and pushes the
 * chooser; the chooser's answer arrives in viewControllerDidFinishSelectedSources, and the group
 * is created there. The fields are built on first use and read again at that point, so they hold
 * the user's input in between. The two switches keep isPublic_ and isMemberOn_ up to date, and
 * groupStyle packs both into the number sent to the client.
 */
#include "chat/contacts/CreateGroupViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ContactSelectionViewController.h"
#include "chat/contacts/IMTextView.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/services/ChatBuddy.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string createText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

// The caption of the second switch and the meaning of its position, by style.
const char* memberCaptionKey(bool isPublic) { return isPublic ? "group.create.occupantJoinPermissions" : "group.create.occupantPermissions"; }
// The second switch means different things by type: on a public group it decides whether joining
// is open or needs an application, on a private one whether members may invite.
const char* memberLabelKey(bool isPublic, bool on)
{
    if (isPublic)
        return on ? "group.create.open" : "group.create.needApply";
    return on ? "group.create.allowedOccupantInvite" : "group.create.unallowedOccupantInvite";
}

std::shared_ptr<platform::Label> switchLabel(platform::Rect frame, double fontSize, const std::string& text, bool grey)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(fontSize));
    // Two lines let a longer translated caption wrap inside the narrow frame.
    label->setNumberOfLines(2);
    label->setBackgroundColor(platform::Color::clear());
    if (grey)
        label->setTextColor(platform::Color::grayColor());
    label->setText(text);
    return label;
}

} // namespace

std::shared_ptr<CreateGroupViewController> CreateGroupViewController::init() { return std::make_shared<CreateGroupViewController>(); }

// Needs a shared_ptr that owns the object, so neither it nor the getters that set a delegate may
// be called from a constructor.
std::shared_ptr<CreateGroupViewController> CreateGroupViewController::self()
{
    return std::static_pointer_cast<CreateGroupViewController>(shared_from_this());
}

void CreateGroupViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(createText("title.createGroup"));
    view()->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));

    auto add = std::make_shared<platform::Button>(platform::Rect(0, 0, 60, 44));
    add->setTitle(createText("group.create.addOccupant"), platform::ControlStateNormal);
    add->titleLabel()->setFont(platform::Font::systemFont(14));
    add->setTitleColor(platform::Color::rgb255(32, 134, 158), platform::ControlStateNormal);
    add->setTitleColor(platform::Color::whiteColor(), platform::ControlStateHighlighted);
    // The controller keeps the bar item, which keeps the button and its closure. A strong capture
    // would close that ring and the screen would never be freed.
    std::weak_ptr<CreateGroupViewController> weak = self();
    add->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->addContacts();
    }, platform::Control::TouchUpInside);
    rightItem_ = platform::BarButtonItem::initWithCustomView(add);
    navigationItem().rightBarButtonItem = rightItem_;
    SearchListParts::addBackButton(*this);

    // These calls build the three views, as each getter creates its view on first use.
    view()->addSubview(textField());
    view()->addSubview(textView());
    view()->addSubview(switchView());
}

// Builds the name field once and hands back the same one afterwards. addContacts and the creation
// step read the text through this getter, so they see what the user typed.
const std::shared_ptr<platform::TextField>& CreateGroupViewController::textField()
{
    if (!textField_) {
        textField_ = std::make_shared<platform::TextField>(platform::Rect(10, 10, 300, 40));
        textField_->layer().borderColor = platform::Color::lightGrayColor();
        textField_->layer().borderWidth = 0.5;
        textField_->layer().cornerRadius = 3;
        // An empty view 5 wide serves as the left margin of the text.
        textField_->setLeftView(std::make_shared<platform::View>(platform::Rect(0, 0, 5, 30)));
        textField_->setLeftViewMode(platform::TextFieldViewMode::Always);
        textField_->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
        textField_->setFont(platform::Font::systemFont(15));
        textField_->setBackgroundColor(platform::Color::whiteColor());
        textField_->setPlaceholder(createText("group.create.inputName"));
        textField_->setReturnKeyType(platform::ReturnKeyType::Done);
        textField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self()));
    }
    return textField_;
}

// Made on first use like the name field; its text goes to the client as the group's description.
const std::shared_ptr<IMTextView>& CreateGroupViewController::textView()
{
    if (!textView_) {
        textView_ = std::make_shared<IMTextView>(platform::Rect(10, 70, 300, 80));
        textView_->layer().borderColor = platform::Color::lightGrayColor();
        textView_->layer().borderWidth = 0.5;
        textView_->layer().cornerRadius = 3;
        textView_->setFont(platform::Font::systemFont(14));
        textView_->setBackgroundColor(platform::Color::whiteColor());
        textView_->setPlaceholder(createText("group.create.inputDescribe"));
        textView_->setReturnKeyType(platform::ReturnKeyType::Done);
        textView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self()));
    }
    return textView_;
}

// addSwitchPanel fills switchView_, so the test keeps the switches from being built twice and
// losing their positions.
const std::shared_ptr<platform::View>& CreateGroupViewController::switchView()
{
    if (!switchView_)
        addSwitchPanel();
    return switchView_;
}

// Builds both switch rows with the captions for a private group and the second switch off. The
// closures hold the controller weakly, because it owns the switches that store them.
void CreateGroupViewController::addSwitchPanel()
{
    switchView_ = std::make_shared<platform::View>(platform::Rect(10, 160, 300, 90));
    switchView_->setBackgroundColor(platform::Color::clear());
    std::weak_ptr<CreateGroupViewController> weak = self();

    switchView_->addSubview(switchLabel(platform::Rect(0, 0, 100, 35), 14, createText("group.create.groupPermission"), false));
    groupTypeSwitch_ = std::make_shared<platform::Switch>(platform::Rect(100, 0, 50, switchView_->frame().height()));
    groupTypeSwitch_->addTarget(this, [weak](platform::Control& control) {
        if (auto alive = weak.lock())
            alive->groupTypeChange(static_cast<platform::Switch&>(control));
    }, platform::Control::ValueChanged);
    switchView_->addSubview(groupTypeSwitch_);
    // Placed from the switch's actual right edge, so the gap of 5 holds whatever width the switch
    // takes.
    groupTypeLabel_ = switchLabel(platform::Rect(groupTypeSwitch_->frame().maxX() + 5, 0, 100, 35), 12, createText("group.create.private"), true);
    switchView_->addSubview(groupTypeLabel_);

    groupMemberTitleLabel_ = switchLabel(platform::Rect(0, 55, 100, 35), 14, createText(memberCaptionKey(false)), false);
    switchView_->addSubview(groupMemberTitleLabel_);
    groupMemberSwitch_ = std::make_shared<platform::Switch>(platform::Rect(100, 55, 50, 35));
    groupMemberSwitch_->addTarget(this, [weak](platform::Control& control) {
        if (auto alive = weak.lock())
            alive->groupMemberChange(static_cast<platform::Switch&>(control));
    }, platform::Control::ValueChanged);
    switchView_->addSubview(groupMemberSwitch_);
    groupMemberLabel_ = switchLabel(platform::Rect(groupMemberSwitch_->frame().maxX() + 5, 55, 150, 35), 12,
                                    createText(memberLabelKey(false, false)), true);
    switchView_->addSubview(groupMemberLabel_);
}

// Packs the two choices into 0 to 3: private is 0, private with member invitations 1, public by
// application 2, public and open 3. For example, public with the second switch on gives 2 + 1 = 3.
int CreateGroupViewController::groupStyle() const { return (isPublic_ ? 2 : 0) + (isMemberOn_ ? 1 : 0); }

// Changing the type also resets the second switch, since its position would otherwise carry over
// to a different meaning.
void CreateGroupViewController::groupTypeChange(platform::Switch& control)
{
    // Must be set first, because groupMemberChange picks its captions by isPublic_.
    isPublic_ = control.isOn();
    groupMemberSwitch_->setOn(false, false);
    // Called directly so that the captions and isMemberOn_ follow the reset without depending on
    // an event from the switch.
    groupMemberChange(*groupMemberSwitch_);
    groupTypeLabel_->setText(createText(isPublic_ ? "group.create.public" : "group.create.private"));
}

// Runs both for the user's own tap and from groupTypeChange, and redraws the title as well because
// the type may just have changed.
void CreateGroupViewController::groupMemberChange(platform::Switch& control)
{
    groupMemberTitleLabel_->setText(createText(memberCaptionKey(isPublic_)));
    groupMemberLabel_->setText(createText(memberLabelKey(isPublic_, control.isOn())));
    isMemberOn_ = control.isOn();
}

bool CreateGroupViewController::textFieldShouldReturn(platform::TextField& textField)
{
    textField.resignFirstResponder();
    return true;
}

bool CreateGroupViewController::textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range, const std::string& replacement)
{
    // The return key closes the keyboard and its line break is refused. Only a replacement that is
    // exactly one line break counts, so pasted text such as "a\nb" goes in whole.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

// Creates nothing yet: it checks the name and opens the chooser, with this controller as the
// delegate that receives the selection.
void CreateGroupViewController::addContacts()
{
    // Spaces are a subject all the same.
    if (textField()->text().empty()) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            createText("prompt"), createText("group.create.inputName"), {}, createText("ok"), {})
            ->show();
        return;
    }
    // Ends editing in whichever field is active, so the keyboard does not stay up over the
    // chooser.
    view()->endEditing(true);
    auto chooser = ContactSelectionViewController::init();
    chooser->setDelegate(std::static_pointer_cast<IMChooseViewDelegate>(self()));
    if (auto navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

// Answers false when too many members were chosen, in which case nothing is sent. It answers true
// once a creation has begun, or if one is already under way, and does not wait for the outcome.
std::optional<bool> CreateGroupViewController::viewControllerDidFinishSelectedSources(IMChooseViewController&,
                                                                                      const std::vector<std::any>& selectedSources)
{
    // Reaching the limit is already too many, which leaves a place for the creator: with a limit
    // of 10, nine invitees pass and ten are refused.
    if (selectedSources.size() >= size_t(kMaxUsersCount)) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(createText("group.maxUserCount"), "", {},
                                                                                            createText("ok"), {})
            ->show();
        return false;
    }
    // A second answer while the request is running must not create a second group.
    if (isCreating_)
        return true;
    isCreating_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), createText("group.create.ongoing"));
    std::vector<std::string> invitees;
    for (const auto& source : selectedSources) {
        // Elements of another type yield null and are skipped.
        if (const auto* buddy = std::any_cast<platform::ChatBuddy>(&source))
            invitees.push_back(buddy->username);
    }
    auto& client = platform::ChatClient::shared();
    const std::string me = platform::stringValue(platform::valueForKey(client.loginInfo(), "username"));
    const std::string subject = textField()->text();
    // The localized pattern receives the inviter first and the group name second, so translations
    // must take them in that order.
    const std::string message = platform::format(createText("group.somebodyInvite"), me, subject);
    std::weak_ptr<CreateGroupViewController> weak = self();
    client.asyncCreateGroup(subject, textView()->text(), invitees, message, groupStyle(), kMaxUsersCount,
                            [weak](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>& error) {
                                auto self = weak.lock();
                                if (!self)
                                    return;
                                // Cleared before the result is examined, so that a failed attempt
                                // can be repeated.
                                self->isCreating_ = false;
                                UIViewControllerHUD::hideHud(*self);
                                // Success needs a group and no error; either one missing its
                                // condition counts as failure and keeps this screen and its input.
                                if (!group || error) {
                                    UIViewControllerHUD::showHint(createText("group.create.fail"));
                                    return;
                                }
                                UIViewControllerHUD::showHint(createText("group.create.success"));
                                if (auto navigation = self->navigationController())
                                    navigation->popViewControllerAnimated(true);
                            });
    return true;
}
