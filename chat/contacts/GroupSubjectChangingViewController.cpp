/*
 * Shows a group's subject in a single text field, which the owner can edit and a member can only
 * read. The factory fixes the group and the ownership first, then viewDidLoad builds the bar
 * buttons and the field from them. Saving sends the field's text to the service and closes the
 * screen in the same step, without a callback.
 */
#include "chat/contacts/GroupSubjectChangingViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string subjectText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

std::shared_ptr<GroupSubjectChangingViewController> GroupSubjectChangingViewController::initWithGroup(const platform::ChatGroup& group)
{
    auto editor = std::make_shared<GroupSubjectChangingViewController>();
    editor->group_ = group;
    editor->isOwner_ = group.owner == platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    // Comes after both fields are set because asking for view() can load the view, and viewDidLoad
    // reads group_ and isOwner_. The object is already held by a shared pointer here, which self()
    // in viewDidLoad requires.
    editor->view()->setBackgroundColor(platform::Color::whiteColor());
    return editor;
}

std::shared_ptr<GroupSubjectChangingViewController> GroupSubjectChangingViewController::self()
{
    return std::static_pointer_cast<GroupSubjectChangingViewController>(shared_from_this());
}

void GroupSubjectChangingViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setTitle(subjectText("title.groupSubjectChanging"));
    // The button handlers keep only a weak pointer, since the screen owns the buttons and a strong
    // one would keep it alive for good.
    std::weak_ptr<GroupSubjectChangingViewController> weak = self();
    auto backButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    backButton->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    backButton->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->back();
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(backButton);
    // A member is kept from editing in two places: no save button here, and a disabled field
    // below.
    if (isOwner_) {
        auto item = platform::BarButtonItem::initWithTitleStyleTargetAction(subjectText("save"), platform::BarButtonItem::Style::Plain, this,
                                                                           [weak](platform::BarButtonItem&) {
                                                                               if (auto alive = weak.lock())
                                                                                   alive->save();
                                                                           });
        item->setTintColor(platform::Color::rgb255(32, 134, 158));
        navigationItem().rightBarButtonItem = item;
    }
    // Leaves 20 points on either side: in a view 320 wide the field is 280 wide.
    subjectField_ = std::make_shared<platform::TextField>(platform::Rect(20, 80, view()->frame().width() - 40, 40));
    subjectField_->layer().cornerRadius = 5;
    subjectField_->layer().borderWidth = 1;
    subjectField_->setPlaceholder(subjectText("group.setting.subject"));
    subjectField_->setText(group_.groupSubject);
    subjectField_->setEnabled(isOwner_);
    // Blank views 5 points wide on the left and right serve as padding, keeping the text off the
    // border.
    subjectField_->setLeftView(std::make_shared<platform::View>(platform::Rect(0, 0, 5, 40)));
    subjectField_->setLeftViewMode(platform::TextFieldViewMode::Always);
    subjectField_->setRightView(std::make_shared<platform::View>(platform::Rect(0, 0, 5, 40)));
    subjectField_->setRightViewMode(platform::TextFieldViewMode::Always);
    subjectField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self()));
    view()->addSubview(subjectField_);
}

bool GroupSubjectChangingViewController::textFieldShouldReturn(platform::TextField& textField)
{
    // Return only puts the keyboard away; the subject is sent by the save button alone.
    textField.resignFirstResponder();
    return true;
}

void GroupSubjectChangingViewController::back()
{
    // The keyboard is dismissed before the screen is popped. The null check lets back() run before
    // viewDidLoad has made the field.
    if (subjectField_ && subjectField_->isFirstResponder())
        subjectField_->resignFirstResponder();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GroupSubjectChangingViewController::save()
{
    // The text is read and handed over before back() starts to close the screen.
    saveSubject();
    back();
}

void GroupSubjectChangingViewController::saveSubject()
{
    // group_ is left as it was, so this object goes on holding the old subject after a save.
    platform::ChatClient::shared().asyncChangeGroupSubject(subjectField_->text(), group_.groupId);
}
