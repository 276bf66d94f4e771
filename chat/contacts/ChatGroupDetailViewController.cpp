/*
 * Shows one chat group as a table: a grid of member tiles, the id and member count, rows leading
 * to further group screens, and buttons below to clear the messages and to leave or dissolve the
 * group. chatGroup_ holds the group as last delivered, dataSource_ the names drawn as tiles, and
 * occupantType_ whether the user owns it. Fetching and adding replace the group and go through
 * reloadDataSource, while removing and banning go through takeOut. Callbacks hold the screen
 * weakly, so a reply after it has gone does nothing. The footer must be built before the first
 * refresh, which viewDidLoad sees to.
 */
#include "chat/contacts/ChatGroupDetailViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ContactSelectionViewController.h"
#include "chat/contacts/ContactView.h"
#include "chat/contacts/GroupBansViewController.h"
#include "chat/contacts/GroupSettingViewController.h"
#include "chat/contacts/GroupSubjectChangingViewController.h"
#include "chat/contacts/IMAlertView.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatBuddy.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace {

std::string detailText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

// The lower button starts at 105 and is 35 high, so it ends at 140 and leaves 20 free beneath it.
constexpr double kFooterHeight = 160;

// Keeps a margin of 20 on both sides, so a 320 wide table gets a button 280 wide. The caller
// attaches the action and adds the button to a view.
std::shared_ptr<platform::Button> footerButton(double width, double y, const std::string& title, platform::Color background)
{
    auto button = std::make_shared<platform::Button>(platform::Rect(20, y, width - 40, 35));
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    button->setBackgroundColor(background);
    return button;
}

} // namespace

std::shared_ptr<ChatGroupDetailViewController> ChatGroupDetailViewController::initWithGroup(const platform::ChatGroup& group)
{
    auto details = std::make_shared<ChatGroupDetailViewController>();
    details->chatGroup_ = group;
    // Registration needs a shared pointer to the object, which doesn't exist yet inside a
    // constructor; that is why it happens here, after make_shared.
    details->registerNotifications();
    return details;
}

// Prefers the client's own entry for the group. For an id that isn't in the list it starts from a
// group made from the id alone, and the fetch in viewDidLoad then replaces it when it succeeds.
std::shared_ptr<ChatGroupDetailViewController> ChatGroupDetailViewController::initWithGroupId(const std::string& groupId)
{
    for (const auto& group : platform::ChatClient::shared().groupList()) {
        if (group.groupId == groupId)
            return initWithGroup(group);
    }
    return initWithGroup(platform::ChatGroup::groupWithId(groupId));
}

// Both removals go by the raw pointer, since self() can't be used here: the last shared owner is
// already gone and shared_from_this would throw.
ChatGroupDetailViewController::~ChatGroupDetailViewController()
{
    unregisterNotifications();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ChatGroupDetailViewController> ChatGroupDetailViewController::self()
{
    return std::static_pointer_cast<ChatGroupDetailViewController>(shared_from_this());
}

std::string ChatGroupDetailViewController::currentUsername()
{
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

void ChatGroupDetailViewController::registerNotifications()
{
    auto& client = platform::ChatClient::shared();
    // Removing first keeps the screen from being registered twice if this runs again.
    client.removeDelegate(this);
    client.addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));
}

void ChatGroupDetailViewController::unregisterNotifications() { platform::ChatClient::shared().removeDelegate(this); }

// The table is the screen's whole view, so view() and tableView_ are the same object. The footer
// and the tile grid take their widths from it.
void ChatGroupDetailViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void ChatGroupDetailViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
    SearchListParts::addBackButton(*this);
    // Building the footer here also creates the dissolve and exit buttons, which refreshFooterView
    // uses without a check.
    tableView_->setTableFooterView(footerView());
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    platform::NotificationCenter::defaultCenter().addObserver(this, "GroupBansChanged", [weak](const platform::Notification&) {
        if (auto alive = weak.lock())
            alive->groupBansChanged();
    });
    fetchGroupInfo();
}

// Created on first use, together with the add button and the long press. Code that touches
// addButton_ or longPress_ directly must have called this before. The recognizer isn't attached
// here, because that depends on who owns the group; refreshScrollView decides it.
const std::shared_ptr<platform::ScrollView>& ChatGroupDetailViewController::scrollView()
{
    if (!scrollView_) {
        scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(10, 10, view()->frame().width() - 20, 60));
        scrollView_->setTag(0);
        addButton();
        longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
        longPress_->setMinimumPressDuration(0.5);
        std::weak_ptr<ChatGroupDetailViewController> weak = self();
        longPress_->addTarget(this, [weak](platform::GestureRecognizer& recognizer) {
            if (auto alive = weak.lock())
                alive->deleteContactBegin(recognizer);
        });
    }
    return scrollView_;
}

// Built once and then moved about. It has no final place here, because its slot depends on the
// number of members and is set by refreshScrollView.
const std::shared_ptr<platform::Button>& ChatGroupDetailViewController::addButton()
{
    if (!addButton_) {
        addButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 50));
        addButton_->setImage(platform::Image::named("group_participant_add"), platform::ControlStateNormal);
        addButton_->setImage(platform::Image::named("group_participant_addHL"), platform::ControlStateHighlighted);
        std::weak_ptr<ChatGroupDetailViewController> weak = self();
        addButton_->addTarget(this, [weak](platform::Control&) {
            if (auto alive = weak.lock())
                alive->addContact();
        }, platform::Control::TouchUpInside);
    }
    return addButton_;
}

// Builds the three buttons once but adds only the clear button. Dissolve and exit share the place
// at y = 105, and refreshFooterView puts in the one that suits the user.
const std::shared_ptr<platform::View>& ChatGroupDetailViewController::footerView()
{
    if (!footerView_) {
        const double width = tableView_->frame().width();
        footerView_ = std::make_shared<platform::View>(platform::Rect(0, 0, width, kFooterHeight));
        footerView_->setBackgroundColor(platform::Color::clear());
        std::weak_ptr<ChatGroupDetailViewController> weak = self();
        // Wires a button to a member function through a weak pointer, so the button, which the
        // screen owns, doesn't in turn keep the screen alive.
        const auto on = [this, weak](const std::shared_ptr<platform::Button>& button, void (ChatGroupDetailViewController::*action)()) {
            button->addTarget(this, [weak, action](platform::Control&) {
                if (auto alive = weak.lock())
                    ((*alive).*action)();
            }, platform::Control::TouchUpInside);
        };
        clearButton_ = footerButton(width, 40, detailText("group.removeAllMessages"), platform::Color::rgb255(87, 186, 205));
        on(clearButton_, &ChatGroupDetailViewController::clearAction);
        dissolveButton_ = footerButton(width, 105, detailText("group.destroy"), platform::Color::rgb255(191, 48, 49));
        on(dissolveButton_, &ChatGroupDetailViewController::dissolveAction);
        exitButton_ = footerButton(width, 105, detailText("group.leave"), platform::Color::rgb255(191, 48, 49));
        on(exitButton_, &ChatGroupDetailViewController::exitAction);
        footerView_->addSubview(clearButton_);
    }
    return footerView_;
}

// Asks the client for the group and shows progress until the answer comes. On failure the group
// shown so far stays as it is and only a hint appears.
void ChatGroupDetailViewController::fetchGroupInfo()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText("loadData"));
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    platform::ChatClient::shared().asyncFetchGroupInfo(
        chatGroup_.groupId, true, [weak](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>& error) {
            // The answer is passed on to the main loop, because it changes the screen's state and
            // its views.
            platform::RunLoop::main().post([weak, group, error] {
                auto self = weak.lock();
                if (!self)
                    return;
                UIViewControllerHUD::hideHud(*self);
                if (error || !group) {
                    UIViewControllerHUD::showHint(detailText("group.fetchInfoFail"));
                    return;
                }
                self->chatGroup_ = *group;
                self->reloadDataSource();
            });
        });
}

// Derives the state from chatGroup_ at once but redraws in a later turn of the main loop. Callers
// must have stored the new group first. The progress display is hidden there as well, which the
// path for adding members relies on, since it doesn't hide it itself on success.
void ChatGroupDetailViewController::reloadDataSource()
{
    // 0 stands for the owner and 1 for anyone else; the grid, the footer and the ban list row all
    // go by this value.
    occupantType_ = chatGroup_.owner == currentUsername() ? 0 : 1;
    dataSource_ = chatGroup_.occupants;
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) {
            self->refreshScrollView();
            self->refreshFooterView();
            UIViewControllerHUD::hideHud(*self);
        }
    });
}

// Redraws the grid from dataSource_ and then the table, whose first row takes its height from the
// grid. The order matters: scrollView() comes first because it creates the recognizer and the add
// button used right after it.
void ChatGroupDetailViewController::refreshScrollView()
{
    auto& grid = *scrollView();
    // Taken off on each pass and put back only for the owner, so it is never attached twice, and a
    // user who is no longer the owner loses it.
    grid.removeGestureRecognizer(*longPress_);
    addButton_->removeFromSuperview();
    const bool owner = occupantType_ == 0;
    // The owner can add members in any case; others get the button only when groupStyle is 1.
    const bool showsAdd = owner || chatGroup_.groupStyle == 1;
    const auto tiles = ContactView::refreshScrollView(grid, dataSource_, tableView_->frame().width());
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    for (const auto& tile : tiles) {
        tile->setEditing(false);
        // The callback remembers the name and ignores the index it is given, so it still means the
        // same member if the tiles are renumbered.
        tile->deleteContact = [weak, name = tile->remark()](long long) {
            if (auto alive = weak.lock())
                alive->removeOccupant(name);
        };
    }
    if (owner)
        grid.addGestureRecognizer(longPress_);
    if (showsAdd) {
        // The button takes the slot after the last member, five to a row. With 7 members the slot
        // is 7, column 2 of row 1, so x = 60 * 2 + 5 = 125 and y = 60 * 1 + 10 = 70.
        const size_t slot = dataSource_.size();
        addButton_->setFrame(platform::Rect(60.0 * double(slot % 5) + 5, 60.0 * double(slot / 5) + 10, 50, 50));
        grid.addSubview(addButton_);
    }
    tableView_->reloadData();
}

void ChatGroupDetailViewController::refreshFooterView()
{
    // Both are taken out before one is added, so a change of owner doesn't leave two buttons on
    // top of each other.
    dissolveButton_->removeFromSuperview();
    exitButton_->removeFromSuperview();
    footerView_->addSubview(occupantType_ == 0 ? dissolveButton_ : exitButton_);
}

// Starts again from the members in chatGroup_. The role isn't worked out anew and nothing is
// fetched.
void ChatGroupDetailViewController::groupBansChanged()
{
    dataSource_ = chatGroup_.occupants;
    refreshScrollView();
}

void ChatGroupDetailViewController::addContact()
{
    // The present members are handed over as the blocked names, and the choice comes back through
    // viewControllerDidFinishSelectedSources.
    auto chooser = ContactSelectionViewController::initWithBlockSelectedUsernames(chatGroup_.occupants);
    chooser->setDelegate(std::static_pointer_cast<IMChooseViewDelegate>(self()));
    if (auto navigation = navigationController())
        navigation->pushViewController(chooser, true);
}

// Returns false when the choice would overfill the group and true once the request is under way.
// True therefore doesn't mean that the members were added; a later failure shows up only as a
// hint.
std::optional<bool> ChatGroupDetailViewController::viewControllerDidFinishSelectedSources(IMChooseViewController&,
                                                                                          const std::vector<std::any>& selectedSources)
{
    // With 198 members and a limit of 200, choosing 3 gives 201 and is refused, while 2 still fit.
    // A negative limit is raised to 0 first, because as a size_t it would become a huge number and
    // let everything through.
    if (selectedSources.size() + chatGroup_.occupants.size() > size_t(std::max(chatGroup_.maxUsersCount, 0))) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(detailText("group.maxUserCount"), "", {},
                                                                                            detailText("ok"), {})
            ->show();
        return false;
    }
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText("group.addingOccupant"));
    std::vector<platform::ChatBuddy> buddies;
    for (const auto& source : selectedSources) {
        // Entries that hold something other than a ChatBuddy are skipped without a message.
        if (const auto* buddy = std::any_cast<platform::ChatBuddy>(&source))
            buddies.push_back(*buddy);
    }
    // The task takes copies: the screen's state is the main thread's.
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    // The request runs away from the main thread because addOccupants returns its result directly
    // and would hold up the interface meanwhile. The user name and the invitation text are read
    // here, before the task starts.
    platform::DispatchQueue::global().async([weak, buddies, groupId = chatGroup_.groupId, subject = chatGroup_.groupSubject,
                                             me = currentUsername(), invite = detailText("group.somebodyInvite")] {
        std::vector<std::string> names;
        for (const auto& buddy : buddies)
            names.push_back(buddy.username);
        // The localized text receives the user's name first and the group's subject second, so
        // translations have to keep placeholders for both.
        const std::string message = platform::format(invite, me, subject);
        std::optional<platform::ChatError> error;
        auto group = platform::ChatClient::shared().addOccupants(names, groupId, message, &error);
        platform::RunLoop::main().post([weak, group, error] {
            auto self = weak.lock();
            if (!self)
                return;
            if (error || !group) {
                UIViewControllerHUD::hideHud(*self);
                UIViewControllerHUD::showHint(error ? error->description : std::string());
                return;
            }
            self->chatGroup_ = *group;
            self->reloadDataSource();
        });
    });
    return true;
}

void ChatGroupDetailViewController::deleteContactBegin(platform::GestureRecognizer& recognizer)
{
    // A long press reports further states as the finger moves and lifts. Acting only on the first
    // one opens a single sheet for each press.
    if (recognizer.state() != platform::GestureRecognizer::State::Began)
        return;
    for (const auto& subview : scrollView()->subviews()) {
        auto tile = std::dynamic_pointer_cast<ContactView>(subview);
        // The location is asked for in the tile's own coordinates, which is why it is compared
        // with bounds and not with the frame. The cast passes over the add button and other
        // subviews that aren't tiles.
        if (!tile || !tile->bounds().contains(recognizer.locationInView(tile.get())))
            continue;
        // The user's own tile offers no menu, so an owner can't remove or ban themselves here.
        if (tile->remark() == currentUsername())
            return;
        // The sheet answers later with nothing but a button index, so the tile it belongs to is
        // kept until then.
        selectedContact_ = tile;
        auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
            "", std::static_pointer_cast<platform::ActionSheetDelegate>(self()), detailText("cancel"), "",
            {detailText("delete"), detailText("friend.block")});
        sheet->showInView(*view());
        return;
    }
}

void ChatGroupDetailViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet&, int buttonIndex)
{
    // Moving the tile out leaves selectedContact_ empty, so a second answer finds nothing to act
    // on. Index 0 is delete and 1 is block, in the order given to the sheet; other indexes just
    // drop the tile.
    auto tile = std::move(selectedContact_);
    if (!tile)
        return;
    if (buttonIndex == 0 && tile->deleteContact)
        tile->deleteContact(tile->index());
    else if (buttonIndex == 1)
        banOccupant(tile->remark());
}

void ChatGroupDetailViewController::actionSheetCancel(platform::ActionSheet&) { selectedContact_.reset(); }

// Stores the group from the reply and drops one name from the tiles instead of copying the whole
// member list again. If the name isn't there, std::erase changes nothing. The refresh also moves
// the add button up to the freed slot.
void ChatGroupDetailViewController::takeOut(const std::string& username, const platform::ChatGroup& group)
{
    chatGroup_ = group;
    std::erase(dataSource_, username);
    refreshScrollView();
}

void ChatGroupDetailViewController::removeOccupant(const std::string& username) { takeOutOccupant(username, false); }

void ChatGroupDetailViewController::banOccupant(const std::string& username) { takeOutOccupant(username, true); }

// Removed or banned, the member's tile goes once the relay agrees; a refusal is its hint.
void ChatGroupDetailViewController::takeOutOccupant(const std::string& username, bool ban)
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText(ban ? "group.ban.adding" : "group.removingOccupant"));
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    // One reply handler serves both requests. The name is captured because the reply carries only
    // the group, and takeOut has to know whose tile goes. Until then the tile stays, so a refusal
    // leaves nothing to undo.
    auto done = [weak, username](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        UIViewControllerHUD::hideHud(*self);
        if (error || !group) {
            UIViewControllerHUD::showHint(error ? error->description : std::string());
            return;
        }
        self->takeOut(username, *group);
    };
    if (ban)
        platform::ChatClient::shared().asyncBlockOccupants({username}, chatGroup_.groupId, std::move(done));
    else
        platform::ChatClient::shared().asyncRemoveOccupants({username}, chatGroup_.groupId, std::move(done));
}

void ChatGroupDetailViewController::clearAction()
{
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
        detailText("prompt"), detailText("sureToDelete"),
        [weak](int buttonIndex, IMAlertView&) {
            auto self = weak.lock();
            // Index 1 is the ok button. This screen deletes nothing itself: it posts the group id,
            // and whoever observes "RemoveAllMessages" does the work.
            if (self && buttonIndex == 1)
                platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", self->chatGroup_.groupId);
        },
        detailText("cancel"), {detailText("ok")});
}

void ChatGroupDetailViewController::dissolveAction() { leaveGroup(true); }

void ChatGroupDetailViewController::exitAction() { leaveGroup(false); }

// The owner dissolves the group, a member leaves it; either way the chat hears "ExitGroup".
void ChatGroupDetailViewController::leaveGroup(bool dissolve)
{
    // Ignores further taps while a request is running. The reply clears the flag on failure too,
    // so the user can try again.
    if (isLeaving_)
        return;
    isLeaving_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText(dissolve ? "group.destroy" : "group.leave"));
    std::weak_ptr<ChatGroupDetailViewController> weak = self();
    auto done = [weak, dissolve](const platform::ChatGroup&, platform::ChatGroupLeaveReason, const std::optional<platform::ChatError>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        self->isLeaving_ = false;
        UIViewControllerHUD::hideHud(*self);
        if (error) {
            UIViewControllerHUD::showHint(detailText(dissolve ? "group.destroyFail" : "group.leaveFail"));
            return;
        }
        // Posted only on success. The screen doesn't close itself here; that is left to the
        // observers.
        platform::NotificationCenter::defaultCenter().post("ExitGroup");
    };
    if (dissolve)
        platform::ChatClient::shared().asyncDestroyGroup(chatGroup_.groupId, std::move(done));
    else
        platform::ChatClient::shared().asyncLeaveGroup(chatGroup_.groupId, std::move(done));
}

// Only writes the ids to the log. The separator goes before each id but the first, so "12" and
// "34" give "ignored group list:(12, 34).".
void ChatGroupDetailViewController::didIgnoreGroupPushNotification(const std::vector<std::string>& ignoredGroupIds,
                                                                   const std::optional<platform::ChatError>&)
{
    std::string list = "(";
    for (size_t i = 0; i < ignoredGroupIds.size(); ++i)
        list += (i ? ", " : "") + ignoredGroupIds[i];
    platform::log("ignored group list:" + list + ").");
}

std::shared_ptr<platform::TableViewCell> ChatGroupDetailViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                       const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "Cell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1, kIdentifier);
    // A reused cell may come from another row, so its texts, arrow and selection style are reset
    // before the row fills in its own.
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
    // The single grid moves between cells. Without this, a cell that once held it and now serves
    // another row would show the tiles over its text.
    if (scrollView_ && scrollView_->superview() == cell->contentView())
        scrollView_->removeFromSuperview();
    switch (indexPath.row) {
    case 0:
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->contentView()->addSubview(scrollView());
        break;
    case 1:
        cell->textLabel()->setText(detailText("group.id"));
        cell->detailTextLabel()->setText(chatGroup_.groupId);
        break;
    case 2:
        cell->textLabel()->setText(detailText("group.occupantCount"));
        cell->detailTextLabel()->setText(platform::format("%i / %i", chatGroup_.occupantsCount, chatGroup_.maxUsersCount));
        break;
    case 3:
    case 4:
    case 5:
        cell->textLabel()->setText(detailText(indexPath.row == 3   ? "title.groupSetting"
                                              : indexPath.row == 4 ? "title.groupSubjectChanging"
                                                                   : "title.groupBlackList"));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    default: break;
    }
    return cell;
}

// Row 0 follows the grid's height plus 40, so a grid still at its initial 60 gives 100. The height
// is read afresh when refreshScrollView reloads the table.
double ChatGroupDetailViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    return indexPath.row == 0 ? scrollView()->frame().height() + 40 : 50;
}

void ChatGroupDetailViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    std::shared_ptr<platform::ViewController> next;
    // Rows 0 to 2 lead nowhere and leave next empty. The ban list opens only for the owner; for
    // others the row is shown but a tap does no more than deselect it.
    if (indexPath.row == 3)
        next = GroupSettingViewController::initWithGroup(chatGroup_);
    else if (indexPath.row == 4)
        next = GroupSubjectChangingViewController::initWithGroup(chatGroup_);
    else if (indexPath.row == 5 && occupantType_ == 0)
        next = GroupBansViewController::initWithGroup(chatGroup_);
    if (next && navigationController())
        navigationController()->pushViewController(next, true);
}
