/*
 * Shows the joined courses as a filterable, paged list: one tieList call yields both the filter
 * bar and the list, card draws each row, and the opener from QXCourseRow handles taps.
 */
#include "course/video/QXMyTopicViewController.h"

#include "course/video/QXCourseRow.h"
#include "course/video/QXMyTopicCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace {

// Every course, video or offline, is drawn as the same card.
std::shared_ptr<platform::TableViewCell> card(platform::TableView& tableView, const platform::Json& row)
{
    auto cell = dequeueCell<QXMyTopicCell>(tableView, "NQX");
    cell->setDic(row);
    cell->setXs();
    return cell;
}

} // namespace

void QXMyTopicViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    QXFilterBar::Kind kind = QXFilterBar::myCourses();
    setTitle(kind.title);
    auto [bar, list] = QXFilterBar::tieList(*this, std::move(kind));
    bar_ = bar;
    list_ = list;
    // The capture copies the handler tieList installed before the assignment replaces it, so the
    // wrapper logs the picked row and then calls that earlier handler, not itself.
    bar_->onPick = [reload = bar_->onPick](int column, const platform::Json& row) {
        platform::logDetail(platform::toJsonString(row));
        reload(column, row);
    };
    list_->setRows(330, card, QXCourseRow::opener(*this));
    list_->downData();
}

void QXMyTopicViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
