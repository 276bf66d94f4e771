/*
 * Shows the accepted buddies in pinyin-sorted sections under four fixed entry rows, and lets the
 * user search, chat with, delete or block them. reloadDataSource reads the client's lists into
 * contactsSource_, the flat list that search copies, and sorts that into dataSource_, which the
 * table draws. Table section 0 holds the entry rows, so table section n stands for dataSource_[n -
 * 1], titled by sectionTitles_[n - 1]. Search results stay in the search controller and reach the
 * table through its closures. Handlers check index paths against the current lists before they act
 * on a contact.
 */
#include "chat/contacts/ContactsViewController.h"

#include "chat/ChatViewController.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/AddFriendViewController.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/ChatroomListViewController.h"
#include "chat/contacts/GroupListViewController.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/PinyinSections.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "chat/contacts/RobotListViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr double kContactsSearchBarHeight = 44;
constexpr double kContactsHeaderHeight = 22;

std::string contactsText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

// Sorting, searching and the chat title all take the name from here, so a contact is found and
// filed under the same name that heads its chat.
std::string shownNameOf(const platform::ChatBuddy& buddy)
{
    return UserProfileManager::sharedInstance().getNickNameWithUsername(buddy.username);
}

void showPrompt(const std::string& messageKey)
{
    platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(contactsText("prompt"), contactsText(messageKey), {},
                                                                                       contactsText("ok"), {})
        ->show();
}

} // namespace

// Registers the new object as a client delegate, which needs a shared_ptr and so cannot happen in
// a constructor. A controller made without this call would miss didUpdateBlockedList. Client
// callbacks may therefore arrive before the view is loaded.
std::shared_ptr<ContactsViewController> ContactsViewController::initWithNibNameBundle()
{
    auto contacts = std::make_shared<ContactsViewController>();
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(contacts));
    return contacts;
}

// Unregisters by raw pointer, since self() can no longer produce a shared_ptr once destruction has
// begun.
ContactsViewController::~ContactsViewController()
{
    platform::ChatClient::shared().removeDelegate(this);
}

// Works only while a shared_ptr owns the object, so it must not be called from a constructor or
// destructor.
std::shared_ptr<ContactsViewController> ContactsViewController::self()
{
    return std::static_pointer_cast<ContactsViewController>(shared_from_this());
}

// Read anew from the login info at each call, so a change of account needs no update here.
// reloadDataSource and openChat test the result for empty before they use it.
std::string ContactsViewController::loginUsername()
{
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

// Builds the views first and fills them last. The search bar must exist before
// makeSearchController takes it, and the table and badge before reloadDataSource makes the table
// ask for rows.
void ContactsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto root = view();
    const platform::Rect bounds = root->bounds();

    searchBar_ = IMSearchBar::initWithFrame(platform::Rect(0, 0, bounds.width(), kContactsSearchBarHeight));
    searchBar_->setDelegate(std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    searchBar_->setPlaceholder(contactsText("search"));
    searchBar_->setBackgroundColor(platform::Color::rgb(0.747, 0.756, 0.751));
    root->addSubview(searchBar_);

    tableView_ = std::make_shared<platform::TableView>(
        platform::Rect(0, kContactsSearchBarHeight, bounds.width(), bounds.height() - kContactsSearchBarHeight), platform::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setAutoresizingMask(platform::FlexibleHeight);
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
    root->addSubview(tableView_);

    // The header is 65 high and starts at -65, so its lower edge meets the top of the first row
    // and it stays out of sight until the table is pulled down.
    slimeView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -65, bounds.width(), 65));
    slimeView_->setBackgroundColor(platform::Color::whiteColor());
    slimeView_->setTextColor(platform::Color::rgb255(128, 128, 128));
    slimeView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    tableView_->addSubview(slimeView_);

    // The badge is made once and kept as a member. entryCell puts it into the friend row and
    // reloadApplyView sets its text, width and visibility. A radius of 10 on a 20 by 20 frame
    // makes it a circle.
    unapplyCountLabel_ = std::make_shared<platform::Label>(platform::Rect(36, 5, 20, 20));
    unapplyCountLabel_->setTextAlignment(platform::TextAlignment::Center);
    unapplyCountLabel_->setTextColor(platform::Color::whiteColor());
    unapplyCountLabel_->setFont(platform::Font::systemFont(11));
    unapplyCountLabel_->setBackgroundColor(platform::Color::redColor());
    unapplyCountLabel_->layer().cornerRadius = 10;
    unapplyCountLabel_->layer().masksToBounds = true;
    unapplyCountLabel_->setHidden(true);

    makeSearchController();
    reloadDataSource();
    // The profiles not cached yet arrive later; the rows are not drawn again for them.
    std::vector<std::string> unknown;
    // Runs after reloadDataSource because it walks contactsSource_. Missing names are gathered
    // first so that a single request covers them all, and no request is made when every profile is
    // cached.
    for (const auto& buddy : contactsSource_) {
        if (!UserProfileManager::sharedInstance().getUserProfileByUsername(buddy.username))
            unknown.push_back(buddy.username);
    }
    if (!unknown.empty())
        UserProfileManager::sharedInstance().loadUserProfileInBackgroundWithBuddy(unknown, true, nullptr);
}

// The number of applications can change while another screen is on top, so the badge is counted
// again at each appearance.
void ContactsViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    reloadApplyView();
}

// Sets up the result table's cells, row heights and taps. The closures are stored in an object
// this controller owns, so they hold it weakly; a strong capture would form a cycle and neither
// would be freed.
void ContactsViewController::makeSearchController()
{
    searchController_ = IMSearchDisplayController::initWithSearchBarContentsController<IMSearchDisplayController>(searchBar_, self());
    searchController_->searchResultsTableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    std::weak_ptr<ContactsViewController> weak = self();
    searchController_->cellForRowAtIndexPathCompletion = [weak](platform::TableView& table, const platform::IndexPath& indexPath) {
        static const std::string kIdentifier = "ContactListCell";
        auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kIdentifier));
        if (!cell)
            cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
        // These cells come from the result table's own reuse queue, not from the main table's,
        // although the identifier is the same.
        cell->imageView()->setImage(platform::Image::named("chatListCellHead.png"));
        if (auto self = weak.lock()) {
            const auto& results = self->searchController_->resultsSource();
            if (indexPath.row < int(results.size())) {
                // The pointer form of any_cast gives null for an element of another type, where
                // the value form would throw.
                if (const auto* buddy = std::any_cast<platform::ChatBuddy>(&results[size_t(indexPath.row)]))
                    cell->setUsername(buddy->username);
            }
        }
        return std::static_pointer_cast<platform::TableViewCell>(cell);
    };
    searchController_->heightForRowAtIndexPathCompletion = [](platform::TableView&, const platform::IndexPath&) { return 50.0; };
    searchController_->didSelectRowAtIndexPathCompletion = [weak](platform::TableView& table, const platform::IndexPath& indexPath) {
        table.deselectRowAtIndexPath(indexPath, true);
        auto self = weak.lock();
        if (!self)
            return;
        const auto& results = self->searchController_->resultsSource();
        // The row is checked against the results held now, since a newer search may have replaced
        // them with a shorter list.
        if (indexPath.row >= int(results.size()))
            return;
        if (const auto* buddy = std::any_cast<platform::ChatBuddy>(&results[size_t(indexPath.row)]))
            self->openChat(*buddy, true);
    };
}

// Rebuilds both lists from the client's present state and redraws the table. The flat list must be
// complete before it is sorted, as dataSource_ is made from it alone.
void ContactsViewController::reloadDataSource()
{
    dataSource_.clear();
    contactsSource_.clear();
    auto& client = platform::ChatClient::shared();
    const auto blocked = client.blockedList();
    for (const auto& buddy : client.buddyList()) {
        // A request still waiting for its answer makes no friend yet: the list holds accepted buddies only.
        if (buddy.followState == platform::ChatBuddy::None)
            continue;
        if (std::find(blocked.begin(), blocked.end(), buddy.username) == blocked.end())
            contactsSource_.push_back(buddy);
    }
    // The user's own account is added after the filters, so it appears among the contacts as well.
    // Deleting it, chatting with it and blocking it are each refused in their own handlers.
    if (const std::string me = loginUsername(); !me.empty())
        contactsSource_.push_back(platform::ChatBuddy::buddyWithUsername(me));
    dataSource_ = sortDataArray(contactsSource_);
    // There is no table before viewDidLoad, yet the client may already call in as soon as the
    // factory has registered the delegate. The lists are then filled and drawn later.
    if (tableView_)
        tableView_->reloadData();
}

// Besides returning the sorted sections, this refreshes sectionTitles_. The two must stay
// parallel, because headers and index look up a title by its section's position. The username goes
// along as a second key next to the shown name.
std::vector<std::vector<platform::ChatBuddy>> ContactsViewController::sortDataArray(const std::vector<platform::ChatBuddy>& buddies)
{
    sectionTitles_ = platform::IndexedCollation::currentCollation().sectionTitles();
    return PinyinSections::sortDataArray<platform::ChatBuddy>(buddies, shownNameOf,
                                                              [](const platform::ChatBuddy& buddy) { return buddy.username; });
}

// Sets the badge to the number of entries in the shared apply controller. It returns early if the
// view has not been loaded, and hides the badge at zero.
void ContactsViewController::reloadApplyView()
{
    if (!unapplyCountLabel_)
        return;
    const int count = int(ApplyViewController::shareController()->dataSource().size());
    if (count == 0) {
        unapplyCountLabel_->setHidden(true);
        return;
    }
    const std::string text = platform::format("%i", count);
    unapplyCountLabel_->setText(text);
    const double width = platform::TextMeasure::current().boundingSize(text, unapplyCountLabel_->font(), 50).width;
    const platform::Rect frame = unapplyCountLabel_->frame();
    // The width never falls below 20, which keeps the round shape for short numbers: a text 7 wide
    // gives 20, one 26 wide gives 26. Position and height stay as they were.
    unapplyCountLabel_->setFrame(platform::Rect(frame.x(), frame.y(), std::max(width, 20.0), frame.height()));
    unapplyCountLabel_->setHidden(false);
}

// The group list exists only once pushGroupList has made it; before that there is nothing to
// refresh but the badge.
void ContactsViewController::reloadGroupView()
{
    reloadApplyView();
    if (groupController_)
        groupController_->reloadDataSource();
}

void ContactsViewController::addFriendAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(AddFriendViewController::initWithStyle(platform::TableViewStyle::Plain), true);
}

// One more than the sorted sections, for the entry rows: 27 sorted sections make 28 in the table.
// Empty ones count too, so that section numbers keep matching sectionTitles_.
int ContactsViewController::numberOfSectionsInTableView(platform::TableView&) { return int(dataSource_.size()) + 1; }

int ContactsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    if (section == 0)
        return 4;
    // Section 3 reads dataSource_[2]. A section past the end answers 0 rows instead of reading out
    // of bounds.
    return section - 1 < int(dataSource_.size()) ? int(dataSource_[size_t(section - 1)].size()) : 0;
}

// Makes the cells of section 0. Row 0 returns early with the badge; rows 1 to 3 differ only in
// image and title, which they take from the tables below.
std::shared_ptr<platform::TableViewCell> ContactsViewController::entryCell(platform::TableView& tableView, int row)
{
    if (row == 0) {
        // The friend row has its own identifier because the badge is added to the cell as a
        // subview. Sharing the contact identifier would let a cell carrying the badge be reused
        // for a contact.
        static const std::string kFriendIdentifier = "FriendCell";
        auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kFriendIdentifier));
        if (!cell)
            cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kFriendIdentifier);
        cell->imageView()->setImage(platform::Image::named("newFriends"));
        cell->textLabel()->setText(contactsText("title.apply"));
        cell->addSubview(unapplyCountLabel_);
        return cell;
    }
    static const std::string kIdentifier = "ContactListCell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    // Both tables are indexed by row. Slot 0 is a filler, since row 0 has already returned, and a
    // new entry row needs a slot in each table as well as a higher row count and a case in the
    // selection handler.
    static const char* const kImages[] = {"", "groupPrivateHeader", "groupPublicHeader", "groupPublicHeader"};
    static const char* const kTitles[] = {"", "title.group", "title.chatroomlist", "title.robotlist"};
    cell->imageView()->setImage(platform::Image::named(kImages[row]));
    // Section 0 in the path marks the cell as an entry row, and the long press handler drops such
    // paths.
    cell->setIndexPath(platform::IndexPath{0, row});
    cell->setUsername(contactsText(kTitles[row]));
    cell->setDelegate(std::static_pointer_cast<BaseTableCellDelegate>(self()));
    return cell;
}

std::shared_ptr<platform::TableViewCell> ContactsViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                             const platform::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return entryCell(tableView, indexPath.row);
    static const std::string kIdentifier = "ContactListCell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    // Set for each use of the cell, because entry rows 1 to 3 share this identifier and a reused
    // cell may still show one of their images.
    cell->imageView()->setImage(platform::Image::named("chatListCellHead.png"));
    cell->setIndexPath(indexPath);
    // Needs a section of at least 1, which the early return for section 0 guarantees.
    const auto& section = dataSource_[size_t(indexPath.section - 1)];
    if (indexPath.row < int(section.size()))
        cell->setUsername(section[size_t(indexPath.row)].username);
    cell->setDelegate(std::static_pointer_cast<BaseTableCellDelegate>(self()));
    return cell;
}

std::vector<std::string> ContactsViewController::sectionIndexTitlesForTableView(platform::TableView&)
{
    return PinyinSections::indexTitles(dataSource_, sectionTitles_);
}

int ContactsViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::TableView&, const std::string& title, int)
{
    // The index leaves out empty sections, and the entry rows come first.
    const int section = PinyinSections::sectionOfTitle(sectionTitles_, title);
    // A found section 2 becomes table section 3. A title that is not found gives a negative number
    // and leads to section 0, the entry rows.
    return section < 0 ? 0 : section + 1;
}

// The user's own row counts as editable here too; the commit handler is what refuses to delete it.
bool ContactsViewController::tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    return indexPath.section != 0;
}

// Deletes a contact in a fixed order: the client removes the buddy, then the conversation, and
// only then do the local lists and the table follow. A refusal at the first step leaves the lists
// as they were.
void ContactsViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                                        const platform::IndexPath& indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.section == 0 ||
        indexPath.section - 1 >= int(dataSource_.size()))
        return;
    auto& section = dataSource_[size_t(indexPath.section - 1)];
    if (indexPath.row >= int(section.size()))
        return;
    // Copied, not referenced, because the element is erased below while its username is still
    // needed to clean contactsSource_.
    const platform::ChatBuddy buddy = section[size_t(indexPath.row)];
    if (buddy.username == loginUsername()) {
        showPrompt("friend.notDeleteSelf");
        return;
    }
    auto& client = platform::ChatClient::shared();
    // On failure the data is unchanged, so reloading simply draws the row again as it was.
    if (const auto error = client.removeBuddy(buddy.username, true)) {
        UIViewControllerHUD::showHint(platform::format(contactsText("deleteFailed"), error->description));
        tableView.reloadData();
        return;
    }
    client.removeConversationByChatter(buddy.username, true, true);
    tableView.beginUpdates();
    // The data must shrink before endUpdates, when the table compares its row counts with the data
    // source. With 5 rows and one deleted, it expects to be told 4. The section itself stays even
    // if emptied, so later sections keep their numbers and its header height drops to 0.
    section.erase(section.begin() + indexPath.row);
    // The flat list must lose the contact too, or the next search would still find it.
    std::erase_if(contactsSource_, [&](const platform::ChatBuddy& kept) { return kept.username == buddy.username; });
    tableView.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Fade);
    tableView.endUpdates();
}

// Empty sections stay in the table, so a height of 0 keeps letters without contacts from leaving a
// grey bar. The test is the same as in tableViewViewForHeaderInSection, and the two should change
// together.
double ContactsViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section)
{
    if (section == 0 || section - 1 >= int(dataSource_.size()) || dataSource_[size_t(section - 1)].empty())
        return 0;
    return kContactsHeaderHeight;
}

std::shared_ptr<platform::View> ContactsViewController::tableViewViewForHeaderInSection(platform::TableView& tableView, int section)
{
    if (section == 0 || section - 1 >= int(dataSource_.size()) || dataSource_[size_t(section - 1)].empty())
        return nullptr;
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, tableView.bounds().width(), kContactsHeaderHeight));
    header->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 0, 100, kContactsHeaderHeight));
    label->setBackgroundColor(platform::Color::clear());
    // Safe to index without a check of its own only because sectionTitles_ has a title for each
    // sorted section.
    label->setText(sectionTitles_[size_t(section - 1)]);
    header->addSubview(label);
    return header;
}

// Entry rows push their screens and need a navigation controller. Contacts go on to openChat,
// which makes its own check for one.
void ContactsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto navigation = navigationController();
    if (indexPath.section == 0) {
        if (!navigation)
            return;
        switch (indexPath.row) {
        // This is the shared instance whose entries reloadApplyView counts, so the badge and the
        // screen agree.
        case 0: navigation->pushViewController(ApplyViewController::shareController(), true); break;
        case 1: pushGroupList(); break;
        case 2: navigation->pushViewController(ChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain), true); break;
        case 3: navigation->pushViewController(RobotListViewController::initWithStyle(platform::TableViewStyle::Plain), true); break;
        default: break;
        }
        return;
    }
    if (indexPath.section - 1 >= int(dataSource_.size()))
        return;
    const auto& section = dataSource_[size_t(indexPath.section - 1)];
    if (indexPath.row < int(section.size()))
        openChat(section[size_t(indexPath.row)], false);
}

// Keeps the group screen after its first use so that reloadGroupView can refresh it. A kept screen
// still holds its earlier list and is therefore reloaded before it is pushed again.
void ContactsViewController::pushGroupList()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (groupController_) {
        groupController_->reloadDataSource();
    } else {
        groupController_ = GroupListViewController::initWithStyle(platform::TableViewStyle::Plain);
    }
    navigation->pushViewController(groupController_, true);
}

// Shared by the main table and the search results. The user's own account gets a prompt in place
// of a chat; the test for an empty login keeps an unknown user from matching a buddy with an empty
// name.
void ContactsViewController::openChat(const platform::ChatBuddy& buddy, bool fromSearch)
{
    const std::string me = loginUsername();
    if (!me.empty() && me == buddy.username) {
        showPrompt("friend.notChatSelf");
        return;
    }
    // Only a tap in the results can leave the search bar with the keyboard, so just that path
    // gives it up before the push.
    if (fromSearch)
        searchBar_->resignFirstResponder();
    auto chat = ChatViewController::initWithChatterConversationType(buddy.username, 0);
    chat->setTitStr(shownNameOf(buddy));
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void ContactsViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // The header is created after the table has its delegate, so a scroll call could come while it
    // is still null. The address comparison keeps other scroll views from moving it.
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidScroll(scrollView);
}

void ContactsViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidEndDragging(scrollView);
}

bool ContactsViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    searchBar.setShowsCancelButtonAnimated(true, true);
    return true;
}

// Starts a search over the shown names at each change of the text. The matches return through a
// closure that holds this controller weakly, so a search that outlasts the screen does nothing.
void ContactsViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    // The search gets its own copy of the contacts, so a reload of contactsSource_ in the meantime
    // does not touch what it is reading.
    auto source = std::make_shared<RealtimeSearchUtil::Source>();
    for (const auto& buddy : contactsSource_)
        source->push_back(buddy);
    std::weak_ptr<ContactsViewController> weak = self();
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSourceSearchTextCollationStringSelectorResultBlock(
        source, searchText,
        [](const std::any& element) -> std::optional<std::string> {
            const auto* buddy = std::any_cast<platform::ChatBuddy>(&element);
            return buddy ? std::optional<std::string>(shownNameOf(*buddy)) : std::nullopt;
        },
        [weak](const std::shared_ptr<const RealtimeSearchUtil::Source>& results) {
            if (!results)
                return;
            // Views are to be touched on the main run loop, so the results are posted there. The
            // shared_ptr captured along with them keeps them alive until the block runs.
            platform::RunLoop::main().post([weak, results] {
                auto self = weak.lock();
                if (!self)
                    return;
                // The results are stored before the reload, because the cell closures read them
                // from the search controller while the table redraws.
                self->searchController_->setResultsSource(*results);
                self->searchController_->searchResultsTableView()->reloadData();
            });
        });
}

void ContactsViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

// Undoes what the search began: the text is cleared, the search started by searchBarTextDidChange
// is stopped, and the cancel button shown at the start of editing goes away.
void ContactsViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.setText("");
    RealtimeSearchUtil::currentUtil().realtimeSearchStop();
    searchBar.resignFirstResponder();
    searchBar.setShowsCancelButtonAnimated(false, true);
}

// Offers to block the contact whose image was held. Entry rows, rows out of range and the user's
// own row bring up no sheet.
void ContactsViewController::cellImageViewLongPressAtIndexPath(const platform::IndexPath& indexPath)
{
    if (indexPath.section == 0 || indexPath.section - 1 >= int(dataSource_.size()))
        return;
    const auto& section = dataSource_[size_t(indexPath.section - 1)];
    if (indexPath.row >= int(section.size()) || section[size_t(indexPath.row)].username == loginUsername())
        return;
    // The sheet later reports just a button, so the contact's place is remembered here for
    // actionSheetClickedButtonAtIndex.
    currentLongPressIndex_ = indexPath;
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "", std::static_pointer_cast<platform::ActionSheetDelegate>(self()), contactsText("cancel"), contactsText("friend.block"), {});
    if (auto window = platform::Application::shared().keyWindow())
        sheet->showInView(*window);
}

void ContactsViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    // The remembered path is taken and cleared before anything else, so each long press is used
    // once, even when the sheet is cancelled.
    const auto remembered = currentLongPressIndex_;
    currentLongPressIndex_.reset();
    if (buttonIndex == actionSheet.cancelButtonIndex() || !remembered || remembered->section - 1 >= int(dataSource_.size()))
        return;
    // The long press handler stores no path of section 0, so this index cannot go below 0.
    const auto& section = dataSource_[size_t(remembered->section - 1)];
    if (remembered->row >= int(section.size()))
        return;
    // Any earlier progress display is removed first so that two do not pile up.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), contactsText("wait"));
    std::weak_ptr<ContactsViewController> weak = self();
    // The row is not removed here. The list changes when the client reports the new blocked list
    // through didUpdateBlockedList. An error hint is shown even if this screen is gone by then,
    // since showHint does not need it.
    platform::ChatClient::shared().asyncBlockBuddy(section[size_t(remembered->row)].username, 0,
                                                   [weak](const std::optional<platform::ChatError>& error) {
                                                       auto self = weak.lock();
                                                       if (self)
                                                           UIViewControllerHUD::hideHud(*self);
                                                       if (error)
                                                           UIViewControllerHUD::showHint(error->description);
                                                   });
}

// Asks the client to fetch the buddy list. The completion uses neither the list nor the error; it
// puts the header back in both cases, so a failed fetch does not leave it open.
void ContactsViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&)
{
    std::weak_ptr<ContactsViewController> weak = self();
    platform::ChatClient::shared().asyncFetchBuddyListWithCompletion(
        [weak](const std::vector<platform::ChatBuddy>&, const std::optional<platform::ChatError>&) {
            auto self = weak.lock();
            // Testing the header covers the table as well, as viewDidLoad creates the table first.
            if (self && self->slimeView_)
                self->slimeView_->dataSourceDidFinishedLoading(*self->tableView_);
        });
}

// The names passed in are not used, because reloadDataSource asks the client for the blocked list
// itself. A full rebuild is needed since an unblocked contact has to come back into its sorted
// place.
void ContactsViewController::didUpdateBlockedList(const std::vector<std::string>&) { reloadDataSource(); }
