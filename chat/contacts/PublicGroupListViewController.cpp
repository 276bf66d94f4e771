/*
 * Lists the service's public groups page by page and opens the detail screen for the one chosen. A
 * reload fetches the first page and replaces dataSource_; showing the last row fetches the page
 * that cursor_ points to and appends it, until the service returns an empty cursor. The reload
 * counter reloads_ ties each answer to the list it was asked for, so late answers cannot mix two
 * lists. Typing in the search bar searches the loaded groups, while the search button can also
 * look up an exact id on the service.
 */
#include "chat/contacts/PublicGroupListViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/GettingMoreFooterView.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/PublicGroupDetailViewController.h"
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

// Used for the first page and for each page after it.
constexpr int kPublicGroupPageSize = 50;
constexpr double kPublicFooterHeight = 50;

std::string publicText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// The style has to be in place before the view loads, because viewDidLoad builds the table with
// it.
std::shared_ptr<PublicGroupListViewController> PublicGroupListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<PublicGroupListViewController>();
    list->style_ = style;
    return list;
}

PublicGroupListViewController::~PublicGroupListViewController()
{
    // The replaced groups go on the background queue, as any list this screen let go of.
    if (!dataSource_.empty())
        platform::DispatchQueue::global().async([old = std::move(dataSource_)]() mutable { old.clear(); });
}

std::shared_ptr<PublicGroupListViewController> PublicGroupListViewController::self()
{
    return std::static_pointer_cast<PublicGroupListViewController>(shared_from_this());
}

void PublicGroupListViewController::loadView()
{
    setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void PublicGroupListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(publicText("title.publicGroup"));
    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());

    searchBar_ = SearchListParts::searchBar(*root, std::static_pointer_cast<platform::SearchBarDelegate>(self()));
    tableView_ = SearchListParts::table(*root, style_, std::static_pointer_cast<platform::TableViewDataSource>(self()),
                                        std::static_pointer_cast<platform::TableViewDelegate>(self()));
    footerView_ = std::make_shared<GettingMoreFooterView>(platform::Rect(0, 0, root->bounds().width(), kPublicFooterHeight));
    tableView_->setTableFooterView(footerView_);
    slimeView_ = SearchListParts::pullHeader(*tableView_, std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self()));
    // Needs searchBar_, which is why it comes after the bar is made.
    makeSearchController();
    SearchListParts::addBackButton(*this);
    // Comes last: its answer writes to footerView_ and tableView_ without a null check.
    reloadDataSource();
}

void PublicGroupListViewController::makeSearchController()
{
    std::weak_ptr<PublicGroupListViewController> weak = self();
    // The picture callback accepts a null group and gives it the public picture; the private one
    // is used only for a group that is there and not public. The tap callback holds the screen
    // weakly, since the screen itself owns the search controller.
    searchController_ = SearchListParts::searchController<platform::ChatGroup>(
        searchBar_, self(), &platform::ChatGroup::groupSubject,
        [](const platform::ChatGroup* group) { return group && !group->isPublic ? "groupPrivateHeader" : "groupPublicHeader"; },
        [weak](const platform::ChatGroup& group) {
            if (auto self = weak.lock())
                self->openGroup(group);
        });
}

void PublicGroupListViewController::reloadDataSource()
{
    // An answer overtaken by a newer reload returns before its own hideHud, so this call takes
    // down the indicator it would have left.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), publicText("loadData"));
    // With an empty cursor the last row asks for no further page, so no new page of the old list
    // is requested while the first page is on its way.
    cursor_.clear();
    // Each reload gets its own number. If reload 1 is still open when a pull starts reload 2, the
    // answer carrying 1 no longer matches and is dropped.
    const unsigned reload = ++reloads_;
    std::weak_ptr<PublicGroupListViewController> weak = self();
    platform::ChatClient::shared().asyncFetchPublicGroupsFromServerWithCursorPageSize(
        "", kPublicGroupPageSize,
        [weak, reload](const std::vector<platform::ChatGroup>& groups, const std::string& cursor, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self || reload != self->reloads_)
                return;
            UIViewControllerHUD::hideHud(*self);
            // The old rows stay on a failure, but the cursor stays empty too, so paging resumes
            // only after a reload that succeeds.
            if (error) {
                self->footerView_->setState(4);
                return;
            }
            // Destroying a long list takes time, so the old groups are moved out and freed on the
            // background queue; dataSource_ gets its new content right after, before the table
            // reads it.
            platform::DispatchQueue::global().async([old = std::move(self->dataSource_)]() mutable { old.clear(); });
            self->dataSource_ = groups;
            self->tableView_->reloadData();
            self->cursor_ = cursor;
            // The cursor alone decides between the two footer states: an empty one means that no
            // page follows.
            self->footerView_->setState(cursor.empty() ? 3 : 1);
        });
}

// Expects a cursor that is not empty and no page already under way; the display callback checks
// both before calling.
void PublicGroupListViewController::fetchNextPage()
{
    footerView_->setState(2);
    isGettingMore_ = true;
    // Reads the counter without raising it: a further page belongs to the current list and must
    // not make other answers stale.
    const unsigned reload = reloads_;
    std::weak_ptr<PublicGroupListViewController> weak = self();
    platform::ChatClient::shared().asyncFetchPublicGroupsFromServerWithCursorPageSize(
        cursor_, kPublicGroupPageSize,
        [weak, reload](const std::vector<platform::ChatGroup>& groups, const std::string& cursor, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared before the check for a newer reload, as an early return with the flag still
            // set would block paging for good.
            self->isGettingMore_ = false;
            // A page of the list as it was before a reload began would mix two lists.
            if (reload != self->reloads_)
                return;
            // cursor_ is left alone, so the same page is asked for again the next time the last
            // row comes into view.
            if (error) {
                self->footerView_->setState(4);
                return;
            }
            // Appending moves the trigger along: with 50 groups it is row 49, and after 50 more it
            // is row 99.
            self->dataSource_.insert(self->dataSource_.end(), groups.begin(), groups.end());
            self->tableView_->reloadData();
            self->cursor_ = cursor;
            self->footerView_->setState(cursor.empty() ? 3 : 1);
        });
}

int PublicGroupListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> PublicGroupListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                      const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "GroupCell";
    // The cast gives null both when no cell is waiting and when the waiting one is of another
    // type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    cell->imageView()->setImage(platform::Image::named("groupPublicHeader"));
    if (indexPath.row < int(dataSource_.size())) {
        const auto& group = dataSource_[size_t(indexPath.row)];
        cell->textLabel()->setText(group.groupSubject.empty() ? group.groupId : group.groupSubject);
    }
    return cell;
}

void PublicGroupListViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCell&,
                                                                              const platform::IndexPath& indexPath)
{
    // Only the main table pages; a display callback from another table has row numbers that say
    // nothing about dataSource_.
    if (&tableView != tableView_.get())
        return;
    // The size is cast to int before 1 is taken off, so an empty list gives -1, which matches no
    // row, instead of wrapping round to a huge number.
    if (!isGettingMore_ && indexPath.row == int(dataSource_.size()) - 1 && !cursor_.empty())
        fetchNextPage();
}

void PublicGroupListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < int(dataSource_.size()))
        openGroup(dataSource_[size_t(indexPath.row)]);
}

// Only the id and the title are passed on; the detail screen fetches the group itself. List rows
// and search results both end up here.
void PublicGroupListViewController::openGroup(const platform::ChatGroup& group)
{
    auto details = PublicGroupDetailViewController::initWithGroupId(group.groupId);
    details->setTitle(group.groupSubject);
    if (auto navigation = navigationController())
        navigation->pushViewController(details, true);
}

void PublicGroupListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // The table has its delegate before slimeView_ is made, so a scroll callback in between would
    // find it null.
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidScroll(scrollView);
}

void PublicGroupListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_ && &scrollView == tableView_.get())
        slimeView_->scrollViewDidEndDragging(scrollView);
}

void PublicGroupListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&)
{
    reloadDataSource();
    // The header goes back at once; the first page comes when it comes.
    slimeView_->dataSourceDidFinishedLoading(*tableView_);
}

bool PublicGroupListViewController::searchBarShouldBeginEditing(platform::SearchBar& searchBar)
{
    return SearchListParts::searchBarShouldBeginEditing(searchBar);
}

void PublicGroupListViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& searchText)
{
    // Gets only the pages loaded so far, so a group further on is not found by typing its subject.
    SearchListParts::searchRows(dataSource_, &platform::ChatGroup::groupSubject, searchText, weak_from_this(), searchController_);
}

// Replaces the whole result list. Each group is copied into a std::any, the form the search
// controller takes, and the source is set before the reload that reads it.
void PublicGroupListViewController::showResults(std::vector<platform::ChatGroup> groups)
{
    std::vector<std::any> results(groups.begin(), groups.end());
    searchController_->setResultsSource(std::move(results));
    searchController_->searchResultsTableView()->reloadData();
}

void PublicGroupListViewController::searchBarSearchButtonClicked(platform::SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    // Results found while typing are left as they are; the search by id is for when there are
    // none.
    if (!searchController_->resultsSource().empty())
        return;
    // The text is compared as a whole id, exactly as typed, first with the loaded groups, where a
    // match saves the request.
    const std::string id = searchBar.text();
    for (const auto& group : dataSource_) {
        if (group.groupId == id) {
            showResults({group});
            return;
        }
    }
    UIViewControllerHUD::showHudInViewHint(*this, *view(), publicText("searching"));
    std::weak_ptr<PublicGroupListViewController> weak = self();
    platform::ChatClient::shared().asyncSearchPublicGroupWithGroupId(
        id, [weak](const std::optional<platform::ChatGroup>& group, const std::optional<platform::ChatError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Hidden before the outcome is looked at, so both the hint and the result appear
            // without the indicator.
            UIViewControllerHUD::hideHud(*self);
            // An answer without a group found nothing, as a failure did.
            if (error || !group) {
                UIViewControllerHUD::showHint(publicText("notFound"));
                return;
            }
            self->showResults({*group});
        });
}

void PublicGroupListViewController::searchBarCancelButtonClicked(platform::SearchBar& searchBar)
{
    SearchListParts::searchBarCancelButtonClicked(searchBar);
}
