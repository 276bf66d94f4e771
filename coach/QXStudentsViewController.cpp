/*
 * Shows a paged list of students and hands the follow taps of its cells to following_. The list
 * fetches the pages and calls back for each cell; a cell reports its button through the delegate
 * with its index path, which gzBut turns back into a row.
 */
#include "coach/QXStudentsViewController.h"

#include "coach/QXBinDingCell.h"
#include "net/QXServer.h"
#include "coach/QXUserListRows.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXStudentsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("学员管理");
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/myStudents"), QXPagedList::tokenQuery());
    // Takes list_, so the list has to be created first.
    following_.emplace(*this, list_);
    // The row builder is kept by the list, which the screen owns; a strong pointer here would keep
    // the two alive for good.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list_->setIndexedRows(
        110,
        [weakSelf](platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath) {
            auto cell = dequeueCell<QXBinDingCell>(tableView, "NQX2");
            cell->setDelegate(std::dynamic_pointer_cast<QXBinDingCellDelegate>(weakSelf.lock()));
            cell->setIndexPath(indexPath);
            cell->setDic(row);
            cell->setXs();
            cell->setremBut();
            cell->setNum(platform::intValue(platform::valueForKey(row, "userType")));
            return cell;
        },
        QXUserListRows::homePageOpener(*this));
    // Loading starts last, when the row builder and the tap handler are in place.
    list_->downData();
}

void QXStudentsViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXStudentsViewController::gzBut(const platform::IndexPath& indexPath)
{
    // The row is looked up at the tap, so an index path the list no longer covers gives null and
    // nothing is followed.
    const platform::Json& row = QXUserListRows::rowAt(*list_, indexPath);
    if (!row.is_null())
        following_->follow(row);
}
