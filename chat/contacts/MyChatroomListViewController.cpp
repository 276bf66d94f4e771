/*
 * Lists the chat rooms the current user has once joined, below one fixed row that opens a further
 * room list. The rows live in dataSource_, rebuilt from the OnceJoinedChatrooms store by
 * reloadDataSource, and the table, the search and the deletions all work on that one vector. A tap
 * in the table or on a search result ends in openChatroom. A room leaves the list by a delete edit
 * or by the chat client's removal event, and both paths change the store as well as the rows, or
 * the next reload would bring the room back.
 */
#include "chat/contacts/MyChatroomListViewController.h"

#include "chat/ChatViewController.h"
#include "chat/OnceJoinedChatrooms.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/ChatroomListViewController.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Lowers the name byte by byte for comparing only; the displayed name keeps its case. The lambda
// takes unsigned char because std::tolower is undefined for negative values, which plain char can
// give for bytes above 127.
std::string chatroomSortKey(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// The style must be set before the view loads, since viewDidLoad builds the table from style_.
// Ownership by a shared_ptr is needed too: self() relies on it.
std::shared_ptr<MyChatroomListViewController> MyChatroomListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<MyChatroomListViewController>();
    list->style_ = style;
    return list;
}

// Unregisters with the raw pointer, as shared_from_this can no longer yield an owner during
// destruction.
MyChatroomListViewController::~MyChatroomListViewController()
{
    platform::ChatClient::shared().removeDelegate(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Gives a typed owning pointer for registering this object as delegate and data source. It throws
// std::bad_weak_ptr if no shared_ptr owns the object, so it can't be used in a constructor.
std::shared_ptr<MyChatroomListViewController> MyChatroomListViewController::self()
{
    return std::static_pointer_cast<MyChatroomListViewController>(shared_from_this());
}

void MyChatroomListViewController::loadView()
{
    setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void MyChatroomListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.mychatroom"));
    auto& client = platform::ChatClient::shared();
    // Removing first keeps a repeated load from registering this list twice.
    client.removeDelegate(this);
    client.addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));
    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());
    // Order matters from here: the pull header needs the table, the search controller needs the
    // search bar, and the rows are loaded last so that there is a table to refresh.
    searchBar_ = SearchListParts::searchBar(*root, std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    tableView_ = SearchListParts::table(*root, style_, std::static_pointer_cast<platform::TableViewDataSource>(self()),
                                        std::static_pointer_cast<platform::TableViewDelegate>(self()));
    slimeView_ = SearchListParts::pullHeader(*tableView_, std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    makeSearchController();
    SearchListParts::addBackButton(*this);
    reloadDataSource();
}

// Reloads at each appearance, so store changes made while another screen was in front show up on
// return.
void MyChatroomListViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    reloadDataSource();
}

void MyChatroomListViewController::makeSearchController()
{
    // The tap handler holds only a weak pointer, so it doesn't keep this list alive; once the list
    // is gone, lock() gives null and the tap does nothing.
    std::weak_ptr<MyChatroomListViewController> weak = self();
    searchController_ = SearchListParts::searchController<MyChatroom>(
        searchBar_, self(), &MyChatroom::chatroomName,
        [](const MyChatroom*) { return "groupPublicHeader"; },
        [weak](const MyChatroom& room) {
            if (auto self = weak.lock())
                self->openChatroom(room);
        });
}

void MyChatroomListViewController::reloadDataSource()
{
    dataSource_.clear();
    // The store maps room ids to subjects. The result gets a name so that it outlives the loop
    // over its items.
    const platform::Json kept = OnceJoinedChatrooms::rooms(OnceJoinedChatrooms::currentUser());
    for (const auto& [id, subject] : kept.items())
        dataSource_.push_back(MyChatroom::chatroomWithIdAndName(id, platform::stringValue(subject)));
    // Sorts by name regardless of case, and rooms with equal keys keep the order the store gave
    // them: "beta", "Alpha", "alpha" becomes "Alpha", "alpha", "beta". Rooms without a name come
    // first, because the key is the name even where the cell shows the id.
    std::stable_sort(dataSource_.begin(), dataSource_.end(),
                     [](const MyChatroom& a, const MyChatroom& b) { return chatroomSortKey(a.chatroomName) < chatroomSortKey(b.chatroomName); });
    if (tableView_)
        tableView_->reloadData();
}

void MyChatroomListViewController::showChatroomList()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(ChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain), true);
}

// Section 0 is the single fixed row; the other section holds one row per entry of dataSource_.
int MyChatroomListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    return section == 0 ? 1 : int(dataSource_.size());
}

std::shared_ptr<platform::TableViewCell> MyChatroomListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                      const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "GroupCell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    // Both kinds of row share one reuse identifier, so each branch sets image and text anew to
    // replace what a reused cell showed before.
    if (indexPath.section == 0) {
        cell->imageView()->setImage(platform::Image::named("group_joinpublicgroup"));
        cell->textLabel()->setText(platform::Bundle::localizedStringForKey("title.chatroomlist"));
    } else if (indexPath.row < int(dataSource_.size())) {
        const auto& room = dataSource_[size_t(indexPath.row)];
        cell->imageView()->setImage(platform::Image::named("groupPublicHeader"));
        cell->textLabel()->setText(room.chatroomName.empty() ? room.chatroomId : room.chatroomName);
    }
    return cell;
}

// The 22 here must match the height of the view built in tableViewViewForHeaderInSection.
double MyChatroomListViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section)
{
    return section == 0 ? 0 : 22;
}

std::shared_ptr<platform::View> MyChatroomListViewController::tableViewViewForHeaderInSection(platform::TableView& tableView, int section)
{
    if (section == 0)
        return nullptr;
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, tableView.bounds().width(), 22));
    header->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    return header;
}

void MyChatroomListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0)
        showChatroomList();
    else if (indexPath.row < int(dataSource_.size()))
        openChatroom(dataSource_[size_t(indexPath.row)]);
}

void MyChatroomListViewController::openChatroom(const MyChatroom& chatroom)
{
    auto chat = ChatViewController::initWithChatterConversationType(chatroom.chatroomId, 2);
    chat->setTitStr(chatroom.chatroomName);
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

// Keeps the fixed row out of editing; the editing style below is Delete for whatever row is asked
// about.
bool MyChatroomListViewController::tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    return indexPath.section == 1;
}

platform::TableViewCellEditingStyle MyChatroomListViewController::tableViewEditingStyleForRowAtIndexPath(platform::TableView&,
                                                                                                         const platform::IndexPath&)
{
    return platform::TableViewCellEditingStyle::Delete;
}

void MyChatroomListViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                                platform::TableViewCellEditingStyle style,
                                                                                const platform::IndexPath& indexPath)
{
    // Checks the row again before it is used as an index: with three rooms, rows 0 to 2 pass and 3
    // is ignored.
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.section != 1 || indexPath.row >= int(dataSource_.size()))
        return;
    // Copies the id, because the erase destroys the entry it belongs to and the store still needs
    // it afterwards. Only the row and the store entry go; no call here asks the chat client to
    // leave the room.
    const std::string id = dataSource_[size_t(indexPath.row)].chatroomId;
    dataSource_.erase(dataSource_.begin() + indexPath.row);
    tableView.reloadData();
    OnceJoinedChatrooms::remove(OnceJoinedChatrooms::currentUser(), id);
}

void MyChatroomListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // Forwards scrolling of the main table only, so another scroll view reporting here can't move
    // the pull header.
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidScroll(scrollView);
}

void MyChatroomListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidEndDragging(scrollView);
}

// Ends the refresh as soon as it starts, leaving the rows as they are.
void MyChatroomListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&)
{
    // Only the store says which rooms these are; a pull has nothing to ask.
    slimeView_->dataSourceDidFinishedLoading(*tableView_);
}

bool MyChatroomListViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    return SearchListParts::searchBarShouldBeginEditing(searchBar);
}

// Searches chatroomName, not the id that a nameless row displays. The search gets a weak pointer
// to this list, not ownership.
void MyChatroomListViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    SearchListParts::searchRows(dataSource_, &MyChatroom::chatroomName, searchText, weak_from_this(), searchController_);
}

void MyChatroomListViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void MyChatroomListViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    SearchListParts::searchBarCancelButtonClicked(searchBar);
}

void MyChatroomListViewController::beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int)
{
    // Matches by id, since names may repeat or be empty. A room that isn't listed leaves both the
    // store and the table untouched.
    auto found = std::find_if(dataSource_.begin(), dataSource_.end(),
                              [&](const MyChatroom& held) { return held.chatroomId == chatroom.chatroomId; });
    if (found == dataSource_.end())
        return;
    OnceJoinedChatrooms::remove(OnceJoinedChatrooms::currentUser(), chatroom.chatroomId);
    dataSource_.erase(found);
    tableView_->reloadData();
}
