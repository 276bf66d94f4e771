#include "chat/contacts/BlackListViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/BaseTableViewCell.h"
#include "chat/contacts/PinyinSections.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kBlackListHeaderHeight = 22;

} // namespace

std::shared_ptr<BlackListViewController> BlackListViewController::initWithNibNameBundle()
{
    return std::make_shared<BlackListViewController>();
}

void BlackListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(platform::Bundle::localizedStringForKey("friend.black"));
    auto self = std::static_pointer_cast<BlackListViewController>(shared_from_this());
    const platform::Rect bounds = view()->bounds();
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, bounds.width(), bounds.height()), platform::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::Color::whiteColor());
    tableView_->setAutoresizingMask(platform::FlexibleHeight);
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    view()->addSubview(tableView_);

    slimeView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -65, bounds.width(), 65));
    slimeView_->setBackgroundColor(platform::Color::whiteColor());
    slimeView_->setTextColor(platform::Color::rgb255(128, 128, 128));
    slimeView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self));
    tableView_->addSubview(slimeView_);
    // The one load of the opening, as though the list had been pulled.
    slimeView_->setLoadingWithExpansion(*tableView_);
}

void BlackListViewController::reloadDataSource()
{
    dataSource_.clear();
    const auto blocked = platform::ChatClient::shared().fetchBlockedList(nullptr);
    dataSource_ = sortDataArray(blocked);
    tableView_->reloadData();
}

std::vector<std::vector<std::string>> BlackListViewController::sortDataArray(const std::vector<std::string>& usernames)
{
    sectionTitles_ = platform::IndexedCollation::currentCollation().sectionTitles();
    // Sorted by the names themselves: the list shows nicknames, but files users by name.
    return PinyinSections::sortDataArray<std::string>(usernames, [](const std::string& name) { return name; },
                                                      [](const std::string& name) { return name; });
}

int BlackListViewController::numberOfSectionsInTableView(platform::TableView&) { return int(dataSource_.size()); }

int BlackListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    return section < int(dataSource_.size()) ? int(dataSource_[size_t(section)].size()) : 0;
}

std::shared_ptr<platform::TableViewCell> BlackListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                              const platform::IndexPath& indexPath)
{
    static const std::string kIdentifier = "Cell";
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell)
        cell = std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
    const std::string& name = dataSource_[size_t(indexPath.section)][size_t(indexPath.row)];
    cell->imageView()->setImage(platform::Image::named("chatListCellHead.png"));
    cell->textLabel()->setText(name);
    cell->setUsername(name);
    return cell;
}

double BlackListViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section)
{
    return section < int(dataSource_.size()) && !dataSource_[size_t(section)].empty() ? kBlackListHeaderHeight : 0;
}

std::shared_ptr<platform::View> BlackListViewController::tableViewViewForHeaderInSection(platform::TableView& tableView, int section)
{
    if (section >= int(dataSource_.size()) || dataSource_[size_t(section)].empty())
        return nullptr;
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, tableView.bounds().width(), kBlackListHeaderHeight));
    header->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 0, 100, kBlackListHeaderHeight));
    label->setBackgroundColor(platform::Color::clear());
    label->setText(sectionTitles_[size_t(section)]);
    header->addSubview(label);
    return header;
}

std::vector<std::string> BlackListViewController::sectionIndexTitlesForTableView(platform::TableView&)
{
    return PinyinSections::indexTitles(dataSource_, sectionTitles_);
}

int BlackListViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::TableView&, const std::string& title, int index)
{
    // The index leaves out empty sections: the title names its section.
    const int section = PinyinSections::sectionOfTitle(sectionTitles_, title);
    return section < 0 ? index : section;
}

void BlackListViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                         platform::TableViewCellEditingStyle style,
                                                                         const platform::IndexPath& indexPath)
{
    if (style != platform::TableViewCellEditingStyle::Delete || indexPath.section >= int(dataSource_.size()))
        return;
    auto& section = dataSource_[size_t(indexPath.section)];
    if (indexPath.row >= int(section.size()))
        return;
    const std::string name = section[size_t(indexPath.row)];
    if (const auto error = platform::ChatClient::shared().unblockBuddy(name)) {
        UIViewControllerHUD::showHint(error->description);
        return;
    }
    section.erase(section.begin() + indexPath.row);
    tableView.reloadData();
}

void BlackListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (slimeView_)
        slimeView_->scrollViewDidScroll(scrollView);
}

void BlackListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (slimeView_)
        slimeView_->scrollViewDidEndDragging(scrollView);
}

void BlackListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view)
{
    reloadDataSource();
    view.dataSourceDidFinishedLoading(*tableView_);
}
