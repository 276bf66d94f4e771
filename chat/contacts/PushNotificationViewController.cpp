/*
 * Shows the push options as a two-section table and sends the edited ones to the chat client.
 * refreshPushOptions copies the client's options into the screen's fields and the cells draw from
 * those fields. The switch, the row taps and the alert's answer change the fields alone.
 * savePushOptions then compares them with a newly read copy of the client's options and sends that
 * copy if something differs. The no-disturb rows, their status and their hours are tied together
 * by one table indexed by row.
 */
#include "chat/contacts/PushNotificationViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

std::string pushText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

// The no-disturb choices of section 1, by row.
struct NoDisturbChoice {
    // A localization key, translated by pushText each time the row is drawn.
    const char* titleKey;
    long long status;
    // Hours of the day. The night choice runs past midnight, so its start (22) is greater than its
    // end (7); -1 in both means no period.
    long long start;
    long long end;
};
// The row number is the index here, so the order is the order on the screen. Another choice also
// needs the row count in the header, the row test in the cell method and the row test in the
// selection method to change, as each has its own fixed numbers.
constexpr NoDisturbChoice kNoDisturbChoices[] = {
    {"setting.open", 0, 0, 24},
    {"setting.nightOpen", 1, 22, 7},
    {"setting.close", 2, -1, -1},
};

} // namespace

// The style is only stored here, since the table is not built until loadView. The screen must be
// owned by a shared_ptr, as it is here, because viewDidLoad and the switch's getter call
// shared_from_this.
std::shared_ptr<PushNotificationViewController> PushNotificationViewController::initWithStyle(platform::TableViewStyle style)
{
    auto screen = std::make_shared<PushNotificationViewController>();
    screen->style_ = style;
    return screen;
}

void PushNotificationViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void PushNotificationViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The rows start below the navigation bar.
    setEdgesForExtendedLayout(0);
    setTitle(pushText("title.apnsSetting"));
    // One object serves as both data source and delegate, so the same owner is cast to each
    // interface.
    auto self = std::static_pointer_cast<PushNotificationViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));

    auto save = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 40));
    save->setTitle(pushText("save"), platform::ControlStateNormal);
    // The bar is light: the title takes the teal of the sample screens' other bar buttons.
    save->setTitleColor(platform::Color::rgb255(32, 134, 158), platform::ControlStateNormal);
    save->setTitleColor(platform::Color::whiteColor(), platform::ControlStateHighlighted);
    // The screen holds the button through its navigation item, so a strong pointer in the handler
    // would keep the screen alive for good. The weak one also makes a late tap do nothing.
    std::weak_ptr<PushNotificationViewController> weak = self;
    save->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->savePushOptions();
    }, platform::Control::TouchUpInside);
    navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithCustomView(save);

    tableView_->setTableFooterView(std::make_shared<platform::View>());
    // The fields must be filled before the rows are drawn: the checkmark is chosen from
    // noDisturbingStatus_, which is -1 until then and matches no row.
    refreshPushOptions();
    tableView_->reloadData();
}

// Makes the switch on first use, whether refreshPushOptions or a cell asks first, and hands out
// the same one afterwards. Its position therefore survives table reloads, and its handler is
// attached just once.
std::shared_ptr<platform::Switch> PushNotificationViewController::pushDisplaySwitch()
{
    if (!pushDisplaySwitch_) {
        pushDisplaySwitch_ = std::make_shared<platform::Switch>();
        // Weak for the same reason as in the save button: the screen owns the switch, and the
        // switch owns this handler.
        std::weak_ptr<PushNotificationViewController> weak =
            std::static_pointer_cast<PushNotificationViewController>(shared_from_this());
        pushDisplaySwitch_->addTarget(this, [weak](platform::Control& sender) {
            if (auto alive = weak.lock())
                alive->pushDisplayChanged(static_cast<platform::Switch&>(sender));
        }, platform::Control::ValueChanged);
    }
    return pushDisplaySwitch_;
}

// Overwrites the edits held on the screen with the client's current options, so a call after the
// user has changed something discards that change. It does not redraw the table; only the switch
// is updated here.
void PushNotificationViewController::refreshPushOptions()
{
    const auto options = platform::ChatClient::shared().pushNotificationOptions();
    nickName_ = options.nickname;
    pushDisplayStyle_ = options.displayStyle;
    noDisturbingStatus_ = options.noDisturbStatus;
    // With no-disturb off the hours stay as they are.
    if (noDisturbingStatus_ != 2) {
        noDisturbingStart_ = options.noDisturbingStartH;
        noDisturbingEnd_ = options.noDisturbingEndH;
    }
    // Any display style other than 0 shows as on, while a change by the user writes back just 0 or
    // 1.
    pushDisplaySwitch()->setOn(pushDisplayStyle_ != 0, true);
}

std::string PushNotificationViewController::tableViewTitleForHeaderInSection(platform::TableView&, int section)
{
    return section == 1 ? pushText("setting.notDisturb") : std::string();
}

std::shared_ptr<platform::TableViewCell> PushNotificationViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "Cell");
    cell->setFrame(platform::Rect(0, 0, tableView.frame().width(), 50));
    // Sized before the switch is placed, because the switch is centred by the content view's
    // height.
    cell->contentView()->setFrame(platform::Rect(0, 0, tableView.frame().width(), 50));
    if (indexPath.section == 0) {
        cell->textLabel()->setText(pushText("setting.showDetail"));
        auto control = pushDisplaySwitch();
        const platform::Size size = control->frame().size;
        // Ten points from the right edge and centred vertically. In a table 320 wide, a switch of
        // 51 by 31 lands at x = 320 - 51 - 10 = 259 and y = (50 - 31) / 2 = 9.5.
        control->setFrame(platform::Rect(tableView.frame().width() - size.width - 10,
                                         (cell->contentView()->frame().height() - size.height) / 2, size.width, size.height));
        cell->contentView()->addSubview(control);
    } else if (indexPath.row >= 0 && indexPath.row < 3) {
        // The row was checked against 0 to 2 above, which keeps this index inside the array.
        const auto& choice = kNoDisturbChoices[indexPath.row];
        cell->textLabel()->setText(pushText(choice.titleKey));
        // Both outcomes are set explicitly, since a reused cell may still carry the checkmark of
        // an earlier choice.
        cell->setAccessoryType(noDisturbingStatus_ == choice.status ? platform::TableViewCellAccessoryType::Checkmark
                                                                     : platform::TableViewCellAccessoryType::None);
    }
    return cell;
}

void PushNotificationViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1)
        return;
    // Row 0 changes nothing yet: the checkmark stays on the old choice until the alert is
    // answered, and the answer arrives in alertViewClickedButtonAtIndex. The other two rows take
    // effect at once.
    if (indexPath.row == 0) {
        // All day silences everything: asked first.
        auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            pushText("prompt"), pushText("setting.sureNotDisturb"),
            std::static_pointer_cast<platform::AlertViewDelegate>(std::static_pointer_cast<PushNotificationViewController>(shared_from_this())), pushText("no"), {pushText("yes")});
        alert->show();
    } else if (indexPath.row == 1 || indexPath.row == 2) {
        const auto& choice = kNoDisturbChoices[indexPath.row];
        choose(choice.status, choice.start, choice.end);
    }
}

// Index 0 is the cancel button, "no", which leaves the earlier choice and its checkmark alone. Any
// other index counts as "yes" and applies the all-day row.
void PushNotificationViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int buttonIndex)
{
    if (buttonIndex != 0)
        choose(kNoDisturbChoices[0].status, kNoDisturbChoices[0].start, kNoDisturbChoices[0].end);
}

// Takes status and hours together so they always describe the same choice, then reloads the table
// to move the checkmark. Nothing reaches the client until savePushOptions.
void PushNotificationViewController::choose(long long status, long long start, long long end)
{
    noDisturbingStatus_ = status;
    noDisturbingStart_ = start;
    noDisturbingEnd_ = end;
    tableView_->reloadData();
}

void PushNotificationViewController::pushDisplayChanged(platform::Switch& control) { pushDisplayStyle_ = control.isOn() ? 1 : 0; }

void PushNotificationViewController::savePushOptions()
{
    auto& chat = platform::ChatClient::shared();
    // Edits go into a fresh copy of the client's options, so whatever this screen does not change
    // is sent back as it was.
    auto options = chat.pushNotificationOptions();
    bool changed = false;
    if (pushDisplayStyle_ != options.displayStyle) {
        options.displayStyle = int(pushDisplayStyle_);
        changed = true;
    }
    // An empty nickname is never written over the client's.
    if (!nickName_.empty() && nickName_ != options.nickname) {
        options.nickname = nickName_;
        changed = true;
    }
    // The hours decide; the status alone is not compared.
    if (options.noDisturbingStartH != noDisturbingStart_ || options.noDisturbingEndH != noDisturbingEnd_) {
        // Status and hours are written as one set. If the client holds 0 to 24 and the night row
        // was chosen, 0 differs from 22, so status 1 with hours 22 and 7 is sent.
        options.noDisturbStatus = int(noDisturbingStatus_);
        options.noDisturbingStartH = int(noDisturbingStart_);
        options.noDisturbingEndH = int(noDisturbingEnd_);
        changed = true;
    }
    // One call carries all the changes, and none is made when the fields already match.
    if (changed)
        chat.updatePushOptions(options);
    if (auto stack = navigationController())
        stack->popViewControllerAnimated(true);
}
