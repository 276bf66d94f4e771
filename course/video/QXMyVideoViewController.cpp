/*
 * Shows the user's lesson videos as a paged list of fixed 60-point rows, which starts loading as
 * soon as the view has loaded.
 */
#include "course/video/QXMyVideoViewController.h"

#include "course/video/QXClassCell.h"
#include "net/QXServer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<platform::TableViewCell> lessonRow(platform::TableView& tableView, const platform::Json& lesson)
{
    auto cell = dequeueCell<QXClassCell>(tableView, "NQX");
    cell->setDic(lesson);
    return cell;
}

} // namespace

void QXMyVideoViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("我的视频");
    const platform::Rect screen = platform::Screen::main().bounds();
    // The list starts 64 points down and is 64 shorter than the screen, so its bottom meets the
    // screen's edge: 568 gives a height of 504.
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/ClassList"), QXPagedList::tokenQuery());
    list_->setRows(60, lessonRow);
    list_->downData();
}

void QXMyVideoViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
