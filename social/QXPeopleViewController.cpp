/*
 * Shows people in user rows and connects each row to its two actions. Selecting a row goes to a
 * home page opener made with idKey_, while the follow button comes back through gzBut, which looks
 * the row up and passes it to following_.
 */
#include "social/QXPeopleViewController.h"

#include "coach/QXBinDingCell.h"
#include "coach/QXUserListRows.h"
#include "net/QXServer.h"

std::string QXPeopleViewController::listUrl() const { return QXServer::url(path_); }

void QXPeopleViewController::tieRows(QXPagedList& list)
{
    // Needs the list, so it can't be made in the constructor; until this runs, following() returns
    // null.
    following_.emplace(*this, list.weak_from_this());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list.setIndexedRows(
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
        QXUserListRows::homePageOpener(*this, idKey_));
}

void QXPeopleViewController::gzBut(const platform::IndexPath& indexPath)
{
    // An index path without a row yields a null value, which must not reach follow().
    const platform::Json& row = QXUserListRows::rowAt(*list(), indexPath);
    if (!row.is_null())
        following_->follow(row);
}
