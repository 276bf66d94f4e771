/*
 * Shows one public group starting from nothing but its id, and lets the user join it or apply to.
 * Loading the view builds the header, footer and table, then asks the service for the group; the
 * answer is stored in group_, and a posted reload fills the label, the button and the two rows
 * from it. A tap on the button goes by the group's style either straight to a join request or
 * through an alert to an application. Both requests share isSending_, and each asynchronous
 * callback holds the screen weakly, so an answer that comes after it is gone is dropped.
 */
#include "chat/contacts/PublicGroupDetailViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

namespace {

// The width at which the description is wrapped when its row height is measured; a smaller value
// makes for more lines and a taller row.
constexpr double kDescriptionWidth = 220;

std::string detailText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// Only the id is known here; group_ stays empty until the fetch answers, and the rows show empty
// details until then.
std::shared_ptr<PublicGroupDetailViewController> PublicGroupDetailViewController::initWithGroupId(const std::string& groupId)
{
    auto details = std::make_shared<PublicGroupDetailViewController>();
    details->groupId_ = groupId;
    return details;
}

// Works only while a shared_ptr owns the object, so it must not be called from a constructor;
// initWithGroupId sees to that by using make_shared.
std::shared_ptr<PublicGroupDetailViewController> PublicGroupDetailViewController::self()
{
    return std::static_pointer_cast<PublicGroupDetailViewController>(shared_from_this());
}

// The table itself is the screen's view, with no container around it, so the header and footer
// scroll along with the rows.
void PublicGroupDetailViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void PublicGroupDetailViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The header's picture and name start at the table's top, which must lie below the bar.
    setEdgesForExtendedLayout(0);
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
    tableView_->setTableHeaderView(headerView());
    tableView_->setTableFooterView(footerView());
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    // The controller owns the view tree and with it this button, so a strong pointer in the
    // handler would make a cycle that keeps both alive.
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
    // Comes last because the answer leads to code that uses nameLabel_, footerButton_ and
    // tableView_ without a null check; headerView() and footerView() have made the first two by
    // now.
    fetchGroupInfo();
}

// Builds the header on the first call and returns the same view afterwards. It also creates
// nameLabel_, which the later reload writes to.
std::shared_ptr<platform::View> PublicGroupDetailViewController::headerView()
{
    if (headerView_)
        return headerView_;
    headerView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 90));
    headerView_->setBackgroundColor(platform::Color::whiteColor());
    auto picture = std::make_shared<platform::ImageView>(platform::Rect(20, 20, 50, 50));
    picture->setImage(platform::Image::named("groupPublicHeader"));
    headerView_->addSubview(picture);
    // The width is 320 - 100 = 220, so the label runs from 80 to 300 and leaves 20 free at the
    // right, as much as the picture leaves at the left.
    nameLabel_ = std::make_shared<platform::Label>(platform::Rect(80, 20, headerView_->frame().width() - 100, 30));
    nameLabel_->setBackgroundColor(platform::Color::clear());
    headerView_->addSubview(nameLabel_);
    auto line = std::make_shared<platform::View>(platform::Rect(0, headerView_->frame().height() - 0.5, headerView_->frame().width(), 0.5));
    line->setBackgroundColor(platform::Color::rgb(0.667, 0.667, 0.667));
    headerView_->addSubview(line);
    return headerView_;
}

// Built once like the header, and the place where footerButton_ comes into being.
std::shared_ptr<platform::View> PublicGroupDetailViewController::footerView()
{
    if (footerView_)
        return footerView_;
    footerView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 80));
    footerView_->setBackgroundColor(platform::Color::whiteColor());
    auto line = std::make_shared<platform::View>(platform::Rect(0, 0, footerView_->frame().width(), 0.5));
    line->setBackgroundColor(platform::Color::rgb(0.667, 0.667, 0.667));
    footerView_->addSubview(line);
    // A width of 320 - 80 = 240 from x = 40 leaves 40 on either side.
    footerButton_ = std::make_shared<platform::Button>(platform::Rect(40, 20, footerView_->frame().width() - 80, 40));
    footerButton_->setTitle(detailText("group.join"), platform::ControlStateNormal);
    footerButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlStateNormal);
    footerButton_->setBackgroundColor(platform::Color::rgb255(87, 186, 205));
    // Disabled until the group has been fetched, since before that nothing tells whether the user
    // is in it or how it is joined.
    footerButton_->setEnabled(false);
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    footerButton_->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->joinAction();
    }, platform::Control::TouchUpInside);
    footerView_->addSubview(footerButton_);
    return footerView_;
}

void PublicGroupDetailViewController::fetchGroupInfo()
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText("loadData"));
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    platform::ChatClient::shared().asyncFetchPublicGroupInfo(
        groupId_, [weak](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>&) {
            auto self = weak.lock();
            if (!self)
                return;
            // Must be stored before the reload is asked for, because the posted block reads group_
            // and not the callback's argument.
            self->group_ = group;
            self->reloadSubviewsInfo();
            UIViewControllerHUD::hideHud(*self);
        });
}

// Only posts the work to the main run loop and returns, so the caller goes on before the views
// have changed. The screen may go away in between, hence a weak pointer of its own.
void PublicGroupDetailViewController::reloadSubviewsInfo()
{
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        const auto& group = self->group_;
        // A group without a subject shows its id: subject "" with id "123" gives "123". No group
        // at all clears the label.
        self->nameLabel_->setText(!group ? std::string() : group->groupSubject.empty() ? group->groupId : group->groupSubject);
        if (isJoined(group)) {
            self->footerButton_->setEnabled(false);
            // The title is set for the disabled state, the one the button has just been put in;
            // the normal title is left as it was.
            self->footerButton_->setTitle(detailText("group.joined"), platform::ControlStateDisabled);
        } else {
            self->footerButton_->setEnabled(true);
            self->footerButton_->setTitle(detailText("group.join"), platform::ControlStateNormal);
        }
        // Makes the table ask again for the row height as well as the texts, which a long
        // description needs.
        self->tableView_->reloadData();
    });
}

// Looks through the client's own group list on each call, so the answer follows that list at that
// moment; an absent group counts as not joined.
bool PublicGroupDetailViewController::isJoined(const std::optional<platform::ChatGroup>& group)
{
    if (!group)
        return false;
    for (const auto& mine : platform::ChatClient::shared().groupList()) {
        if (mine.isPublic == group->isPublic && mine.groupId == group->groupId)
            return true;
    }
    return false;
}

void PublicGroupDetailViewController::joinAction()
{
    // One request at a time: a second tap while it runs is no second join or application.
    if (!group_ || isSending_)
        return;
    if (group_->groupStyle == 2)
        showMessageAlertView();
    else if (group_->groupStyle == 3)
        joinGroup(groupId_);
}

void PublicGroupDetailViewController::showMessageAlertView()
{
    // The screen is the alert's delegate, so the typed message comes back through
    // alertViewClickedButtonAtIndex. Nothing is marked as sending yet, as the user may still
    // cancel.
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "", detailText("saySomething"), std::static_pointer_cast<platform::AlertViewDelegate>(self()), detailText("cancel"), {detailText("ok")});
    alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
    alert->show();
}

void PublicGroupDetailViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex == alertView.cancelButtonIndex())
        return;
    // An empty message, or no text field, does not stop the application; it goes out with an empty
    // string.
    auto field = alertView.textFieldAtIndex(0);
    const std::string message = field ? field->text() : std::string();
    applyJoinGroupWithGroupnameMessage(groupId_, group_ ? group_->groupSubject : std::string(), message);
}

void PublicGroupDetailViewController::joinGroup(const std::string& groupId)
{
    // Set before the request starts: if it were set afterwards, an answer delivered during the
    // call would be overwritten and the button would stay dead.
    isSending_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText("group.join.ongoing"));
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    platform::ChatClient::shared().asyncJoinPublicGroup(
        groupId, [weak](const std::optional<platform::ChatGroup>&, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared for success and failure alike, so that after a failure the user can tap
            // again.
            self->isSending_ = false;
            UIViewControllerHUD::hideHud(*self);
            if (error) {
                UIViewControllerHUD::showHint(detailText("group.join.fail"));
                return;
            }
            // Only a successful join leaves the screen. The strong pointer taken above keeps the
            // object alive until the callback ends, even if the pop lets go of the last other
            // owner.
            if (auto navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
        });
}

void PublicGroupDetailViewController::applyJoinGroupWithGroupnameMessage(const std::string& groupId, const std::string& groupName,
                                                                         const std::string& message)
{
    // joinAction made the same check, but before the alert was open; the state is checked anew
    // when the message is actually sent.
    if (isSending_)
        return;
    isSending_ = true;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), detailText("group.sendingApply"));
    std::weak_ptr<PublicGroupDetailViewController> weak = self();
    platform::ChatClient::shared().asyncApplyJoinPublicGroup(
        groupId, groupName, message, [weak](const std::optional<platform::ChatGroup>&, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            self->isSending_ = false;
            UIViewControllerHUD::hideHud(*self);
            // Unlike a join, an application leaves the screen open, whether it went through or
            // not; a failure shows the service's own description.
            UIViewControllerHUD::showHint(error ? error->description : detailText("group.sendApplyRepeat"));
        });
}

std::shared_ptr<platform::TableViewCell> PublicGroupDetailViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                         const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "DetailCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1, kIdentifier);
    // Both labels are written in either branch, so a reused cell keeps no text from the row it
    // showed before.
    if (indexPath.row == 0) {
        cell->textLabel()->setText(detailText("group.owner"));
        cell->detailTextLabel()->setText(group_ ? group_->owner : std::string());
    } else {
        cell->textLabel()->setText(detailText("group.describe"));
        cell->detailTextLabel()->setText(group_ ? group_->groupDescription : std::string());
    }
    return cell;
}

double PublicGroupDetailViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (indexPath.row != 1)
        return 50;
    const std::string description = group_ ? group_->groupDescription : std::string();
    const double height = platform::TextMeasure::current().boundingSize(description, platform::Font::systemFont(15), kDescriptionWidth).height;
    // A measured height of 30 or less keeps the standard 50; above that 20 is added, so 31 gives
    // 51 and 100 gives 120. The two rules meet at 30, where 30 + 20 is 50 too, so the height does
    // not jump.
    return height > 30 ? height + 20 : 50;
}
