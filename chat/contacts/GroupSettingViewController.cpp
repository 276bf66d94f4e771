/*
 * Runs the settings screen of one group around two switches that are made once and moved into
 * whichever table cell needs them. An owner's push switch is sent to the service as soon as it is
 * flipped, while a member's switches only redraw the table until saveAction compares them with the
 * held group record and sends what differs. Answers return through callbacks that hold the screen
 * weakly, update the record on success and end in report. The switches therefore show what the
 * user wants, and the record what the service last accepted.
 */
#include "chat/contacts/GroupSettingViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

std::string settingText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

std::shared_ptr<GroupSettingViewController> GroupSettingViewController::initWithGroup(const platform::ChatGroup& group)
{
    auto settings = std::make_shared<GroupSettingViewController>();
    settings->group_ = group;
    // Ownership is decided once, by comparing the group's owner with the "username" of the current
    // login. It must be settled before the view loads, because the save button, the row count and
    // the push handler all depend on it.
    settings->isOwner_ = group.owner == platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    return settings;
}

std::shared_ptr<GroupSettingViewController> GroupSettingViewController::self()
{
    // shared_from_this needs an object already owned by a shared pointer, so this cannot be called
    // from a constructor.
    return std::static_pointer_cast<GroupSettingViewController>(shared_from_this());
}

void GroupSettingViewController::loadView()
{
    // The table is the screen's whole view, so the progress display put over view() covers the
    // table itself.
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void GroupSettingViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(settingText("title.groupSetting"));
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
    SearchListParts::addBackButton(*this);
    // The handlers are stored in controls this screen owns. A strong pointer inside them would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<GroupSettingViewController> weak = self();
    // An owner gets no save button because pushSwitchChanged already sends each flip.
    if (!isOwner_) {
        navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithTitleStyleTargetAction(
            settingText("save"), platform::BarButtonItem::Style::Plain, this, [weak](platform::BarButtonItem&) {
                if (auto alive = weak.lock())
                    alive->saveAction();
            });
    }
    pushSwitch_ = std::make_shared<platform::Switch>();
    // The starting position is set before the handler is attached, so showing the stored state
    // cannot count as a flip, which for an owner would send a request.
    pushSwitch_->setOn(group_.isPushNotificationEnabled, true);
    pushSwitch_->addTarget(this, [weak](platform::Control& control) {
        if (auto alive = weak.lock())
            alive->pushSwitchChanged(static_cast<platform::Switch&>(control));
    }, platform::Control::ValueChanged);
    blockSwitch_ = std::make_shared<platform::Switch>();
    blockSwitch_->setOn(group_.isBlocked, true);
    blockSwitch_->addTarget(this, [weak](platform::Control& control) {
        if (auto alive = weak.lock())
            alive->blockSwitchChanged(static_cast<platform::Switch&>(control));
    }, platform::Control::ValueChanged);
    // An empty footer stops a plain table from drawing separator lines below its last row.
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    // Comes last because building a cell dereferences both switches.
    tableView_->reloadData();
}

void GroupSettingViewController::viewWillDisappear(bool animated)
{
    // A request may still be out when the user leaves, and its callback returns early if the
    // screen is gone, so the progress display is taken down here and not left to report.
    platform::ViewController::viewWillDisappear(animated);
    UIViewControllerHUD::hideHud(*this);
}

void GroupSettingViewController::back()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

int GroupSettingViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    if (isOwner_)
        return 1;
    // For a member, block on gives 1 row and block off gives 2. The null check covers a table that
    // asks before viewDidLoad has made the switch.
    return blockSwitch_ && blockSwitch_->isOn() ? 1 : 2;
}

std::shared_ptr<platform::TableViewCell> GroupSettingViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                    const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "Cell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    // A reused cell may still hold the switch of its former row. If a cell that showed push now
    // serves the block row, push is taken out before block goes in. A switch that sits in another
    // cell is left alone.
    for (const auto& control : {pushSwitch_, blockSwitch_}) {
        if (control->superview() == cell->contentView())
            control->removeFromSuperview();
    }
    // A member has block in row 0 and push in row 1; an owner's row 0 is push.
    const bool blockRow = !isOwner_ && indexPath.row == 0;
    const auto& control = blockRow ? blockSwitch_ : pushSwitch_;
    cell->textLabel()->setText(settingText(blockRow                ? "group.setting.blockMessage"
                                           : pushSwitch_->isOn()   ? "group.setting.receiveAndPrompt"
                                                                   : "group.setting.receiveAndUnprompt"));
    const auto size = control->sizeThatFits({});
    // Centred in the row, whose content view may not have its height yet.
    const double height = tableViewHeightForRowAtIndexPath(tableView, indexPath);
    // Ten points are kept free at the right edge. In a table 320 wide, a 51 by 31 switch lands at
    // x = 320 - 61 = 259 and y = (50 - 31) / 2 = 9.5.
    control->setFrame(platform::Rect(tableView_->frame().width() - (size.width + 10), (height - size.height) / 2, size.width, size.height));
    cell->contentView()->addSubview(control);
    cell->contentView()->bringSubviewToFront(*control);
    return cell;
}

void GroupSettingViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void GroupSettingViewController::pushSwitchChanged(platform::Switch& control)
{
    // The service is told what to ignore, the reverse of what the switch shows: on means ignore is
    // false. The reload afterwards picks the push row's text again from the new position.
    if (isOwner_)
        isIgnoreGroup(!control.isOn());
    tableView_->reloadData();
}

// Sends nothing. The reload asks for the row count again, which makes the push row appear or go.
void GroupSettingViewController::blockSwitchChanged(platform::Switch&) { tableView_->reloadData(); }

void GroupSettingViewController::report(const std::optional<platform::ChatError>& error)
{
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHint(settingText(error ? "group.setting.fail" : "group.setting.success"));
}

void GroupSettingViewController::isIgnoreGroup(bool ignore)
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), settingText("group.setting.save"));
    std::weak_ptr<GroupSettingViewController> weak = self();
    // On success the record is set from the captured flag, not from the switch, which may have
    // been flipped again while the request was out.
    platform::ChatClient::shared().asyncIgnoreGroupPushNotification(
        group_.groupId, ignore, [weak, ignore](const std::vector<std::string>&, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The record this screen holds follows the service, so a second save sends only what changed since.
            if (!error)
                self->group_.isPushNotificationEnabled = !ignore;
            self->report(error);
        });
}

void GroupSettingViewController::saveAction()
{
    std::weak_ptr<GroupSettingViewController> weak = self();
    // Each setting is sent only if its switch differs from the record. If the record says not
    // blocked with push on, and the user turns just push off, the block part is skipped and
    // isIgnoreGroup(true) runs alone.
    if (blockSwitch_->isOn() != group_.isBlocked) {
        UIViewControllerHUD::showHudInViewHint(*this, *view(), settingText("group.setting.save"));
        // The wanted state is copied when the request is made, so the record gets the value that
        // was sent even if the switch moves before the answer.
        auto done = [weak, blocked = blockSwitch_->isOn()](const std::optional<platform::ChatGroup>&,
                                                           const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!error)
                self->group_.isBlocked = blocked;
            self->report(error);
        };
        if (blockSwitch_->isOn())
            platform::ChatClient::shared().asyncBlockGroup(group_.groupId, done);
        else
            platform::ChatClient::shared().asyncUnblockGroup(group_.groupId, done);
    }
    if (pushSwitch_->isOn() != group_.isPushNotificationEnabled)
        isIgnoreGroup(!pushSwitch_->isOn());
}
