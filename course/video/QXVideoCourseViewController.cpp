/*
 * Fills in the published-list base class for video courses: the constructor supplies titles,
 * server paths and menu entries, and the overrides supply the cell and the screens a row can lead
 * to. The cell's menu button comes back through choosePath, which finds the row again by its index
 * path.
 */
#include "course/video/QXVideoCourseViewController.h"

#include "course/video/QXAddVideoViewController.h"
#include "course/video/QXClassViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXCourseRow.h"
#include "course/video/QXMostPopCell.h"

QXVideoCourseViewController::QXVideoCourseViewController()
    : QXPublishedListViewController({"视频课程设置", "添加课程", "/wapi/videoCourse/MyVideoList", "/wapi/show/delCourse", "courseId",
                                     {"查看", "编辑", "课时管理"}})
{
}

std::shared_ptr<platform::TableViewCell> QXVideoCourseViewController::cellFor(platform::TableView& tableView,
                                                                               const platform::Json& row,
                                                                               const platform::IndexPath& indexPath)
{
    auto cell = dequeueCell<QXMostPopCell>(tableView, "NQX");
    // Cells are reused for other rows, so the delegate and index path are set again on each draw;
    // an old index path would open the menu of the wrong course.
    cell->setDelegate(std::dynamic_pointer_cast<QXMostPopCellDelegate>(shared_from_this()));
    cell->setIndexPath(indexPath);
    cell->showDetView();
    cell->setDic(row);
    cell->setXs();
    return cell;
}

void QXVideoCourseViewController::choosePath(const platform::IndexPath& indexPath)
{
    // The lookup gives null when the list has no such row, and then no menu opens.
    if (const platform::Json* row = list()->rowAt(indexPath))
        openMenu(*row);
}

std::shared_ptr<platform::ViewController> QXVideoCourseViewController::form(const platform::Json* row) const
{
    // type_ is read when the form is made, so setType has to come earlier; until then it is 0.
    return formFor<QXAddVideoViewController>(row, type_);
}

std::shared_ptr<platform::ViewController> QXVideoCourseViewController::details(const platform::Json& row) const
{
    auto details = std::make_shared<QXCourseDetailsViewController>();
    details->setCourseId(QXCourseRow::courseId(row));
    return details;
}

std::shared_ptr<platform::ViewController> QXVideoCourseViewController::more(std::int64_t tag, const platform::Json& row) const
{
    // Tag 3 matches 课时管理, the third title given to the constructor; other tags get no screen from
    // here.
    if (tag != 3)
        return nullptr;
    auto lessons = std::make_shared<QXClassViewController>();
    lessons->setCourseId(QXCourseRow::courseId(row));
    return lessons;
}
