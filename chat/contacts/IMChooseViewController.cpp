/*
 * Provides a general picker: a table of records in alphabetical sections, with a side index and
 * multiple selection. The delegate supplies the records and receives the chosen ones, while
 * optional blocks set by the user of the class decide the section string, order, cells, heights
 * and tap handling. Loading files the records into dataSource_, whose sections match
 * sectionTitles_ by position, and the table methods read both. Taps collect index paths, which
 * doneAction turns back into records before it asks the delegate whether to close.
 */
#include "chat/contacts/IMChooseViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr double kChooseHeaderHeight = 22;

std::string chooseText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

std::shared_ptr<IMChooseViewController> IMChooseViewController::initWithNibNameBundle()
{
    return std::make_shared<IMChooseViewController>();
}

// Made on first use, so the table can be configured before the view loads. Its frame is empty
// until viewDidLoad sizes it.
const std::shared_ptr<platform::TableView>& IMChooseViewController::tableView()
{
    if (!tableView_)
        tableView_ = std::make_shared<platform::TableView>(platform::Rect(), platform::TableViewStyle::Plain);
    return tableView_;
}

void IMChooseViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    indexCollation_ = &platform::IndexedCollation::currentCollation();
    auto self = std::static_pointer_cast<IMChooseViewController>(shared_from_this());
    std::weak_ptr<IMChooseViewController> weak = self;

    chooseButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, 60, 40));
    chooseButton_->setBackgroundColor(platform::Color::clear());
    // With defaultEditing_ the table starts in selection mode and a single press finishes.
    // Otherwise the first press enters selection mode and the second finishes, with the button's
    // selected state remembering which comes next and swapping the title.
    if (defaultEditing_) {
        chooseButton_->setTitle(chooseText("down"), platform::ControlStateNormal);
        chooseButton_->addTarget(this, [weak](platform::Control&) {
            if (auto alive = weak.lock())
                alive->doneAction();
        }, platform::Control::TouchUpInside);
    } else {
        chooseButton_->setTitle(chooseText("choose"), platform::ControlStateNormal);
        chooseButton_->setTitle(chooseText("down"), platform::ControlStateSelected);
        chooseButton_->addTarget(this, [weak](platform::Control&) {
            if (auto alive = weak.lock())
                alive->chooseAction();
        }, platform::Control::TouchUpInside);
    }
    navigationItem().rightBarButtonItem = platform::BarButtonItem::initWithCustomView(chooseButton_);

    auto table = tableView();
    const platform::Rect bounds = view()->bounds();
    table->setFrame(platform::Rect(0, 0, bounds.width(), bounds.height()));
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(platform::Color::whiteColor());
    table->setAutoresizingMask(platform::FlexibleHeight);
    table->setTableFooterView(std::make_shared<platform::View>());
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(table);
    table->setEditing(defaultEditing_);

    // Runs once the table is in place but before any record is fetched, so blocks assigned here
    // already apply to the first load.
    if (viewDidLoadBlock)
        viewDidLoadBlock(*this);
    loadDataSource();
}

void IMChooseViewController::loadDataSource()
{
    auto d = delegate();
    if (!d)
        return;
    UIViewControllerHUD::showHudInViewHint(*this, *view(), chooseText("loadData"));
    const auto records = d->viewControllerLoadDataSource(*this);
    // A delegate may answer with no list at all; the table is then reloaded with what it already
    // had.
    if (records) {
        auto sections = sortRecords(*records);
        // Sections are added after those already held. They line up with sectionTitles_ when
        // dataSource_ was empty beforehand, as on the call from viewDidLoad.
        dataSource_.insert(dataSource_.end(), sections.begin(), sections.end());
    }
    UIViewControllerHUD::hideHud(*this);
    tableView()->reloadData();
}

// Also replaces sectionTitles_, so it does more than return a value. There is one section for each
// title, and empty ones are kept because position is what ties a section to its title. Records are
// filed only through objectComparisonStringBlock; without it the sections come back empty.
std::vector<std::vector<IMChooseViewController::Record>> IMChooseViewController::sortRecords(const std::vector<Record>& records)
{
    const auto& collation = indexCollation_ ? *indexCollation_ : platform::IndexedCollation::currentCollation();
    sectionTitles_ = collation.sectionTitles();
    std::vector<std::vector<Record>> sections(sectionTitles_.size());
    if (objectComparisonStringBlock) {
        for (const auto& record : records) {
            // With 27 titles, a record whose string is empty gets -1 here and is filed in section
            // 26, the last.
            const int section = sectionForString(objectComparisonStringBlock(record));
            // A record without a string has no section: the collation would file it under "#".
            sections[size_t(section < 0 ? int(sections.size()) - 1 : section)].push_back(record);
        }
    }
    if (comparisonObjectSelector) {
        // The stable sort leaves records that compare equal in the order the delegate gave them.
        // The comparison must be a strict one, true only when the first record belongs before the
        // second.
        for (auto& section : sections)
            std::stable_sort(section.begin(), section.end(), comparisonObjectSelector);
    }
    return sections;
}

int IMChooseViewController::sectionForString(const std::string& string) const
{
    if (string.empty())
        return -1;
    std::string upper = string;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Falls back to the current collation so that the method also works before viewDidLoad has set
    // indexCollation_.
    const auto& collation = indexCollation_ ? *indexCollation_ : platform::IndexedCollation::currentCollation();
    return collation.sectionForString(upper);
}

void IMChooseViewController::chooseAction()
{
    chooseButton_->setSelected(!chooseButton_->isSelected());
    if (chooseButton_->isSelected()) {
        tableView()->setEditing(true, true);
    } else {
        tableView()->setEditing(false, true);
        doneAction();
    }
}

void IMChooseViewController::doneAction()
{
    auto d = delegate();
    std::vector<Record> chosen;
    // Records are delivered in the order they were tapped, not in table order. A path that no
    // longer points at a record is skipped.
    for (const auto& indexPath : selectedIndexPaths_) {
        if (const Record* record = recordAt(indexPath))
            chosen.push_back(*record);
    }
    // Only an explicit false keeps the screen open. A missing delegate, or one that answers with
    // no value, lets it close.
    const auto answer = d ? d->viewControllerDidFinishSelectedSources(*this, chosen) : std::nullopt;
    if (answer && !*answer)
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Turns an index path into a record, or null when the section or row is out of range. The pointer
// leads into dataSource_ and must not be kept across a load, which can move the sections.
const IMChooseViewController::Record* IMChooseViewController::recordAt(const platform::IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size()))
        return nullptr;
    const auto& section = dataSource_[size_t(indexPath.section)];
    return indexPath.row >= 0 && indexPath.row < int(section.size()) ? &section[size_t(indexPath.row)] : nullptr;
}

int IMChooseViewController::numberOfSectionsInTableView(platform::TableView&) { return int(dataSource_.size()); }

int IMChooseViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section)
{
    return section < int(dataSource_.size()) ? int(dataSource_[size_t(section)].size()) : 0;
}

std::shared_ptr<platform::TableViewCell> IMChooseViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                             const platform::IndexPath& indexPath)
{
    // The block takes over the cell completely, reuse included. Without it the rows get a subtitle
    // cell on which no text is set here.
    if (cellForRowAtIndexPath)
        return cellForRowAtIndexPath(tableView, indexPath);
    static const std::string kIdentifier = "Cell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle, kIdentifier);
    return cell;
}

double IMChooseViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const Record* record = recordAt(indexPath);
    // The height block is asked only for a path that has a record; otherwise the row is 50 points
    // high.
    return heightForRowAtIndexPathCompletion && record ? heightForRowAtIndexPathCompletion(*record) : 50;
}

double IMChooseViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section)
{
    if (showAllIndex_)
        return kChooseHeaderHeight;
    // An empty section gets no header room, in step with the null view that
    // tableViewViewForHeaderInSection returns for it. Change both conditions together.
    return section < int(dataSource_.size()) && !dataSource_[size_t(section)].empty() ? kChooseHeaderHeight : 0;
}

std::shared_ptr<platform::View> IMChooseViewController::tableViewViewForHeaderInSection(platform::TableView& tableView, int section)
{
    if (section >= int(sectionTitles_.size()))
        return nullptr;
    if (!showAllIndex_ && (section >= int(dataSource_.size()) || dataSource_[size_t(section)].empty()))
        return nullptr;
    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, tableView.bounds().width(), kChooseHeaderHeight));
    header->setBackgroundColor(platform::Color::rgb(0.88, 0.88, 0.88));
    auto label = std::make_shared<platform::Label>(platform::Rect(10, 0, 100, kChooseHeaderHeight));
    label->setBackgroundColor(platform::Color::clear());
    label->setText(sectionTitles_[size_t(section)]);
    header->addSubview(label);
    return header;
}

std::vector<std::string> IMChooseViewController::sectionIndexTitlesForTableView(platform::TableView&)
{
    if (showAllIndex_)
        return sectionTitles_;
    std::vector<std::string> titles;
    // Stops at the shorter of the two lists, so a title without a section, or a section without a
    // title, is never read out of range.
    for (size_t i = 0; i < dataSource_.size() && i < sectionTitles_.size(); ++i) {
        if (!dataSource_[i].empty())
            titles.push_back(sectionTitles_[i]);
    }
    return titles;
}

int IMChooseViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::TableView&, const std::string& title, int index)
{
    // The index may leave out empty sections: the title names its section.
    const auto found = std::find(sectionTitles_.begin(), sectionTitles_.end(), title);
    // With titles A, B, C and B empty, the index shows A and C. A tap on C arrives with index 1,
    // but the search finds C at 2, its true section. A title not found falls back to the index
    // given.
    return found == sectionTitles_.end() ? index : int(found - sectionTitles_.begin());
}

void IMChooseViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // With this block set, a tap is reported at once and not collected, so such taps add nothing
    // to what doneAction hands over.
    if (didSelectRowAtIndexPathCompletion) {
        if (const Record* record = recordAt(indexPath))
            didSelectRowAtIndexPathCompletion(*record);
        return;
    }
    // The check keeps a path from being stored twice, which would deliver its record twice.
    if (std::find(selectedIndexPaths_.begin(), selectedIndexPaths_.end(), indexPath) == selectedIndexPaths_.end())
        selectedIndexPaths_.push_back(indexPath);
}

void IMChooseViewController::tableViewDidDeselectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // Takes out the matching path and keeps the tap order of the rest; a path that was never
    // stored changes nothing.
    std::erase(selectedIndexPaths_, indexPath);
}
