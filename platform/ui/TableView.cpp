/*
 * Shows a scrolling list of rows in sections, holding cells just for the rows that overlap the
 * visible bounds. A load asks the data source and delegate for counts, heights and headers, stacks
 * them into y positions, then tiles: cells that left go to queues by identifier, and arriving rows
 * ask the data source for cells, which may come from those queues. Scrolling only tiles; a change
 * of width stacks again first. Row updates carry surviving cells and selection to their new paths,
 * and fall back to a full load when the counts disagree. Questions, taps and swipes load first if
 * needed.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::string describePath(const IndexPath& indexPath)
{
    return "section " + std::to_string(indexPath.section) + " row " + std::to_string(indexPath.row);
}

// A set, so a row named twice in one update counts once in the row arithmetic, and its first and
// last elements give the lowest and highest row for the range check.
std::set<int> rowsInSection(const std::vector<IndexPath>& indexPaths, int section)
{
    std::set<int> rows;
    for (auto& indexPath : indexPaths) {
        if (indexPath.section == section)
            rows.insert(indexPath.row);
    }
    return rows;
}

} // namespace

// The heights set here are what a section gets when the delegate leaves its header or footer to
// the table: 22 for a plain table, 18 for a grouped one.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame), style_(style), sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 18),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 18)
{
    setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::groupTableViewBackgroundColor());
    setAlwaysBounceVertical(true);
}

std::shared_ptr<TableView> TableView::initWithFrameStyle(Rect frame, TableViewStyle style)
{
    return std::make_shared<TableView>(frame, style);
}

std::string TableView::defaultDeleteConfirmationTitle() { return Locale::languageCode() == "zh" ? "删除" : "Delete"; }

std::string TableViewDelegate::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
{
    return TableView::defaultDeleteConfirmationTitle();
}

// Nothing is read from the data source here; the old rows stay until the next load.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    scheduleLoad();
}

void TableView::scheduleLoad()
{
    // Clearing the flag is what asks for the load: whichever comes first of a layout pass, a
    // question about rows or the posted task then reloads. Off a window nothing is posted, and
    // didMoveToWindow does the load.
    loaded_ = false;
    // As on the platform, the rows come in the next layout pass, once the screen has finished
    // setting the table up.
    if (window()) {
        // Weak, because the table may be gone when the task runs. Setting both the data source and
        // the delegate posts two tasks; the first one loads and the second finds the table loaded.
        std::weak_ptr<View> weakSelf = weak_from_this();
        RunLoop::main().post([weakSelf] {
            if (auto self = std::static_pointer_cast<TableView>(weakSelf.lock()))
                self->ensureLoaded();
        });
    }
}

// The base class keeps the one delegate for scrolling and rows. The cast gives null when that
// object is gone or is no table delegate, so callers test for null and use the table's own
// defaults.
std::shared_ptr<TableViewDelegate> TableView::delegate() const
{
    return std::dynamic_pointer_cast<TableViewDelegate>(ScrollView::delegate());
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // Through a strong pointer: converting to the virtual base needs a live object.
    std::shared_ptr<ScrollViewDelegate> live = delegate.lock();
    ScrollView::setDelegate(live);
    // Heights and headers come from the delegate.
    scheduleLoad();
}

void TableView::setEditing(bool editing, bool animated)
{
    editing_ = editing;
    // The swipe button belongs to the time outside editing; swipeToDeleteRow refuses while
    // editing.
    hideDeleteConfirmation();
    // Just the cells on show are changed here; rows that scroll in later take the editing state in
    // placeCell.
    for (auto& [indexPath, cell] : visibleCells_) {
        cell->setEditingStyle(shownEditingStyle(indexPath));
        cell->setEditing(editing, animated);
    }
}

// A row the data source won't let be edited, or a table with no data source, shows no control. An
// editable row shows what the delegate says, or the delete control when there is no delegate.
TableViewCellEditingStyle TableView::shownEditingStyle(const IndexPath& indexPath)
{
    auto source = dataSource();
    if (!source || !source->tableViewCanEditRowAtIndexPath(*this, indexPath))
        return TableViewCellEditingStyle::None;
    auto d = delegate();
    return d ? d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    // The app may have moved the old view to another parent by now, and then it must stay there.
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        const Rect f = tableHeaderView_->frame();
        // The width follows the table, but the height is the app's own: layoutGeometry reserves
        // that much above the first section.
        tableHeaderView_->setFrame(Rect(0, 0, bounds().width(), f.height()));
        addSubview(tableHeaderView_);
    }
    // Before the first load there are no positions to shift; reloadData will count the header in.
    if (loaded_) {
        layoutGeometry();
        tile();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (tableFooterView_ && tableFooterView_->superview().get() == this)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) {
        const Rect f = tableFooterView_->frame();
        // A first place only; layoutGeometry moves the view to its final one. With content of 500
        // that includes an old footer of 40, the new footer starts at 500 and then moves up to
        // 460.
        tableFooterView_->setFrame(Rect(0, contentSize().height, bounds().width(), f.height()));
        addSubview(tableFooterView_);
    }
    if (loaded_) {
        layoutGeometry();
        tile();
    }
}

// MARK: - Cells

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    // A queued cell is preferred, longest waiting first, and is reset before it goes out.
    // Otherwise the registered factory makes one, which skips prepareForReuse. With neither, the
    // caller gets null and has to make the cell itself.
    auto queue = reusePool_.find(identifier);
    if (queue != reusePool_.end() && !queue->second.empty()) {
        auto cell = queue->second.front();
        queue->second.pop_front();
        cell->prepareForReuse();
        return cell;
    }
    if (auto factory = factories_.find(identifier); factory != factories_.end())
        return factory->second(identifier);
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath& indexPath)
{
    // Null still goes back to the caller after the log line; tile then leaves that row without a
    // cell.
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        log("table: no cell class registered for \"" + identifier + "\"");
    return cell;
}

// An empty factory takes the registration away. Cells already queued under the identifier stay
// there and are still handed out first.
void TableView::registerClass(CellFactory factory, const std::string& identifier)
{
    if (factory)
        factories_[identifier] = std::move(factory);
    else
        factories_.erase(identifier);
}

// Takes a cell off the table and keeps it for reuse. The caller removes it from visibleCells_
// itself, since some callers are looping over that map.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    // The table's own record is cleared along with the button. Left set, it would make takeTap
    // spend the next tap on putting away a button that is already gone.
    if (cell->showingDeleteConfirmation()) {
        cell->hideDeleteConfirmation();
        deleteConfirmation_.reset();
    }
    if (cell->superview().get() == this)
        cell->removeFromSuperview();
    // Without an identifier no row could ask for the cell again, so it is taken off the table but
    // not queued.
    if (cell->reuseIdentifier().empty())
        return;
    auto& queue = reusePool_[cell->reuseIdentifier()];
    // A cell queued twice could be handed out for two rows at once.
    if (std::find(queue.begin(), queue.end(), cell) == queue.end())
        queue.push_back(cell);
}

// MARK: - Loading

void TableView::ensureLoaded()
{
    // The loading_ test matters when a callback sets the delegate or data source during a load:
    // that clears loaded_, and without the test the next question would start a load inside the
    // running one.
    if (!loaded_ && !loading_)
        reloadData();
}

void TableView::reloadData()
{
    // The callbacks below may drop the last outside reference to the table; this one keeps it
    // alive to the end of the method.
    auto keep = weak_from_this().lock();
    // Set before the data source is called, so a question it puts to the table, such as
    // numberOfSections, is answered from the present state and does not load again.
    loaded_ = true;
    // Holds tile back while the sections are half built.
    loading_ = true;
    hideDeleteConfirmation();
    // The cells go to their queues before tile runs, so the new rows can reuse them.
    for (auto& [indexPath, cell] : visibleCells_)
        enqueue(cell);
    visibleCells_.clear();
    // Section headers and footers are asked for afresh in each load, so the old views have to
    // leave before sections_ forgets them.
    for (auto& section : sections_) {
        for (auto& view : {section.header, section.footer}) {
            if (view && view->superview().get() == this)
                view->removeFromSuperview();
        }
    }
    // A full reload forgets the selection, unlike a row update, which carries it over.
    selected_.clear();

    auto source = dataSource();
    auto d = delegate();
    // No data source means an empty table, and a negative count is taken as zero.
    const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    // All sections exist, empty, before the first one is filled. A callback that asks about a
    // section not yet reached gets zero rows.
    sections_.assign(size_t(count), Section{});
    for (int i = 0; i < count; ++i)
        loadSection(source.get(), d.get(), i, sections_[size_t(i)]);
    sectionIndexTitles_ = source ? source->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    buildSectionIndex();
    // Cleared before tile, which would otherwise return without placing a cell.
    loading_ = false;
    layoutGeometry();
    tile();
}

// Fills in one section without positions; layoutGeometry works those out once all sections are
// known.
void TableView::loadSection(TableViewDataSource* source, TableViewDelegate* d, int index, Section& section)
{
    const int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, index));
    section.rowHeights.resize(size_t(rows));
    for (int row = 0; row < rows; ++row)
        section.rowHeights[size_t(row)] = rowHeightAt(d, {index, row});

    // A view from the delegate wins; only without one is the data source asked for a title, and an
    // empty title leaves the section with no header view.
    section.header = d ? d->tableViewViewForHeaderInSection(*this, index) : nullptr;
    if (!section.header) {
        if (auto title = source->tableViewTitleForHeaderInSection(*this, index); !title.empty())
            section.header = titleView(title);
    }
    section.footer = d ? d->tableViewViewForFooterInSection(*this, index) : nullptr;
    if (!section.footer) {
        if (auto title = source->tableViewTitleForFooterInSection(*this, index); !title.empty())
            section.footer = titleView(title);
    }
    // Left to the table, a plain table gives space only to sections that show something there.
    const bool grouped = style_ == TableViewStyle::Grouped;
    // A height of zero or more is taken as given, so the delegate can hide a header with 0. A
    // negative one leaves it to the table: with the starting heights, a plain section gets 22 with
    // a header and 0 without, a grouped one 18 either way.
    const double header = d ? d->tableViewHeightForHeaderInSection(*this, index) : TableViewAutomaticDimension;
    section.headerHeight = header >= 0 ? header : (grouped || section.header ? sectionHeaderHeight_ : 0);
    const double footer = d ? d->tableViewHeightForFooterInSection(*this, index) : TableViewAutomaticDimension;
    section.footerHeight = footer >= 0 ? footer : (grouped || section.footer ? sectionFooterHeight_ : 0);
}

// As with headers, a negative height asks for the table's default, here rowHeight_; 0 is a real
// height.
double TableView::rowHeightAt(TableViewDelegate* d, const IndexPath& indexPath)
{
    const double height = d ? d->tableViewHeightForRowAtIndexPath(*this, indexPath) : TableViewAutomaticDimension;
    return height >= 0 ? height : rowHeight_;
}

// Serves headers and footers alike. The height given here is provisional: layoutGeometry sets the
// section's real one, and the label follows through its autoresizing mask.
std::shared_ptr<View> TableView::titleView(const std::string& title) const
{
    auto view = std::make_shared<View>(Rect(0, 0, bounds().width(), sectionHeaderHeight_));
    view->setBackgroundColor(Color::rgb255(247, 247, 247));
    // The text is inset by 15 on both sides, so a table 320 wide gives a label of 290; one
    // narrower than 30 gives width 0, not a negative one.
    auto label = std::make_shared<Label>(Rect(15, 0, std::max(0.0, bounds().width() - 30), sectionHeaderHeight_));
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::rgb255(109, 109, 114));
    label->setText(title);
    view->addSubview(label);
    return view;
}

// For the table's own header and footer: place and width are the table's to set, the height stays
// as the app made it.
void TableView::positionHeaderView(const std::shared_ptr<View>& view, double y)
{
    view->setFrame(Rect(0, y, bounds().width(), view->frame().height()));
}

// Stacks everything from the top into content coordinates. With a table header of 40, a section
// header of 22, two rows of 44 and a section footer of 22, the section starts at 40, its rows at
// 62 and 106, its footer at 150 and the next section at 172. Must run after a change of heights
// and before tile, which reads these positions.
void TableView::layoutGeometry()
{
    const double width = bounds().width();
    double y = 0;
    if (tableHeaderView_) {
        positionHeaderView(tableHeaderView_, 0);
        y += tableHeaderView_->frame().height();
    }
    for (auto& section : sections_) {
        section.y = y;
        if (section.header)
            section.header->setFrame(Rect(0, y, width, section.headerHeight));
        y += section.headerHeight;
        // Kept the same length as rowHeights; the lookups check a row against the heights and then
        // index both.
        section.rowY.resize(section.rowHeights.size());
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            section.rowY[row] = y;
            y += section.rowHeights[row];
        }
        section.footerY = y;
        if (section.footer)
            section.footer->setFrame(Rect(0, y, width, section.footerHeight));
        y += section.footerHeight;
    }
    if (tableFooterView_) {
        positionHeaderView(tableFooterView_, y);
        y += tableFooterView_->frame().height();
    }
    // Set last, since the full height is known only after the table footer has been added.
    setContentSize({width, y});
}

// Brings the views in line with the visible bounds: finds the rows on show, queues the cells that
// left, fetches those that are missing, attaches or detaches section headers and footers, then
// fixes the stacking order. Rows already on show keep their cells, so calling it again is cheap.
void TableView::tile()
{
    if (!loaded_ || loading_)
        return;
    // Data source and delegate calls below may release the table.
    auto keep = weak_from_this().lock();
    // The bounds move with scrolling, so minY is the content position at the top edge.
    const Rect visible = bounds();
    // Touching an edge is not showing: with 100 to 500 visible, a row from 56 to 100 is out and so
    // is one starting at 500. A height of 0 can't overlap at the top edge, so such a row counts
    // when its y lies within the range, top edge included.
    auto shows = [&](double y, double height) {
        if (height > 0)
            return y < visible.maxY() && y + height > visible.minY();
        return y >= visible.minY() && y < visible.maxY();
    };

    // The list is finished before the data source is called, so it doesn't depend on sections_
    // staying the same during the calls.
    std::vector<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            if (shows(section.rowY[row], section.rowHeights[row]))
                wanted.push_back({int(s), int(row)});
        }
    }
    const std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());

    // Leaving cells go to the queues first, so the rows coming in can have them.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (wantedSet.count(it->first)) {
            ++it;
            continue;
        }
        // Held here because the erase below drops the map's own reference.
        auto cell = it->second;
        it = visibleCells_.erase(it);
        enqueue(cell);
    }

    auto source = dataSource();
    // Remembered so that the delegate hears of new cells only after all views are in place.
    std::vector<IndexPath> arrivals;
    for (const auto& indexPath : wanted) {
        if (auto present = visibleCells_.find(indexPath); present != visibleCells_.end()) {
            const Section& section = sections_[size_t(indexPath.section)];
            // Just the frame is renewed, as an update or a new width may have moved or resized the
            // row; the data source is not asked again.
            present->second->setFrame(Rect(0, section.rowY[size_t(indexPath.row)], visible.width(),
                                           section.rowHeights[size_t(indexPath.row)]));
            continue;
        }
        if (!source)
            break;
        auto cell = source->tableViewCellForRowAtIndexPath(*this, indexPath);
        // The row stays blank and is not recorded, so the next tile asks for it again.
        if (!cell) {
            log("table: the data source gave no cell for " + describePath(indexPath));
            continue;
        }
        // A screen that keeps its own cells may hand back one that sits in a queue.
        if (!cell->reuseIdentifier().empty()) {
            // Left in the queue, the cell could be dequeued for a second row while it shows this
            // one.
            auto& queue = reusePool_[cell->reuseIdentifier()];
            queue.erase(std::remove(queue.begin(), queue.end(), cell), queue.end());
        }
        // Checked after the call, because placeCell indexes sections_ and rowY with this path and
        // a reload may have made them shorter.
        if (!isValid(indexPath))
            break; // the data source reloaded the table under us
        visibleCells_[indexPath] = cell;
        placeCell(indexPath, cell);
        arrivals.push_back(indexPath);
    }

    // Header and footer views live in their section and are attached only while they show, which
    // is why headerViewForSection gives null for one scrolled away.
    for (auto& section : sections_) {
        if (section.header) {
            const bool show = shows(section.y, section.headerHeight);
            if (show && section.header->superview().get() != this)
                addSubview(section.header);
            else if (!show && section.header->superview().get() == this)
                section.header->removeFromSuperview();
        }
        if (section.footer) {
            const bool show = shows(section.footerY, section.footerHeight);
            if (show && section.footer->superview().get() != this)
                addSubview(section.footer);
            else if (!show && section.footer->superview().get() == this)
                section.footer->removeFromSuperview();
        }
    }
    // Needs the cells, headers and footers attached first, since it orders only views that are
    // already on the table.
    arrangeSubviews();

    auto d = delegate();
    // Looked up again for each call: an earlier callback may have reloaded or scrolled the table,
    // and a row no longer on show is skipped.
    for (const auto& indexPath : arrivals) {
        auto cell = visibleCells_.find(indexPath);
        if (d && cell != visibleCells_.end())
            d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell->second, indexPath);
    }
}

// Readies a cell for its row. The cell may come from a queue with another row's state, so
// selection and editing are set from the table's records, without animation. The path must be
// valid.
void TableView::placeCell(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell)
{
    const Section& section = sections_[size_t(indexPath.section)];
    cell->setFrame(Rect(0, section.rowY[size_t(indexPath.row)], bounds().width(), section.rowHeights[size_t(indexPath.row)]));
    if (cell->superview().get() != this)
        addSubview(cell);
    // The table's set decides, not the cell: a row selected while off the screen gets its look
    // here.
    const bool selected = selected_.count(indexPath) > 0;
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
    cell->setEditingStyle(shownEditingStyle(indexPath));
    if (cell->isEditing() != editing_)
        cell->setEditing(editing_, false);
    // Laid out at once, so the cell's contents have their places before the delegate is told it
    // will display.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
}

void TableView::arrangeSubviews()
{
    // The table's own views lie under whatever the app added (a refresh header, an empty-state
    // button), in the order of their rows.
    std::vector<std::shared_ptr<View>> managed;
    // Section views that are scrolled away still exist but are not on the table, and inserting
    // them would bring them back.
    auto attached = [this](const std::shared_ptr<View>& view) { return view && view->superview().get() == this; };
    if (attached(tableHeaderView_))
        managed.push_back(tableHeaderView_);
    for (size_t s = 0; s < sections_.size(); ++s) {
        if (attached(sections_[s].header))
            managed.push_back(sections_[s].header);
        // The map is sorted by section and then row, so a section's visible cells are one run
        // starting at its first path with row 0 or above.
        for (auto it = visibleCells_.lower_bound({int(s), 0}); it != visibleCells_.end() && it->first.section == int(s); ++it)
            managed.push_back(it->second);
        if (attached(sections_[s].footer))
            managed.push_back(sections_[s].footer);
    }
    if (attached(tableFooterView_))
        managed.push_back(tableFooterView_);
    // Just views out of place are moved. Working upwards, each insertion settles index i and
    // leaves the lower ones alone; whatever the app added is pushed above the managed views.
    for (size_t i = 0; i < managed.size(); ++i) {
        if (i >= subviews().size() || subviews()[i] != managed[i])
            insertSubviewAtIndex(managed[i], i);
    }
    // Last, because the index has to end up in front of everything arranged above.
    placeSectionIndex();
}

// MARK: - Section index

namespace {
constexpr double kSectionIndexWidth = 15;
// Used to stack the labels and also, in takeTap, to turn a touch back into a title number, so both
// must use the same height.
constexpr double kSectionIndexLineHeight = 14;
} // namespace

// Makes the strip's view and labels but doesn't attach it; arrangeSubviews does that through
// placeSectionIndex. With no titles there is no strip, and the placing step returns at once.
void TableView::buildSectionIndex()
{
    if (sectionIndexView_)
        sectionIndexView_->removeFromSuperview();
    sectionIndexView_.reset();
    if (sectionIndexTitles_.empty())
        return;
    sectionIndexView_ = std::make_shared<View>();
    sectionIndexView_->setBackgroundColor(sectionIndexBackgroundColor_);
    for (size_t i = 0; i < sectionIndexTitles_.size(); ++i) {
        auto label = std::make_shared<Label>(Rect(0, kSectionIndexLineHeight * double(i), kSectionIndexWidth, kSectionIndexLineHeight));
        label->setText(sectionIndexTitles_[i]);
        label->setFont(Font::boldSystemFont(11));
        label->setTextAlignment(TextAlignment::Center);
        // A clear colour stands for none chosen and gives the default blue.
        label->setTextColor(!sectionIndexColor_.isClear() ? sectionIndexColor_ : Color::rgb255(0, 122, 255));
        label->setTag(int(i) + 1);
        sectionIndexView_->addSubview(label);
    }
}

// The strip is a subview of the scrolling content, so it is moved with every tile to look fixed.
// It is centred in height: 26 titles take 364, which in a visible height of 480 starts 58 below
// the top edge. A strip taller than the table starts at the top.
void TableView::placeSectionIndex()
{
    if (!sectionIndexView_)
        return;
    const Rect visible = bounds();
    const double height = kSectionIndexLineHeight * double(sectionIndexTitles_.size());
    sectionIndexView_->setFrame(Rect(visible.width() - kSectionIndexWidth,
                                     visible.minY() + std::max(0.0, (visible.height() - height) / 2), kSectionIndexWidth, height));
    // In front of the rows and of whatever the screen added.
    if (sectionIndexView_->superview().get() != this || subviews().back() != sectionIndexView_)
        addSubview(sectionIndexView_);
}

// False means there is no such title or no data source. A title whose section is out of range
// still counts as handled, but the table does not scroll.
bool TableView::tapSectionIndexTitleAtIndex(int index)
{
    ensureLoaded();
    if (index < 0 || index >= int(sectionIndexTitles_.size()))
        return false;
    auto source = dataSource();
    if (!source)
        return false;
    const int section = source->tableViewSectionForSectionIndexTitleAtIndex(*this, sectionIndexTitles_[size_t(index)], index);
    if (section < 0 || section >= int(sections_.size()))
        return true;
    const Point offset = contentOffset();
    // A section near the end can't reach the top: with a largest offset of 600, one that starts at
    // 800 scrolls to 600.
    const double y = std::clamp(sections_[size_t(section)].y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({offset.x, y}, false);
    return true;
}

// MARK: - Updates

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    // The lambda captures nothing, so it converts to the plain function pointer queueUpdates
    // takes; it picks the list the paths are added to. Reloaded rows are numbered as they were
    // before the update.
    queueUpdates([](Updates& u, const std::vector<IndexPath>& p) { u.reloads.insert(u.reloads.end(), p.begin(), p.end()); },
                 indexPaths);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    // Deleted rows are also numbered as before the update, whatever is inserted in the same batch.
    queueUpdates([](Updates& u, const std::vector<IndexPath>& p) { u.deletes.insert(u.deletes.end(), p.begin(), p.end()); },
                 indexPaths);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    // Inserted rows are numbered as they will be after the whole update.
    queueUpdates([](Updates& u, const std::vector<IndexPath>& p) { u.inserts.insert(u.inserts.end(), p.begin(), p.end()); },
                 indexPaths);
}

// Collects the paths and, outside a beginUpdates and endUpdates pair, applies them at once. The
// data source must already give the new row counts then, so changes that only add up together
// belong in one pair.
void TableView::queueUpdates(void (*add)(Updates&, const std::vector<IndexPath>&), const std::vector<IndexPath>& indexPaths)
{
    // A table that has not loaded yet reads the data as it is when it loads.
    if (!loaded_)
        return;
    add(pending_, indexPaths);
    if (updatesDepth_ == 0) {
        // Taken out of pending_ first, so updates queued from a callback start a fresh list and
        // are not mixed with this one.
        Updates updates = std::move(pending_);
        pending_ = {};
        applyUpdates(updates);
    }
}

// Pairs may nest; only the outermost endUpdates applies what was collected.
void TableView::beginUpdates()
{
    ++updatesDepth_;
}

void TableView::endUpdates()
{
    // The test keeps an unmatched call from taking the depth below zero, where later updates would
    // no longer be applied at once.
    if (updatesDepth_ > 0)
        --updatesDepth_;
    if (updatesDepth_ > 0)
        return;
    Updates updates = std::move(pending_);
    pending_ = {};
    // An empty pair still gets here, and applyUpdates then asks for all row heights again. That
    // makes it a way to resize rows while keeping cells and selection.
    if (loaded_)
        applyUpdates(updates);
}

// Checks the collected changes against the data source's new counts, maps each surviving row from
// its old path to its new one, moves cells and selection along that map, then measures and tiles.
// If anything disagrees it does a full reload, which costs the selection.
void TableView::applyUpdates(const Updates& updates)
{
    auto keep = weak_from_this().lock();
    auto source = dataSource();
    if (!source) {
        reloadData();
        return;
    }
    // The recorded path of the open button would be out of date once rows move.
    hideDeleteConfirmation();
    const int sectionCount = std::max(0, source->numberOfSectionsInTableView(*this));
    // Row updates can't say which section came or went, so a different count can't be matched up.
    if (size_t(sectionCount) != sections_.size()) {
        log("table: the number of sections changed in a row update; reloading");
        reloadData();
        return;
    }

    std::vector<int> newCounts(sections_.size());
    // From old path to new path; a deleted row has no entry, which is how the loops below
    // recognise it.
    std::map<IndexPath, IndexPath> moves;
    for (int s = 0; s < sectionCount; ++s) {
        const int oldCount = int(sections_[size_t(s)].rowHeights.size());
        newCounts[size_t(s)] = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
        const auto deleted = rowsInSection(updates.deletes, s);
        const auto inserted = rowsInSection(updates.inserts, s);
        const auto reloaded = rowsInSection(updates.reloads, s);
        // Five rows with row 1 deleted and rows 0 and 4 inserted must leave 5 - 1 + 2 = 6.
        const int expected = oldCount - int(deleted.size()) + int(inserted.size());
        auto outside = [](const std::set<int>& rows, int count) { return !rows.empty() && (*rows.begin() < 0 || *rows.rbegin() >= count); };
        // Deletes and reloads are held against the old count, inserts against the new one. The
        // sets are sorted, so testing the first and last row covers them all.
        if (expected != newCounts[size_t(s)] || outside(deleted, oldCount) || outside(reloaded, oldCount) ||
            outside(inserted, newCounts[size_t(s)])) {
            log("table: section " + std::to_string(s) + " has " + std::to_string(newCounts[size_t(s)]) +
                " rows after the update, expected " + std::to_string(expected) + "; reloading");
            reloadData();
            return;
        }
        // Old rows that stay, in order; for five rows without row 1 these are 0, 2, 3 and 4.
        std::vector<int> survivors;
        for (int row = 0; row < oldCount; ++row) {
            if (!deleted.count(row))
                survivors.push_back(row);
        }
        // New positions not taken by an insert; for six rows with 0 and 4 inserted these are 1, 2,
        // 3 and 5.
        std::vector<int> slots;
        for (int row = 0; row < newCounts[size_t(s)]; ++row) {
            if (!inserted.count(row))
                slots.push_back(row);
        }
        // Paired in order, so old row 0 goes to 1 and old row 4 to 5. The checks above make both
        // lists equally long: old count less deletes equals new count less inserts.
        for (size_t i = 0; i < survivors.size(); ++i)
            moves[{s, survivors[i]}] = {s, slots[i]};
    }

    const std::set<IndexPath> reloaded(updates.reloads.begin(), updates.reloads.end());
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    // Deleted and reloaded rows give up their cells, and tile asks the data source for whatever is
    // then missing. The others keep theirs under the new path.
    for (auto& [indexPath, cell] : visibleCells_) {
        auto move = moves.find(indexPath);
        if (move == moves.end() || reloaded.count(indexPath))
            enqueue(cell);
        else
            kept[move->second] = cell;
    }
    visibleCells_ = std::move(kept);
    // The selection follows its rows. A reloaded row is in the map too, so it stays selected
    // though its cell is replaced; a deleted one drops out.
    std::set<IndexPath> selected;
    for (auto& indexPath : selected_) {
        if (auto move = moves.find(indexPath); move != moves.end())
            selected.insert(move->second);
    }
    selected_ = std::move(selected);

    auto d = delegate();
    for (int s = 0; s < sectionCount; ++s) {
        auto& heights = sections_[size_t(s)].rowHeights;
        // Heights are asked again for all rows, moved or not. Section headers and footers stay as
        // the last full load made them.
        heights.assign(size_t(newCounts[size_t(s)]), 0);
        for (int row = 0; row < newCounts[size_t(s)]; ++row)
            heights[size_t(row)] = rowHeightAt(d.get(), {s, row});
    }
    layoutGeometry();
    tile();
}

// MARK: - Questions

bool TableView::isValid(const IndexPath& indexPath) const
{
    // Judged by the rows the table has loaded, not by asking the data source, which may already
    // hold different data before an update is applied.
    return indexPath.section >= 0 && size_t(indexPath.section) < sections_.size() && indexPath.row >= 0 &&
           size_t(indexPath.row) < sections_[size_t(indexPath.section)].rowHeights.size();
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return int(sections_.size());
}

// A section out of range has no rows, so callers need not check it first.
int TableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    if (section < 0 || size_t(section) >= sections_.size())
        return 0;
    return int(sections_[size_t(section)].rowHeights.size());
}

// In content coordinates, and also for rows off the screen, since it comes from the stacked
// positions and not from a cell. An unknown row gives an empty rectangle.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLoaded();
    if (!isValid(indexPath))
        return {};
    const Section& section = sections_[size_t(indexPath.section)];
    return Rect(0, section.rowY[size_t(indexPath.row)], bounds().width(), section.rowHeights[size_t(indexPath.row)]);
}

Rect TableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || size_t(section) >= sections_.size())
        return {};
    return Rect(0, sections_[size_t(section)].y, bounds().width(), sections_[size_t(section)].headerHeight);
}

// Only the height of the point counts, not its x. A row owns its top edge but not its bottom one,
// so a shared edge belongs to the lower row. Points on headers, footers or beyond the content give
// nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    ensureLoaded();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            if (point.y >= section.rowY[row] && point.y < section.rowY[row] + section.rowHeights[row])
                return IndexPath{int(s), int(row)};
        }
    }
    return std::nullopt;
}

// Null for a row that is not on show, even a valid one, as its cell has gone to a queue or been
// dropped.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLoaded();
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    ensureLoaded();
    // Matched by identity, so a cell waiting in a queue has no path.
    for (auto& [indexPath, visible] : visibleCells_) {
        if (visible.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

std::optional<Rect> TableView::separatorRectForCell(const TableViewCell& cell) const
{
    if (separatorStyle_ == TableViewCellSeparatorStyle::None)
        return std::nullopt;
    for (const auto& [indexPath, visible] : visibleCells_) {
        if (visible.get() != &cell)
            continue;
        // The last row of a section gets no line beneath it.
        if (size_t(indexPath.section) >= sections_.size() ||
            size_t(indexPath.row) + 1 >= sections_[size_t(indexPath.section)].rowHeights.size())
            return std::nullopt;
        // One pixel of the screen.
        const double thickness = 1 / Screen::main().scale();
        // The line lies along the bottom inside the cell: 320 by 44 with a left inset of 15, none
        // on the right and a scale of 2 gives x 15, y 43.5, width 305 and height 0.5.
        const Rect b = cell.bounds();
        const double left = separatorInset_.left;
        const double width = b.width() - left - separatorInset_.right;
        // Insets that use up the whole width leave nothing to draw.
        if (width <= 0)
            return std::nullopt;
        return Rect(b.x() + left, b.maxY() - thickness, width, thickness);
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    ensureLoaded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    // The map's order gives the cells from top to bottom.
    for (auto& [indexPath, cell] : visibleCells_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    std::vector<IndexPath> paths;
    for (auto& [indexPath, cell] : visibleCells_)
        paths.push_back(indexPath);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    ensureLoaded();
    if (section < 0 || size_t(section) >= sections_.size())
        return nullptr;
    auto& header = sections_[size_t(section)].header;
    // The view exists while scrolled away but is reported only while it is on the table.
    return header && header->superview().get() == this ? header : nullptr;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!isValid(indexPath)) {
        log("table: cannot scroll to " + describePath(indexPath) + ", no such row");
        return;
    }
    const Rect row = rectForRowAtIndexPath(indexPath);
    const Point offset = contentOffset();
    const double height = bounds().height();
    double y = offset.y;
    // For a row from 600 to 644, an offset of 200 and a height of 400: Top gives 600, Middle 622 -
    // 200 = 422, Bottom 244. None scrolls just far enough, here also to 244, and not at all when
    // the row is fully visible.
    switch (position) {
    case TableViewScrollPosition::Top: y = row.y(); break;
    case TableViewScrollPosition::Middle: y = row.midY() - height / 2; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - height; break;
    case TableViewScrollPosition::None:
        if (row.y() < offset.y)
            y = row.y();
        else if (row.maxY() > offset.y + height)
            y = row.maxY() - height;
        break;
    }
    // Rows near either end can't reach the wanted place, so the offset stops at the limit.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({offset.x, y}, animated);
}

// MARK: - Selection

void TableView::setRowSelected(const IndexPath& indexPath, bool selected)
{
    // The set is the record, and holds rows off the screen as well; a visible cell is changed
    // along with it. The delegate is not told here, so takeTap makes those calls itself.
    if (selected)
        selected_.insert(indexPath);
    else
        selected_.erase(indexPath);
    if (auto it = visibleCells_.find(indexPath); it != visibleCells_.end() && it->second->isSelected() != selected)
        it->second->setSelected(selected, false);
}

// Tells whether a tap on this row adds to the selection instead of replacing it. Outside editing
// one setting decides. While editing, a row that can't be edited is ruled out first, then either
// the table's setting or the delegate's style for the row is enough.
bool TableView::isMultiSelecting(const IndexPath& indexPath)
{
    if (!editing_)
        return allowsMultipleSelection_;
    if (auto source = dataSource(); source && !source->tableViewCanEditRowAtIndexPath(*this, indexPath))
        return false;
    if (allowsMultipleSelectionDuringEditing_)
        return true;
    auto d = delegate();
    return d && d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) == TableViewCellEditingStyle::MultipleSelection;
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position)
{
    ensureLoaded();
    if (!isValid(indexPath))
        return;
    if (!isMultiSelecting(indexPath)) {
        // A copy, because setRowSelected erases from the set being walked.
        const auto others = selected_;
        for (auto& other : others) {
            if (other != indexPath)
                setRowSelected(other, false);
        }
    }
    // Selecting from code changes the look and the record but makes no delegate calls, unlike a
    // tap.
    setRowSelected(indexPath, true);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    setRowSelected(indexPath, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (selected_.empty())
        return std::nullopt;
    // With several rows selected this is the topmost one, not the latest.
    return *selected_.begin();
}

// Handles a tap that ended on a view inside the table and returns whether it was used up; false
// leaves it to the caller.
bool TableView::takeTap(Point locationInWindow, View& touchedView)
{
    // The delegate may close the screen that owns the table from one of the calls below.
    auto keep = weak_from_this().lock();
    ensureLoaded();
    if (deleteConfirmation_) {
        // The first tap only puts the delete button away.
        hideDeleteConfirmation();
        return true;
    }
    std::shared_ptr<TableViewCell> cell;
    // Climbs from the touched view to the table, so a tap on a label inside a cell finds the cell.
    // Just a direct child of the table counts as a row's cell; a header or an app view finds none.
    for (auto v = touchedView.shared_from_this(); v && v.get() != this; v = v->superview()) {
        if (v == sectionIndexView_) {
            const Point at = sectionIndexView_->convertPointFromView(locationInWindow, nullptr);
            // A touch 30 below the strip's top gives 30 / 14, rounded down to 2, the third title.
            // Rounding down also turns a touch just above the strip into -1, which is refused,
            // where plain truncation would pick title 0.
            tapSectionIndexTitleAtIndex(int(std::floor(at.y / kSectionIndexLineHeight)));
            return true;
        }
        if (v->superview().get() == this)
            cell = std::dynamic_pointer_cast<TableViewCell>(v);
    }
    const auto indexPath = cell ? indexPathForCell(*cell) : std::nullopt;
    if (!indexPath)
        return false;
    const bool multiple = isMultiSelecting(*indexPath);
    // While editing, allowsSelection_ has no say: the row must take multiple selection, or
    // selection during editing must be on.
    if (editing_ ? !(multiple || allowsSelectionDuringEditing_) : !allowsSelection_)
        return false;

    auto d = delegate();
    // With multiple selection, tapping a selected row takes it out again, and no will-select
    // question is asked.
    if (multiple && selected_.count(*indexPath)) {
        setRowSelected(*indexPath, false);
        if (d)
            d->tableViewDidDeselectRowAtIndexPath(*this, *indexPath);
        return true;
    }
    // The tap arrives already finished, so press and release are shown to the cell one right after
    // the other.
    cell->setHighlighted(true, false);
    cell->setHighlighted(false, false);
    // The delegate may agree, name another row or refuse with no path. A refusal still uses up the
    // tap. The answer is checked again because it may name a row that doesn't exist, or the table
    // may have changed during the call.
    const auto target = d ? d->tableViewWillSelectRowAtIndexPath(*this, *indexPath) : indexPath;
    if (!target || !isValid(*target))
        return true;
    if (!multiple) {
        // A copy, since both setRowSelected and the delegate can change the set during the loop.
        const auto previous = selected_;
        for (auto& other : previous) {
            // A selected row tapped again is not deselected first, yet the delegate still gets its
            // did-select call.
            if (other == *target)
                continue;
            setRowSelected(other, false);
            if (d)
                d->tableViewDidDeselectRowAtIndexPath(*this, other);
        }
    }
    // Recorded before the delegate is called, so indexPathForSelectedRow already counts the row
    // when asked from there.
    setRowSelected(*target, true);
    if (d)
        d->tableViewDidSelectRowAtIndexPath(*this, *target);
    return true;
}

// MARK: - Swipe to delete

bool TableView::swipeToDeleteRow(const IndexPath& indexPath)
{
    ensureLoaded();
    auto source = dataSource();
    auto cell = cellForRowAtIndexPath(indexPath);
    // The button is offered only if the data source can carry out the deletion, and only on a row
    // with a cell on show to carry it.
    if (!source || !source->respondsToCommitEditingStyle() || editing_ || !cell)
        return false;
    if (!source->tableViewCanEditRowAtIndexPath(*this, indexPath))
        return false;
    auto d = delegate();
    const auto style = d ? d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
    // The delegate can rule out swiping for a row by giving it another style.
    if (style != TableViewCellEditingStyle::Delete)
        return false;
    const std::string title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath)
                                : defaultDeleteConfirmationTitle();
    // Puts away a button open on another row, so that one at most is showing.
    hideDeleteConfirmation();
    // Both pointers are weak, so the closure keeps neither the table nor the cell alive, however
    // long it is stored.
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    std::weak_ptr<TableViewCell> weakCell = cell;
    cell->showDeleteConfirmation(title, [weakSelf, weakCell] {
        auto self = weakSelf.lock();
        auto confirmed = weakCell.lock();
        if (!self || !confirmed)
            return;
        // Looked up from the cell when the button is pressed, not taken from the swipe. A cell no
        // longer on show has no path, and then nothing is committed.
        const auto row = self->indexPathForCell(*confirmed);
        self->hideDeleteConfirmation();
        // The table removes no row by itself here; the row goes once the data source changes its
        // data and reports it with deleteRowsAtIndexPaths or a reload.
        if (auto source = self->dataSource(); source && row)
            source->tableViewCommitEditingStyleForRowAtIndexPath(*self, TableViewCellEditingStyle::Delete, *row);
    });
    // Set after the button is up, because hideDeleteConfirmation above clears it. While it is set,
    // takeTap spends the next tap on closing the button.
    deleteConfirmation_ = indexPath;
    return true;
}

void TableView::hideDeleteConfirmation()
{
    deleteConfirmation_.reset();
    // Asks all visible cells, so the button goes away even if its row has a different path by now.
    for (auto& [indexPath, cell] : visibleCells_)
        cell->hideDeleteConfirmation();
}

// MARK: - Layout

void TableView::boundsDidChange(Rect oldBounds)
{
    if (!loaded_)
        return;
    // Scrolling changes only the origin and leaves the positions valid; a new width means new
    // frames for headers and cells. The rows on show can differ either way, so tile runs each
    // time.
    if (bounds().width() != oldBounds.width())
        layoutGeometry();
    tile();
}

void TableView::didMoveToWindow()
{
    // Covers a table set up before it was on a window, for which scheduleLoad posted nothing.
    if (window())
        ensureLoaded();
}

void TableView::layoutSubviews()
{
    // Loads only if something has asked for it since the last load; moving cells while scrolling
    // is left to boundsDidChange.
    ensureLoaded();
}

void TableView::describe(std::vector<std::string>& properties) const
{
    ScrollView::describe(properties);
    // Just what differs from a plain table at rest is listed, so one with separators and no
    // editing adds nothing to the base's properties.
    if (style_ == TableViewStyle::Grouped)
        properties.push_back("grouped");
    if (editing_)
        properties.push_back("editing");
    if (separatorStyle_ == TableViewCellSeparatorStyle::None)
        properties.push_back("separator=none");
}

} // namespace platform
