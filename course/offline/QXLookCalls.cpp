/*
 * Puts up a sheet that lists lesson texts in a table and closes on its one button. share creates
 * the sheet and opens it in a slot common to the class, then addVtoArr fills it: it stores the
 * texts, builds the panel and makes the sheet its own table's data source and delegate. The table
 * then asks back for row count, height and cells, all answered from the stored copy.
 */
#include "course/offline/QXLookCalls.h"

#include "common/QXSheetParts.h"
#include "common/QXSheetSlot.h"
#include "course/offline/QXLookCell.h"
#include "platform/ui/Screen.h"

namespace {

// Shared by share, current and cancel, which is how cancel can close a sheet without being told
// which.
QXSheetSlot slot;

constexpr double kTitleHeight = 30;
constexpr double kCallsRowHeight = 40;
constexpr char kCellId[] = "QXLookCell";

} // namespace

QXLookCalls::QXLookCalls(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<QXLookCalls> QXLookCalls::share()
{
    auto sheet = std::make_shared<QXLookCalls>(platform::Screen::main().bounds());
    slot.open(sheet);
    return sheet;
}

std::shared_ptr<QXLookCalls> QXLookCalls::current() { return slot.current<QXLookCalls>(); }

void QXLookCalls::addVtoArr(const std::vector<std::string>& arr)
{
    // Stored before the table is connected and reloaded, because the row count and the cells are
    // read from this copy.
    arr_ = arr;
    sheet_ = QXSheetParts::panel(*this, kHeight);
    const double W = sheet_->frame().width();
    QXSheetParts::hairline(*sheet_, 0);
    QXSheetParts::hairline(*sheet_, kTitleHeight - 0.5);
    QXSheetParts::title(*sheet_, "预览课时");

    // The list runs from 30 to 290 (370 - 110 = 260 high), so six and a half 40-point rows show at
    // once. The button below starts at 307.5 and ends at 352.5, with 17.5 points free above and
    // below it.
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, kTitleHeight, W, kHeight - 110));
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->registerClass<QXLookCell>(kCellId);
    // Needs the sheet to be owned by a shared_ptr already, as share makes it; shared_from_this
    // throws on an object that is not.
    auto self = std::static_pointer_cast<QXLookCalls>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    sheet_->addSubview(tableView_);

    sheet_->addSubview(QXSheetParts::wideButton(platform::Rect(20, kHeight - 17.5 - 45, W - 40, 45), "确定",
                                                QXSheetParts::action<QXLookCalls>(*this, &QXLookCalls::cancel)));
    tableView_->reloadData();
}

void QXLookCalls::cancel() { slot.close(); }

int QXLookCalls::tableViewNumberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(arr_.size()); }

std::shared_ptr<platform::TableViewCell> QXLookCalls::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                     const platform::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<QXLookCell>(tableView.dequeueReusableCellWithIdentifier(kCellId, indexPath));
    const size_t row = static_cast<size_t>(indexPath.row);
    // Rows count from 0 and lessons from 1, so row 0 reads "课时1". A row past the end of the texts
    // gets an empty one.
    cell->setLesson(static_cast<long>(row + 1), row < arr_.size() ? arr_[row] : std::string());
    return cell;
}

double QXLookCalls::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kCallsRowHeight; }

std::optional<platform::IndexPath> QXLookCalls::tableViewWillSelectRowAtIndexPath(platform::TableView&,
                                                                                   const platform::IndexPath&)
{
    // Returning no path refuses the selection before it takes place.
    return std::nullopt;
}
