/*
 * Shows a fixed table of chat settings and carries changes to the chat client, the user defaults
 * or both. Rows are known by index alone, so the cell method, the selection method and the row
 * count in the header must be changed together. The switches are made on first use and kept in
 * fields, so they outlast the cells that show them. Flipping one goes through the handler from
 * makeSwitch to its own changed method. Logging out is asynchronous and, unless it fails, ends in
 * a notification.
 */
#include "chat/contacts/SettingsViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/BlackListViewController.h"
#include "chat/contacts/DebugViewController.h"
#include "chat/contacts/EditNicknameViewController.h"
#include "chat/contacts/PushNotificationViewController.h"
#include "chat/contacts/UserProfileEditViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatError.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

std::string settingsText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

std::shared_ptr<SettingsViewController> SettingsViewController::init() { return std::make_shared<SettingsViewController>(); }

void SettingsViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    // The table is the screen's whole view, so tableView_ and view() are one object from here on.
    setView(tableView_);
}

void SettingsViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The rows start below the navigation bar.
    setEdgesForExtendedLayout(0);
    setTitle(settingsText("title.setting"));
    // shared_from_this needs the controller to be owned by a shared_ptr already, as init provides;
    // this could not be done in a constructor.
    auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    // The view is the table: its own colour is the grey, then the table's white covers it.
    view()->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88, 1));
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    // footerView measures view(), so it is first asked for here, once the view is loaded.
    tableView_->setTableFooterView(footerView());
}

// Makes a switch that calls the given member function whenever the user flips it. The controller
// owns the switch and the switch owns the handler, so the handler holds the controller weakly to
// avoid a cycle.
std::shared_ptr<platform::Switch> SettingsViewController::makeSwitch(void (SettingsViewController::*changed)(platform::Switch&))
{
    auto control = std::make_shared<platform::Switch>();
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    control->addTarget(this, [weak, changed](platform::Control& sender) {
        // The cast holds because the handler is attached only to the Switch made above.
        if (auto self = weak.lock())
            ((*self).*changed)(static_cast<platform::Switch&>(sender));
    }, platform::Control::ValueChanged);
    return control;
}

std::shared_ptr<platform::Switch> SettingsViewController::autoLoginSwitch()
{
    if (!autoLoginSwitch_)
        autoLoginSwitch_ = makeSwitch(&SettingsViewController::autoLoginChanged);
    return autoLoginSwitch_;
}

std::shared_ptr<platform::Switch> SettingsViewController::ipSwitch()
{
    if (!ipSwitch_)
        ipSwitch_ = makeSwitch(&SettingsViewController::useIpChanged);
    return ipSwitch_;
}

std::shared_ptr<platform::Switch> SettingsViewController::delConversationSwitch()
{
    // The client is asked only when the switch is made; later calls return the same switch in
    // whatever state the user left it.
    if (!delConversationSwitch_) {
        delConversationSwitch_ = makeSwitch(&SettingsViewController::delConversationChanged);
        delConversationSwitch_->setOn(platform::ChatClient::shared().isDeleteConversationWhenLeaveGroup());
    }
    return delConversationSwitch_;
}

std::shared_ptr<platform::Switch> SettingsViewController::showCallInfoSwitch()
{
    if (!showCallInfoSwitch_) {
        showCallInfoSwitch_ = makeSwitch(&SettingsViewController::showCallInfoChanged);
        // This is the key showCallInfoChanged writes, so a newly made screen starts with the
        // stored choice.
        showCallInfoSwitch_->setOn(platform::UserDefaults::standardUserDefaults().boolForKey("showCallInfo"));
    }
    return showCallInfoSwitch_;
}

// Built once and then reused, so both the widths and the user name in the button's title stay as
// they were at the first call.
std::shared_ptr<platform::View> SettingsViewController::footerView()
{
    if (footerView_)
        return footerView_;
    // For a view 320 wide the line runs from x 10 to the right edge, and the button from 10 to
    // 310. The button ends at y 20 + 45 = 65, which leaves 15 of the 80 below it.
    const double width = view()->frame().width();
    footerView_ = std::make_shared<platform::View>(platform::Rect(0, 0, width, 80));
    footerView_->setBackgroundColor(platform::Color::clear());

    auto line = std::make_shared<platform::View>(platform::Rect(10, 0, width - 10, 0.5));
    line->setBackgroundColor(platform::Color::lightGrayColor());
    footerView_->addSubview(line);

    auto logout = std::make_shared<platform::Button>(platform::Rect(10, 20, width - 20, 45));
    logout->setBackgroundColor(platform::Color::rgb255(254, 100, 80));
    const std::string username = platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    // The localized text is a format string that takes the user name.
    logout->setTitle(platform::format(settingsText("setting.loginUser"), username), platform::ControlStateNormal);
    logout->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    logout->addTarget(this, [weak](platform::Control&) {
        if (auto self = weak.lock())
            self->logoutAction();
    }, platform::Control::TouchUpInside);
    footerView_->addSubview(logout);
    return footerView_;
}

// Call this after loadView, since it uses tableView_. It goes through the accessors rather than
// the fields, so a switch that no row has asked for yet is made here first.
void SettingsViewController::refreshConfig()
{
    auto& chat = platform::ChatClient::shared();
    autoLoginSwitch()->setOn(chat.isAutoLoginEnabled(), true);
    ipSwitch()->setOn(chat.isUseIp(), true);
    tableView_->reloadData();
}

void SettingsViewController::placeSwitch(platform::Switch& control, platform::TableViewCell& cell)
{
    auto content = cell.contentView();
    const platform::Size size = control.frame().size;
    // Right-aligned with a margin of 10 and centred vertically. A 51 by 31 switch in a table 320
    // wide and a cell 50 high lands at x 320 - 51 - 10 = 259 and y (50 - 31) / 2 = 9.5.
    control.setFrame(platform::Rect(tableView_->frame().width() - size.width - 10,
                                    (content->frame().height() - size.height) / 2, size.width, size.height));
    // A view has one parent at a time, so a switch that was in another cell moves to this one.
    content->addSubview(std::static_pointer_cast<platform::View>(control.shared_from_this()));
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                               const platform::IndexPath& indexPath)
{
    // All rows share one reuse identifier, so the cell may come from a row of the other kind. That
    // is why both helpers below set the text as well as the accessory type, even when the type is
    // None.
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "Cell");
    // Rows are 50 high; a new cell's content view learns it only at layout, and the switches
    // are centred on it now.
    cell->setFrame(platform::Rect(0, 0, tableView.frame().width(), 50));
    cell->contentView()->setFrame(platform::Rect(0, 0, tableView.frame().width(), 50));
    auto disclosure = [&](const char* key) {
        cell->textLabel()->setText(settingsText(key));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    };
    auto withSwitch = [&](const char* key, const std::shared_ptr<platform::Switch>& control) {
        cell->textLabel()->setText(settingsText(key));
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        placeSwitch(*control, *cell);
    };
    switch (indexPath.row) {
    case 0: withSwitch("setting.autoLogin", autoLoginSwitch()); break;
    case 1: disclosure("title.apnsSetting"); break;
    case 2: disclosure("title.buddyBlock"); break;
    case 3: disclosure("title.debug"); break;
    case 4: withSwitch("setting.useIp", ipSwitch()); break;
    case 5: withSwitch("setting.deleteConWhenLeave", delConversationSwitch()); break;
    case 6: disclosure("setting.iospushname"); break;
    case 7: withSwitch("setting.showCallInfo", showCallInfoSwitch()); break;
    case 8: {
        // A reused cell may still carry another row's switch.
        for (const auto& subview : std::vector<std::shared_ptr<platform::View>>(cell->contentView()->subviews())) {
            // The loop walks a copy of the subview list because removing a view changes the
            // original. The text label stays, as disclosure is about to fill it.
            if (subview != cell->textLabel())
                subview->removeFromSuperview();
        }
        disclosure("setting.personalInfo");
        break;
    }
    default: break;
    }
    return cell;
}

void SettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // Done before the navigation check, so the row does not stay highlighted when there is no
    // stack to push on.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto stack = navigationController();
    if (!stack)
        return;
    switch (indexPath.row) {
    case 1: stack->pushViewController(PushNotificationViewController::initWithStyle(platform::TableViewStyle::Plain), true); break;
    case 2: stack->pushViewController(BlackListViewController::initWithNibNameBundle(), true); break;
    case 3: stack->pushViewController(DebugViewController::initWithStyle(platform::TableViewStyle::Plain), true); break;
    case 6: stack->pushViewController(platform::ViewController::initWithNibNameBundle<EditNicknameViewController>("", ""), true); break;
    case 8: stack->pushViewController(UserProfileEditViewController::initWithStyle(platform::TableViewStyle::Plain), true); break;
    // The switch rows 0, 4, 5 and 7 end here: a tap on the row itself opens nothing, and only the
    // switch reacts.
    default: break;
    }
}

void SettingsViewController::autoLoginChanged(platform::Switch& control)
{
    platform::ChatClient::shared().setIsAutoLoginEnabled(control.isOn());
}

// The client gets the value at once, and the defaults store it as well. refreshConfig reads the
// client, not this key.
void SettingsViewController::useIpChanged(platform::Switch& control)
{
    platform::ChatClient::shared().setIsUseIp(control.isOn());
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool("identifier_userip_enable", control.isOn());
    defaults.synchronize();
}

// Only the client is told; unlike the use-IP choice, nothing is written to the defaults here.
void SettingsViewController::delConversationChanged(platform::Switch& control)
{
    platform::ChatClient::shared().setIsDeleteConversationWhenLeaveGroup(control.isOn());
}

// The reverse of the conversation switch: the choice goes to the defaults alone, and the chat
// client is not told.
void SettingsViewController::showCallInfoChanged(platform::Switch& control)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool("showCallInfo", control.isOn());
    defaults.synchronize();
}

void SettingsViewController::logoutAction()
{
    // A second tap while the first logoff is out does nothing.
    if (loggingOut_)
        return;
    loggingOut_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), settingsText("setting.logoutOngoing"));
    // The reply may arrive after the screen has gone. The flag and the HUD are then skipped, but
    // the rest of the handler still runs, since it needs nothing from the controller.
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(
        true, [weak](const platform::Json&, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (self) {
                // Cleared on success and on failure alike, so after a failed logoff the button can
                // be tapped again.
                self->loggingOut_ = false;
                UIViewControllerHUD::hideHud(*self);
            }
            // Logged out already (1002) ends the same way as a logoff.
            if (error && error->code != platform::ChatError::NotLoggedIn) {
                UIViewControllerHUD::showHint(error->description);
                // On any other error the user is still logged in as far as the app is concerned:
                // the apply list is kept and no login change is posted.
                return;
            }
            // Cleared before the post, so that whoever answers the notification does so after the
            // apply list has been dealt with.
            ApplyViewController::shareController()->clear();
            platform::NotificationCenter::defaultCenter().post("loginStateChange", false);
        });
}
