/*
 * Lists the user's groups under two fixed rows, one for creating a group and one for the public
 * list, with a search bar and a pull-to-refresh header. dataSource_ feeds both the table and the
 * search; it is filled from the client's own list on load and on the client's group events, and
 * from a fetch when the user pulls. A group picked in the table or in the search results goes
 * through openGroup, which pushes its chat. The controller is a delegate of the shared client from
 * viewDidLoad until it is destroyed.
 */
#include "chat/contacts/GroupListViewController.h"

#include "chat/ChatViewController.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/CreateGroupViewController.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "chat/contacts/SearchListParts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::string groupListText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// The style waits in style_ until viewDidLoad builds the table with it.
std::shared_ptr<GroupListViewController> GroupListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<GroupListViewController>();
    list->style_ = style;
    return list;
}

// The shared client outlives the screen, so the screen takes itself off the delegate list here. It
// does so by plain pointer, as shared_from_this() no longer works in a destructor.
GroupListViewController::~GroupListViewController() { platform::ChatClient::shared().removeDelegate(this); }

std::shared_ptr<GroupListViewController> GroupListViewController::self()
{
    return std::static_pointer_cast<GroupListViewController>(shared_from_this());
}

void GroupListViewController::loadView()
{
    // The root is a plain view and not the table, so that the search bar and the table can both be
    // placed in it.
    setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void GroupListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(groupListText("title.group"));
    // Registered once, however often the view loads.
    auto& client = platform::ChatClient::shared();
    client.removeDelegate(this);
    client.addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));

    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());
    // Order matters from here on: the pull header is attached to the finished table, the search
    // controller takes searchBar_, and the first reload comes last, when there is a table to fill.
    searchBar_ = SearchListParts::searchBar(*root, std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    tableView_ = SearchListParts::table(*root, style_, std::static_pointer_cast<platform::TableViewDataSource>(self()),
                                        std::static_pointer_cast<platform::TableViewDelegate>(self()));
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    slimeView_ = SearchListParts::pullHeader(*tableView_, std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    makeSearchController();
    SearchListParts::addBackButton(*this);
    reloadDataSource();
}

void GroupListViewController::makeSearchController()
{
    // The screen owns searchController_, so the handler for a picked result holds the screen
    // weakly to avoid a cycle.
    std::weak_ptr<GroupListViewController> weak = self();
    searchController_ = SearchListParts::searchController<platform::ChatGroup>(
        searchBar_, self(), &platform::ChatGroup::groupSubject,
        [](const platform::ChatGroup* group) { return group && group->isPublic ? "groupPublicHeader" : "groupPrivateHeader"; },
        [weak](const platform::ChatGroup& group) {
            if (auto self = weak.lock())
                self->openGroup(group);
        });
}

// Takes the client's list as it stands now, without asking for a fetch. The table is checked
// because the screen is registered with the client before the table is made; until then just
// dataSource_ is renewed.
void GroupListViewController::reloadDataSource()
{
    dataSource_ = platform::ChatClient::shared().groupList();
    if (tableView_)
        tableView_->reloadData();
}

void GroupListViewController::createGroup()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(CreateGroupViewController::init(), true);
}

void GroupListViewController::showPublicGroupList()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(PublicGroupListViewController::initWithStyle(platform::TableViewStyle::Plain), true);
}

int GroupListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    // With five groups, section 0 has its 2 fixed rows and section 1 has 5. Row numbers in section
    // 1 are therefore direct indexes into dataSource_, with no offset.
    return section == 0 ? 2 : int(dataSource_.size());
}

std::shared_ptr<platform::TableViewCell> GroupListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "GroupCell";
    // The cast yields null both for no reusable cell and for one of another type, and either way a
    // new cell is made.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    if (indexPath.section == 0) {
        const bool create = indexPath.row == 0;
        cell->textLabel()->setText(groupListText(create ? "group.create.group" : "group.create.join"));
        // The index is checked before use, so a row past the end of dataSource_ returns the cell
        // without reading outside the list.
        cell->imageView()->setImage(platform::Image::named(create ? "group_creategroup" : "group_joinpublicgroup"));
    } else if (indexPath.row < int(dataSource_.size())) {
        const auto& group = dataSource_[size_t(indexPath.row)];
        // A group without a subject is shown by its id, so its row is not blank.
        cell->textLabel()->setText(group.groupSubject.empty() ? group.groupId : group.groupSubject);
        cell->imageView()->setImage(platform::Image::named("group_header"));
    }
    return cell;
}

std::shared_ptr<platform::View> GroupListViewController::tableViewViewForHeaderInSection(platform::TableView& tableView, int section)
{
    // The fixed rows get no header view; the grey band marks where the groups begin.
    if (section == 0)
        return nullptr;
    auto band = std::make_shared<platform::View>(platform::Rect(0, 0, tableView.frame().width(), 22));
    band->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    return band;
}

void GroupListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // Clears the highlight first, so the row is not still selected when the user comes back from
    // the pushed screen.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        if (indexPath.row == 0)
            createGroup();
        else
            showPublicGroupList();
    } else if (indexPath.row < int(dataSource_.size())) {
        openGroup(dataSource_[size_t(indexPath.row)]);
    }
}

// The one way into a group's chat, used by the table's rows and by the search results. The chat is
// keyed by the group's id, and the subject is handed over just as its title text.
void GroupListViewController::openGroup(const platform::ChatGroup& group)
{
    auto chat = ChatViewController::initWithChatterIsGroup(group.groupId, true);
    chat->setTitStr(group.groupSubject);
    if (auto navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void GroupListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // Compares addresses so that scrolling in another scroll view that reports here, such as a
    // result list, does not move the pull header of the main table.
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidScroll(scrollView);
}

void GroupListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidEndDragging(scrollView);
}

void GroupListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&)
{
    // The completion keeps the screen until it has run.
    auto self = this->self();
    platform::ChatClient::shared().asyncFetchMyGroupList(
        [self](const std::vector<platform::ChatGroup>& groups, const std::optional<platform::ChatError>& error) {
            // A failed fetch leaves the list and the table as they were.
            if (error)
                return;
            // The fetched groups replace the list whole, so a group absent from the answer
            // disappears from the table.
            self->dataSource_ = groups;
            self->tableView_->reloadData();
        });
    // The header goes back at once, without waiting for the answer.
    slimeView_->dataSourceDidFinishedLoading(*tableView_);
}

bool GroupListViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    return SearchListParts::searchBarShouldBeginEditing(searchBar);
}

void GroupListViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    // Searches the current dataSource_ by the same field that makeSearchController passes for the
    // results. The screen is handed over weakly, so this reference does not keep it alive.
    SearchListParts::searchRows(dataSource_, &platform::ChatGroup::groupSubject, searchText, weak_from_this(), searchController_);
}

// Just puts the keyboard away; the search itself already follows the typing in
// searchBarTextDidChange.
void GroupListViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void GroupListViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    SearchListParts::searchBarCancelButtonClicked(searchBar);
}

void GroupListViewController::groupDidUpdateInfo(const platform::ChatGroup&, const std::optional<platform::ChatError>& error)
{
    // Reads the client's whole list again instead of patching the one group; after an error the
    // rows stay as they are.
    if (!error)
        reloadDataSource();
}

void GroupListViewController::didUpdateGroupList(const std::vector<std::string>&, const std::optional<platform::ChatError>&)
{
    // Neither argument is looked at: the event is taken as a signal to read the client's current
    // list again.
    reloadDataSource();
}
