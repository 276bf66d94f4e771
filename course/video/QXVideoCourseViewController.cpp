#include "course/video/QXVideoCourseViewController.h"

#include "common/QXChoose.h"
#include "course/video/QXAddVideoViewController.h"
#include "course/video/QXClassViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXCourseRow.h"
#include "course/video/QXMostPopCell.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::string courseOwnerToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

} // namespace

void QXVideoCourseViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("视频课程设置");
    tieNav();
    tieList();
}

void QXVideoCourseViewController::viewWillAppear(bool animated)
{
    QXLogViewController::viewWillAppear(animated);
    list_->reload();
}

void QXVideoCourseViewController::tieNav()
{
    const double W = platform::Screen::main().bounds().width();
    addNavRightButton("添加课程", kAddTag)->setFrame(platform::Rect(W - 80, 20, 80, 44));
}

void QXVideoCourseViewController::tieList()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/videoCourse/MyVideoList"), QXPagedList::tokenQuery());
    std::weak_ptr<QXVideoCourseViewController> weakSelf = std::dynamic_pointer_cast<QXVideoCourseViewController>(shared_from_this());
    list_->setIndexedRows(
        110,
        [weakSelf](platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath) {
            auto cell = dequeueCell<QXMostPopCell>(tableView, "NQX");
            cell->setDelegate(weakSelf);
            cell->setIndexPath(indexPath);
            cell->showDetView();
            cell->setDic(row);
            cell->setXs();
            return cell;
        },
        [weakSelf](const platform::Json& row) {
            if (auto self = weakSelf.lock())
                self->openMenu(row);
        });
    list_->setDelete("删除", [weakSelf](const platform::Json& row) {
        if (auto self = weakSelf.lock())
            self->deleteCourse(row);
    });
    list_->setEmptySquare(kEmptyButtonTag, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->addCourse();
    });
}

void QXVideoCourseViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        break;
    case kAddTag: addCourse(); break;
    default: break;
    }
}

void QXVideoCourseViewController::addCourse()
{
    auto form = std::make_shared<QXAddVideoViewController>();
    form->setType(type_);
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

void QXVideoCourseViewController::choosePath(const platform::IndexPath& indexPath)
{
    if (const platform::Json* row = list_->rowAt(indexPath))
        openMenu(*row);
}

void QXVideoCourseViewController::openMenu(const platform::Json& row)
{
    chosenRow_ = row;
    QXChoose::share()->addTitleAndToIndex({"查看", "编辑", "课时管理"},
                                          std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kMenuSheet);
}

void QXVideoCourseViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    auto navigation = navigationController();
    if (choose.tag() != kMenuSheet || !navigation)
        return;
    switch (tag) {
    case 1: {
        auto details = std::make_shared<QXCourseDetailsViewController>();
        details->setCourseId(QXCourseRow::courseId(chosenRow_));
        navigation->pushViewController(details, true);
        break;
    }
    case 2: {
        auto form = std::make_shared<QXAddVideoViewController>();
        form->setType(type_);
        form->setIsEn(true);
        form->setDataDic(chosenRow_);
        navigation->pushViewController(form, true);
        break;
    }
    case 3: {
        auto lessons = std::make_shared<QXClassViewController>();
        lessons->setCourseId(QXCourseRow::courseId(chosenRow_));
        navigation->pushViewController(lessons, true);
        break;
    }
    default: break;
    }
}

void QXVideoCourseViewController::deleteCourse(const platform::Json& row)
{
    const platform::Json id = platform::valueForKey(row, "id");
    std::weak_ptr<QXVideoCourseViewController> weakSelf = std::dynamic_pointer_cast<QXVideoCourseViewController>(shared_from_this());
    list_->deleteRow(QXServer::url("/wapi/show/delCourse"),
                     QXQuery().add("accessToken", courseOwnerToken()).add("courseId", platform::stringValue(id)).str(), id,
                     [weakSelf](const QXReply& reply) {
                         if (auto self = weakSelf.lock())
                             self->toastOnWindow(reply.message);
                     });
}
