/*
 * Takes a friend request from a typed name to a sent message. searchAction puts the accepted name
 * into dataSource_ as the table's row; tapping it stores selectedIndexPath_ and consults the buddy
 * list, and the alert's callback later turns the stored path back into a name for
 * sendFriendApplyAtIndexPathMessage. loadView has to run before viewDidLoad, which configures the
 * table made there. The screen must be owned by a shared_ptr, since its delegates and weak button
 * handlers come from shared_from_this.
 */
#include "chat/contacts/AddFriendViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/AddFriendCell.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/IMAlertView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

std::string addFriendText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

std::shared_ptr<AddFriendViewController> AddFriendViewController::initWithStyle(platform::TableViewStyle style)
{
    auto screen = std::make_shared<AddFriendViewController>();
    // loadView reads this once to create the table, so a style set after that would not reach the
    // table.
    screen->style_ = style;
    return screen;
}

std::string AddFriendViewController::loginUsername()
{
    // Looked up on each call instead of being kept in a field, so the name follows the service's
    // current login info.
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

void AddFriendViewController::showPrompt(const std::string& message)
{
    platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(addFriendText("prompt"), message, {},
                                                                                       addFriendText("ok"), {})
        ->show();
}

void AddFriendViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void AddFriendViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(addFriendText("friend.add"));
    auto self = std::static_pointer_cast<AddFriendViewController>(shared_from_this());
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));

    const double width = tableView_->frame().width();
    headerView_ = std::make_shared<platform::View>(platform::Rect(0, 0, width, 60));
    headerView_->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    // Leaves a margin of 10 points all round: the field is 40 high in a header of 60, and 20
    // narrower than the table.
    textField_ = std::make_shared<platform::TextField>(platform::Rect(10, 10, width - 20, 40));
    textField_->layer().borderColor = platform::Color::lightGrayColor();
    textField_->layer().borderWidth = 0.5;
    textField_->layer().cornerRadius = 3;
    textField_->setBackgroundColor(platform::Color::whiteColor());
    textField_->setFont(platform::Font::systemFont(15));
    textField_->setPlaceholder(addFriendText("friend.inputNameToSearch"));
    // An empty view 5 points wide, always shown, keeps the typed text off the field's left border.
    textField_->setLeftView(std::make_shared<platform::View>(platform::Rect(0, 0, 5, 30)));
    textField_->setLeftViewMode(platform::TextFieldViewMode::Always);
    textField_->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    textField_->setReturnKeyType(platform::ReturnKeyType::Done);
    textField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    headerView_->addSubview(textField_);
    tableView_->setTableHeaderView(headerView_);
    auto footer = std::make_shared<platform::View>();
    footer->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    tableView_->setTableFooterView(footer);

    // The handlers hold the screen weakly: it owns the buttons through its navigation item, so a
    // strong capture would form a cycle and keep the screen alive after it closes.
    std::weak_ptr<AddFriendViewController> weak = self;
    auto search = std::make_shared<platform::Button>(platform::Rect(0, 0, 60, 44));
    search->setTitle(addFriendText("search"), platform::ControlStateNormal);
    search->setTitleColor(platform::Color::rgb255(32, 134, 158), platform::ControlStateNormal);
    search->setTitleColor(platform::Color::whiteColor(), platform::ControlStateHighlighted);
    search->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->searchAction();
    }, platform::Control::TouchUpInside);
    navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithCustomView(search);

    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
}

void AddFriendViewController::searchAction()
{
    textField_->resignFirstResponder();
    const std::string name = textField_->text();
    // Returns before dataSource_ is touched, so an earlier result stays listed; the two refusals
    // below leave it in place too.
    if (name.empty())
        return;
    if (name == loginUsername()) {
        showPrompt(addFriendText("friend.notAddSelf"));
        return;
    }
    // Looks for a friend request this name has already made. An entry without a style is read as
    // -1, and one without an applicant as an empty name, which cannot match because name is not
    // empty by now.
    for (const auto& apply : ApplyViewController::shareController()->dataSource()) {
        if (apply->style.value_or(-1) == static_cast<long long>(ApplyStyle::FriendRequest) && apply->applicantUsername.value_or("") == name) {
            showPrompt(platform::format(addFriendText("friend.repeatInvite"), name));
            return;
        }
    }
    // Replaces the whole list, so the table has at most one row. The service is not asked here, so
    // a listed name is no proof that such an account exists.
    dataSource_ = {name};
    tableView_->reloadData();
}

// Being in the list is not enough: the entry's follow state must differ from None, because entries
// in the None state can be requests still waiting, which hasSendBuddyRequest looks for.
bool AddFriendViewController::didBuddyExist(const std::string& username) const
{
    const auto buddies = platform::ChatClient::shared().buddyList();
    return std::any_of(buddies.begin(), buddies.end(), [&](const platform::ChatBuddy& buddy) {
        return buddy.username == username && buddy.followState != platform::ChatBuddy::None;
    });
}

// The follow states tested here and in didBuddyExist exclude each other, so one entry cannot
// satisfy both. An entry with None and no pending approval satisfies neither, and that name can be
// sent a request.
bool AddFriendViewController::hasSendBuddyRequest(const std::string& username) const
{
    const auto buddies = platform::ChatClient::shared().buddyList();
    return std::any_of(buddies.begin(), buddies.end(), [&](const platform::ChatBuddy& buddy) {
        return buddy.username == username && buddy.followState == platform::ChatBuddy::None && buddy.isPendingApproval;
    });
}

void AddFriendViewController::showMessageAlertView()
{
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "", addFriendText("saySomething"), std::static_pointer_cast<platform::AlertViewDelegate>(
                                              std::static_pointer_cast<AddFriendViewController>(shared_from_this())),
        addFriendText("cancel"), {addFriendText("ok")});
    // This style gives the alert the text field that alertViewClickedButtonAtIndex reads at index
    // 0.
    alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
    alert->show();
}

void AddFriendViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex == alertView.cancelButtonIndex() || !selectedIndexPath_)
        return;
    // A missing field counts as an empty one, and both lead to the default invitation text below.
    const auto field = alertView.textFieldAtIndex(0);
    const std::string typed = field ? field->text() : std::string();
    const std::string me = loginUsername();
    // Typed text goes out behind the sender's own name: user42 typing hello sends "user42：hello".
    const std::string message = typed.empty() ? platform::format(addFriendText("friend.somebodyInvite"), me)
                                              : platform::format("%@：%@", me, typed);
    sendFriendApplyAtIndexPathMessage(*selectedIndexPath_, message);
}

void AddFriendViewController::sendFriendApplyAtIndexPathMessage(const platform::IndexPath& indexPath, const std::string& message)
{
    // The path was stored at the tap, so its row is checked against the list as it stands now; a
    // row outside it, or an empty name, ends the call with no hint shown.
    if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size()) || dataSource_[size_t(indexPath.row)].empty())
        return;
    const std::string name = dataSource_[size_t(indexPath.row)];
    UIViewControllerHUD::showHudInViewHint(*this, *view(), addFriendText("friend.sendApply"));
    // A result that tests true means failure. The overlay is hidden before the result is examined,
    // so neither outcome leaves it up.
    const auto error = platform::ChatClient::shared().addBuddy(name, message);
    UIViewControllerHUD::hideHud(*this);
    // After a failure the screen stays open with its row, so the user can tap it and try again.
    if (error) {
        UIViewControllerHUD::showHint(addFriendText("friend.sendApplyFail"));
        return;
    }
    UIViewControllerHUD::showHint(addFriendText("friend.sendApplySuccess"));
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

int AddFriendViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> AddFriendViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                              const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "AddFriendCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<AddFriendCell>(platform::TableViewCellStyle::Default, kIdentifier);
    // A dequeued cell may still hold what it showed before, so image and name are set for reused
    // cells as well as new ones.
    cell->imageView()->setImage(platform::Image::named("chatListCellHead.png"));
    if (indexPath.row < int(dataSource_.size()))
        cell->textLabel()->setText(dataSource_[size_t(indexPath.row)]);
    return cell;
}

void AddFriendViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Kept for alertViewClickedButtonAtIndex, which receives the alert and a button index but no
    // row.
    selectedIndexPath_ = indexPath;
    if (indexPath.row >= int(dataSource_.size()))
        return;
    const std::string name = dataSource_[size_t(indexPath.row)];
    // An existing buddy is reported first, then a pending request; these alerts have no completion
    // block and end the matter. Only the last branch leads on to sending.
    if (didBuddyExist(name)) {
        IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
            platform::format(addFriendText("friend.repeat"), name), "", nullptr, addFriendText("ok"), {});
    } else if (hasSendBuddyRequest(name)) {
        IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
            platform::format(addFriendText("friend.repeatApply"), name), "", nullptr, addFriendText("ok"), {});
    } else {
        showMessageAlertView();
    }
}

bool AddFriendViewController::textFieldShouldReturn(platform::TextField& textField)
{
    // The return key only puts the keyboard away; the search starts from the navigation bar's
    // button.
    textField.resignFirstResponder();
    return true;
}
