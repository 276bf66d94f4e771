/*
 * Lists the chat rooms the service returns, lets the user search them by subject and opens the
 * chosen one as a chat. viewDidLoad builds the search bar, table, pull header and search
 * controller, then calls reloadDataSource, whose answer replaces dataSource_. Rows, taps and
 * searches all read that vector; a pull fetches it anew, and a notice that a room is gone takes
 * that room out. A row tap and a search result both end in openChatroom.
 */
#include "chat/contacts/ChatroomListViewController.h"

#include "chat/ChatViewController.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The code by which the service says the room itself is gone.
constexpr int kChatroomDestroyed = 2;

} // namespace

std::shared_ptr<ChatroomListViewController> ChatroomListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<ChatroomListViewController>();
    // The style is read when viewDidLoad builds the table, so it has to be set before the view
    // loads.
    list->style_ = style;
    return list;
}

ChatroomListViewController::~ChatroomListViewController()
{
    // The raw pointer is passed because shared_from_this, and so self(), no longer works once the
    // destructor runs.
    platform::ChatClient::shared().removeDelegate(this);
    // The rooms are moved into the task, so a long list is freed on a background queue and does
    // not hold up the thread that drops the screen. An empty list needs no task.
    if (!dataSource_.empty())
        platform::DispatchQueue::global().async([old = std::move(dataSource_)]() mutable { old.clear(); });
}

std::shared_ptr<ChatroomListViewController> ChatroomListViewController::self()
{
    return std::static_pointer_cast<ChatroomListViewController>(shared_from_this());
}

void ChatroomListViewController::loadView()
{
    setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void ChatroomListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.chatroomlist"));
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));
    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());
    searchBar_ = SearchListParts::searchBar(*root, std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    tableView_ = SearchListParts::table(*root, style_, std::static_pointer_cast<platform::TableViewDataSource>(self()),
                                        std::static_pointer_cast<platform::TableViewDelegate>(self()));
    slimeView_ = SearchListParts::pullHeader(*tableView_, std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    // Needs searchBar_, so it comes after the bar is made. The first fetch comes last, when the
    // table its answer reloads is in place.
    makeSearchController();
    SearchListParts::addBackButton(*this);
    reloadDataSource();
}

void ChatroomListViewController::makeSearchController()
{
    // The screen keeps the search controller, so the handler that opens a result holds the screen
    // weakly; a strong hold there could keep both alive after the screen is closed.
    std::weak_ptr<ChatroomListViewController> weak = self();
    searchController_ = SearchListParts::searchController<platform::ChatChatroom>(
        searchBar_, self(), &platform::ChatChatroom::chatroomSubject,
        [](const platform::ChatChatroom*) { return "groupPublicHeader"; },
        [weak](const platform::ChatChatroom& chatroom) {
            if (auto self = weak.lock())
                self->openChatroom(chatroom);
        });
}

void ChatroomListViewController::reloadDataSource()
{
    // A pull can start a second load while the first still shows its HUD, so the old one is hidden
    // before a new one is put up.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), platform::Bundle::localizedStringForKey("loadData"));
    std::weak_ptr<ChatroomListViewController> weak = self();
    platform::ChatClient::shared().asyncFetchChatroomsFromServerWithCursorPageSize(
        "", -1, [weak](const std::vector<platform::ChatChatroom>& chatrooms, const std::string&, const std::optional<platform::ChatError>&) {
            // The answer may come after the screen has been closed; it is then dropped.
            auto self = weak.lock();
            if (!self)
                return;
            UIViewControllerHUD::hideHud(*self);
            // A failed fetch brings no rooms: the list is empty then, and nothing is said.
            self->dataSource_ = chatrooms;
            self->tableView_->reloadData();
        });
}

int ChatroomListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> ChatroomListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                    const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "GroupCell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    cell->imageView()->setImage(platform::Image::named("groupPublicHeader"));
    // The row is checked against the list before it is used as an index: with 5 rooms, row 4 is
    // read and row 5 is not.
    if (indexPath.row < int(dataSource_.size())) {
        const auto& chatroom = dataSource_[size_t(indexPath.row)];
        // A room without a subject shows its id, so its row is not blank.
        cell->textLabel()->setText(chatroom.chatroomSubject.empty() ? chatroom.chatroomId : chatroom.chatroomSubject);
    }
    return cell;
}

void ChatroomListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < int(dataSource_.size()))
        openChatroom(dataSource_[size_t(indexPath.row)]);
}

void ChatroomListViewController::openChatroom(const platform::ChatChatroom& chatroom)
{
    // The chat is opened by the room's id; the subject serves only as its title.
    auto chat = ChatViewController::initWithChatterConversationType(chatroom.chatroomId, 2);
    chat->setTitStr(chatroom.chatroomSubject);
    // Outside a navigation controller there is nowhere to push the chat, and the tap shows
    // nothing.
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void ChatroomListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // The header follows the room table only, so movement of another scroll view is ignored. The
    // null test covers scrolling before viewDidLoad has made the header.
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidScroll(scrollView);
}

void ChatroomListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidEndDragging(scrollView);
}

void ChatroomListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&)
{
    reloadDataSource();
    // reloadDataSource only starts the fetch and returns, so the header is told at once that
    // loading is over. The HUD marks the wait until the answer comes.
    slimeView_->dataSourceDidFinishedLoading(*tableView_);
}

bool ChatroomListViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    return SearchListParts::searchBarShouldBeginEditing(searchBar);
}

void ChatroomListViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    // Searches the rooms already held, by subject, and sends no request from here. The rows found
    // are for searchController_, not for the main table, so dataSource_ stays whole.
    SearchListParts::searchRows(dataSource_, &platform::ChatChatroom::chatroomSubject, searchText, weak_from_this(), searchController_);
}

void ChatroomListViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void ChatroomListViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    SearchListParts::searchBarCancelButtonClicked(searchBar);
}

void ChatroomListViewController::beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int reason)
{
    // For other reasons the room still exists, so it keeps its row and can be opened again.
    if (reason != kChatroomDestroyed)
        return;
    // Matched by id, because the room passed in is a separate object from the one in the list. A
    // room that is not listed changes nothing.
    auto found = std::find_if(dataSource_.begin(), dataSource_.end(),
                              [&](const platform::ChatChatroom& held) { return held.chatroomId == chatroom.chatroomId; });
    if (found == dataSource_.end())
        return;
    // Later rooms move up by one: with 4 rooms, erasing row 1 makes the old row 2 the new row 1.
    // The table must reload right after, or its rows would no longer match the list.
    dataSource_.erase(found);
    tableView_->reloadData();
}
