/*
 * Builds the rows of a show list and reacts to the two controls in them. A tap first notes the
 * show's id in xzShowId_, then opens either the options chooser or the detail screen; both answer
 * later through delegate calls that read this id again. Subclasses supply the title, path and
 * options, and decide in chooseOption what a pick does.
 */
#include "social/QXOwnShowsViewController.h"

#include "common/QXChoose.h"
#include "common/QXMakeView.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "social/QXCommentsViewController.h"
#include "social/QXShowCell.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

QXOwnShowsViewController::QXOwnShowsViewController(std::string title, std::string path, std::vector<std::string> options)
    : title_(std::move(title)), path_(std::move(path)), options_(std::move(options))
{
}

double QXOwnShowsViewController::rowHeight(const platform::Json& show)
{
    return QXShowCell::rowHeight(show, QXMakeView::screenWidth() - 40);
}

std::string QXOwnShowsViewController::listUrl() const { return QXServer::url(path_); }

void QXOwnShowsViewController::tieRows(QXPagedList& list)
{
    list.setRowHeight(&QXOwnShowsViewController::rowHeight);
    // The row builder lives on in the list, so it holds the controller weakly; a strong pointer
    // would keep the controller alive as long as the list. Once the controller is gone, lock()
    // gives null and the cell simply gets a null delegate.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list.setIndexedRows(360, [weakSelf](platform::TableView& tableView, const platform::Json& show, const platform::IndexPath& indexPath) {
        auto cell = dequeueCell<QXShowCell>(tableView, "NQX2");
        cell->setDelegate(std::dynamic_pointer_cast<QXShowCellDelegate>(weakSelf.lock()));
        cell->setIndexPath(indexPath);
        cell->setData(show);
        return cell;
    });
}

void QXOwnShowsViewController::onClickIndexPathToTag(const platform::IndexPath& indexPath, int tag)
{
    const platform::Json* row = list()->rowAt(indexPath);
    if (!row)
        return;
    // Copied out of the list, so nothing below depends on the pointer into its rows.
    const platform::Json show = *row;
    // Must be set before either branch: chooseOption and getComments both work on this id, not on
    // an index path that may be out of date by then.
    xzShowId_ = platform::valueForKey(show, "id");
    if (tag == 1) {
        QXChoose::share()->addTitleAndToIndex(options_, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kShowChooser);
    } else if (tag == 2) {
        auto details = std::make_shared<QXCommentsViewController>();
        details->setDataDic(show);
        details->setDelegate(std::dynamic_pointer_cast<QXCommentsViewControllerDelegate>(shared_from_this()));
        if (auto navigation = navigationController())
            navigation->pushViewController(details, true);
    }
}

void QXOwnShowsViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    if (choose.tag() == kShowChooser)
        chooseOption(tag, xzShowId_);
}

void QXOwnShowsViewController::getComments(const platform::Json& show)
{
    // The changed show takes the place of the row with the remembered id. If that row is no longer
    // in the list there is no index, and nothing is reloaded.
    const auto row = list()->replaceRowWithId(xzShowId_, show);
    if (row)
        list()->tableView()->reloadRowsAtIndexPaths({{0, static_cast<int>(*row)}}, platform::TableViewRowAnimation::None);
}

std::string QXOwnShowsViewController::showQuery(const platform::Json& showId)
{
    return QXQuery()
        .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("showId", platform::format("%@", showId))
        .str();
}
