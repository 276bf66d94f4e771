#include "course/offline/QXOfflineCourseViewController.h"

#include "common/QXChoose.h"
#include "course/offline/QXAddOfflineViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The form opened with the user's type, which places what it scrolls to while typing.
std::shared_ptr<QXAddOfflineViewController> courseForm()
{
    auto form = std::make_shared<QXAddOfflineViewController>();
    form->setType(platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum"))));
    return form;
}

std::shared_ptr<platform::TableViewCell> courseRow(platform::TableView& tableView, const platform::Json& row)
{
    return filledCell<QXOfflineCell>(tableView, "NQX", row);
}

} // namespace

void QXOfflineCourseViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("线下课程设置");
    addNavRightButton("添加课程", kAddTag, 80);
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/myPublishedCourse"), QXPagedList::tokenQuery());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<QXOfflineCourseViewController>(weakSelf.lock()); };
    list_->setRows(110, courseRow, [self](const platform::Json& row) {
        if (auto screen = self())
            screen->openMenu(row);
    });
    list_->setDeletion("删除", "/wapi/show/delOfflineCourse", "courseId");
    list_->setEmptyAction([self] {
        if (auto screen = self())
            screen->addC();
    });
}

void QXOfflineCourseViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    list_->reload();
}

void QXOfflineCourseViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1:
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        break;
    case kAddTag: addC(); break;
    default: break;
    }
}

void QXOfflineCourseViewController::addC()
{
    if (navigationController())
        navigationController()->pushViewController(courseForm(), true);
}

// The row is kept whole, not by position: the list may reload while the menu is open.
void QXOfflineCourseViewController::openMenu(const platform::Json& row)
{
    xzRow_ = row;
    QXChoose::share()->addTitleAndToIndex({"查看", "编辑"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kMenuTag);
}

void QXOfflineCourseViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    auto navigation = navigationController();
    if (choose.tag() != kMenuTag || !navigation)
        return;
    if (tag == 1) {
        auto details = std::make_shared<QXOfflineDetailsViewController>();
        details->setCourseId(platform::stringValue(platform::valueForKey(xzRow_, "id")));
        navigation->pushViewController(details, true);
    } else if (tag == 2) {
        auto form = courseForm();
        form->setIsEn(true);
        form->setDataDic(xzRow_);
        navigation->pushViewController(form, true);
    }
}
