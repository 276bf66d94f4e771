/*
 * Keeps the list of pending applications, shows it as a table and carries out the user's answers.
 * Records come from InvitationManager when the view loads and from addNewApply while the app runs;
 * new ones go to the front. A tap in a row comes back as an index path, the chat client is told,
 * and removeApply then takes the record out of both the list and the store. The list can change
 * while the view is not loaded, so the table is checked before each reload outside the loading
 * code.
 */
#include "chat/contacts/ApplyViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ApplyFriendCell.h"
#include "chat/contacts/InvitationManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Application.h"

namespace {

std::string applyText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

std::string textOrEmpty(const platform::Json& dictionary, const char* key)
{
    return platform::stringValue(platform::valueForKey(dictionary, key));
}

} // namespace

// Returns the kept slot itself and not a copy, so shareController can fill it and resetForTesting
// can empty it.
std::shared_ptr<ApplyViewController>& ApplyViewController::instance()
{
    return platform::Application::keptUntilTearDown<ApplyViewController>();
}

std::shared_ptr<ApplyViewController> ApplyViewController::shareController()
{
    auto& screen = instance();
    if (!screen)
        screen = std::make_shared<ApplyViewController>();
    return screen;
}

void ApplyViewController::resetForTesting() { instance().reset(); }

// Asked of the chat client at each call, so after a change of account the store is addressed under
// the new name.
std::string ApplyViewController::loginUsername()
{
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

// The table is the screen's whole view. Until this has run tableView_ is null, though the list may
// already hold records.
void ApplyViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), platform::TableViewStyle::Plain);
    setView(tableView_);
}

void ApplyViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // A table screen's rows start below the bar, as the platform's table screens inset them.
    setEdgesForExtendedLayout(0);
    setTitle(applyText("title.apply"));
    // shared_from_this needs the screen to be owned by a shared_ptr, as it is when it comes from
    // shareController.
    auto self = std::static_pointer_cast<ApplyViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(std::make_shared<platform::View>());

    auto backButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    backButton->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    // The screen holds the button through its navigation item; a strong capture here would close a
    // cycle and keep the screen alive.
    std::weak_ptr<ApplyViewController> weak = self;
    backButton->addTarget(this, [weak](platform::Control&) {
        if (auto alive = weak.lock())
            alive->back();
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(backButton);

    // Comes after the table has its data source and delegate, so the reload inside finds them in
    // place.
    loadDataSourceFromLocalDB();
}

void ApplyViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Set by clear(). The flag drops before loading, so one clear() leads to one reload and later
    // appearances leave the list as it is.
    if (reloadOnAppear_) {
        reloadOnAppear_ = false;
        loadDataSourceFromLocalDB();
    }
}

// Takes in an incoming application. A repeat of a listed one gets the new message and moves to the
// front; anything else becomes a new record, stored and then listed first.
void ApplyViewController::addNewApply(const platform::Json& dictionary)
{
    const std::string username = textOrEmpty(dictionary, "username");
    // An application without a sender could be neither matched nor answered, so it is dropped
    // before the list or the store is touched.
    if (!dictionary.is_object() || dictionary.empty() || username.empty())
        return;
    const long long style = platform::longLongValue(platform::valueForKey(dictionary, "applyStyle"));
    const std::string groupId = textOrEmpty(dictionary, "groupId");
    // Walks from the back. Testing before the decrement suits the unsigned index: three records
    // are visited as 2, 1, 0, and an empty list ends the loop at once.
    for (size_t i = dataSource_.size(); i-- > 0;) {
        auto& listed = dataSource_[i];
        // A missing style counts as -1 here, so such a record does not match an incoming friend
        // request, whose style is 0.
        if (listed->style.value_or(-1) != style || listed->applicantUsername.value_or("") != username)
            continue;
        // A group application repeats only for the same group; another group is a new one.
        if (style != static_cast<long long>(ApplyStyle::FriendRequest) && listed->groupId.value_or("") != groupId)
            continue;
        // Refreshed in the list only: the stored record keeps its message and place.
        auto repeated = listed;
        repeated->reason = textOrEmpty(dictionary, "applyMessage");
        // The erase makes the reference into the vector unusable, so the copied pointer is what
        // goes back in. With A, B, C and a repeat of C the list becomes C, A, B. The return below
        // matters too, as the loop's index no longer fits the changed list.
        dataSource_.erase(dataSource_.begin() + long(i));
        dataSource_.insert(dataSource_.begin(), repeated);
        if (tableView_)
            tableView_->reloadData();
        return;
    }
    auto entity = std::make_shared<ApplyEntity>();
    entity->applicantUsername = username;
    entity->style = style;
    entity->reason = textOrEmpty(dictionary, "applyMessage");
    entity->receiverUsername = loginUsername();
    entity->groupId = groupId;
    entity->groupSubject = textOrEmpty(dictionary, "groupname");
    // Stored under the logged-in user's name, the same key that loading and removal use.
    InvitationManager::sharedInstance().addInvitationLoginUser(*entity, loginUsername());
    dataSource_.insert(dataSource_.begin(), entity);
    if (tableView_)
        tableView_->reloadData();
}

void ApplyViewController::loadDataSourceFromLocalDB()
{
    // Emptied before the name is checked, so with nobody logged in no earlier account's records
    // stay in the list.
    dataSource_.clear();
    const std::string me = loginUsername();
    if (!me.empty()) {
        dataSource_ = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(me);
        if (tableView_)
            tableView_->reloadData();
    }
}

// Empties the list but leaves the stored records alone. If the view has not been loaded yet the
// flag stays false, because viewDidLoad will load the list itself.
void ApplyViewController::clear()
{
    dataSource_.clear();
    if (tableView_)
        tableView_->reloadData();
    // The next account's applications show when the screen is opened again.
    reloadOnAppear_ = isViewLoaded();
}

void ApplyViewController::back()
{
    // Posted before the pop, and also when there is no navigation controller, so observers hear of
    // it either way.
    platform::NotificationCenter::defaultCenter().post("setupUntreatedApplyCount");
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The index must be within the list; both callers get it from a successful find. The pointer is
// copied first because the record is still needed for the store after it has left the list.
void ApplyViewController::removeApply(size_t index)
{
    const auto entity = dataSource_[index];
    dataSource_.erase(dataSource_.begin() + long(index));
    InvitationManager::sharedInstance().removeInvitationLoginUser(*entity, loginUsername());
    if (tableView_)
        tableView_->reloadData();
}

// Accepts the application in the given row. The row goes only when the service reports no error;
// on failure the record stays, so the user can try again.
void ApplyViewController::applyCellAddFriendAtIndexPath(const platform::IndexPath& indexPath)
{
    // The row number comes from a cell and may be older than the list, so one outside the list is
    // ignored.
    if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size()))
        return;
    // The copied pointer keeps the record alive and identifiable even if the list changes during
    // the call.
    const auto entity = dataSource_[size_t(indexPath.row)];
    UIViewControllerHUD::showHudInViewHint(*this, *view(), applyText("sendingApply"));
    auto& client = platform::ChatClient::shared();
    std::optional<platform::ChatError> error;
    // A record without a style is handled as a friend request, as it is in the table rows.
    switch (static_cast<ApplyStyle>(entity->style.value_or(0))) {
    case ApplyStyle::FriendRequest: error = client.acceptBuddyRequest(entity->applicantUsername.value_or("")); break;
    case ApplyStyle::JoinGroup:
        error = client.acceptApplyJoinGroup(entity->groupId.value_or(""), entity->groupSubject.value_or(""),
                                            entity->applicantUsername.value_or(""));
        break;
    // The service put the invitee in the group already: accepting only clears the row.
    case ApplyStyle::GroupInvitation: break;
    }
    // Hidden before the result is looked at, so both the failure and the success path lose the
    // progress display.
    UIViewControllerHUD::hideHud(*this);
    if (error) {
        UIViewControllerHUD::showHint(applyText("acceptFail"));
        return;
    }
    // Found again by the record: the list may have changed while the call waited.
    const auto at = std::find(dataSource_.begin(), dataSource_.end(), entity);
    // The search compares pointers, not contents. If clear() has emptied the list meanwhile,
    // nothing is found and nothing is removed.
    if (at != dataSource_.end())
        removeApply(size_t(at - dataSource_.begin()));
}

// Refuses the application in the given row. Only the friend request has an error that keeps the
// row; the two group refusals take no result from the client and go on to the removal.
void ApplyViewController::applyCellRefuseFriendAtIndexPath(const platform::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size()))
        return;
    const auto entity = dataSource_[size_t(indexPath.row)];
    UIViewControllerHUD::showHudInViewHint(*this, *view(), applyText("sendingApply"));
    auto& client = platform::ChatClient::shared();
    const std::string applicant = entity->applicantUsername.value_or("");
    switch (static_cast<ApplyStyle>(entity->style.value_or(0))) {
    case ApplyStyle::FriendRequest: {
        const auto error = client.rejectBuddyRequest(applicant, "");
        // Each case hides the progress display itself, since this one may return before the common
        // end.
        UIViewControllerHUD::hideHud(*this);
        if (error) {
            UIViewControllerHUD::showHint(applyText("rejectFail"));
            return;
        }
        break;
    }
    case ApplyStyle::GroupInvitation:
        client.rejectInvitationForGroup(entity->groupId.value_or(""), applicant, "");
        UIViewControllerHUD::hideHud(*this);
        break;
    case ApplyStyle::JoinGroup:
        client.rejectApplyJoinGroup(entity->groupId.value_or(""), entity->groupSubject.value_or(""), applicant, "");
        UIViewControllerHUD::hideHud(*this);
        break;
    }
    // Looked up by pointer again, because the row number may no longer fit the list.
    const auto at = std::find(dataSource_.begin(), dataSource_.end(), entity);
    if (at != dataSource_.end())
        removeApply(size_t(at - dataSource_.begin()));
}

int ApplyViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> ApplyViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                          const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "ApplyFriendCell";
    // The result is null when the table has no cell to reuse as well as when the cell is of
    // another type; both lead to a new one.
    auto cell = std::dynamic_pointer_cast<ApplyFriendCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell) {
        cell = std::make_shared<ApplyFriendCell>(platform::TableViewCellStyle::Default, kIdentifier);
        // Set once per cell, as the screen stays the same while a cell is reused. The index path
        // changes with each use and is set below.
        cell->setDelegate(std::static_pointer_cast<ApplyFriendCellDelegate>(std::static_pointer_cast<ApplyViewController>(shared_from_this())));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // The table may ask for a row the list has just lost; it still gets a cell, though without new
    // content.
    if (indexPath.row >= int(dataSource_.size()))
        return cell;
    const auto& entity = *dataSource_[size_t(indexPath.row)];
    cell->setIndexPath(indexPath);
    // A friend request is titled with the applicant's name; both group styles share one general
    // title and picture.
    if (entity.style.value_or(0) == static_cast<long long>(ApplyStyle::FriendRequest)) {
        cell->titleLabel()->setText(entity.applicantUsername.value_or(""));
        cell->headerImageView()->setImage(platform::Image::named("chatListCellHead"));
    } else {
        cell->titleLabel()->setText(applyText("title.groupApply"));
        cell->headerImageView()->setImage(platform::Image::named("groupPrivateHeader"));
    }
    cell->contentLabel()->setText(entity.reason.value_or(""));
    // The layout depends on whether there is a message, so a reused cell has to be laid out anew
    // after its text changes.
    cell->setNeedsLayout();
    return cell;
}

double ApplyViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // Measures the same text the cell shows as its message; a row past the end gets the height of
    // a row without one.
    return indexPath.row < int(dataSource_.size()) ? ApplyFriendCell::heightWithContent(dataSource_[size_t(indexPath.row)]->reason) : 60;
}

void ApplyViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}
