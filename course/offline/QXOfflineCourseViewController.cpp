#include "course/offline/QXOfflineCourseViewController.h"

#include "common/QXChoose.h"
#include "common/QXData.h"
#include "course/offline/QXAddOfflineViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::string ownerToken() { return platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"); }

// The form opened with the user's type, which places what it scrolls to while typing.
std::shared_ptr<QXAddOfflineViewController> courseForm()
{
    auto form = std::make_shared<QXAddOfflineViewController>();
    form->setType(platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum"))));
    return form;
}

std::shared_ptr<platform::TableViewCell> courseRow(platform::TableView& tableView, const platform::Json& row)
{
    auto cell = dequeueCell<QXOfflineCell>(tableView, "NQX");
    cell->setDic(row);
    cell->setXs();
    return cell;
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
    list_->setDeletion("删除", [self](const platform::Json& row) {
        if (auto screen = self())
            screen->deleteCourse(row);
    });
    list_->setRowCountObserver([self](size_t count) {
        if (auto screen = self())
            screen->showEmpty(count == 0);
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

// An empty list hides the table and offers the red square that adds a course instead.
void QXOfflineCourseViewController::showEmpty(bool empty)
{
    list_->tableView()->setHidden(empty);
    auto square = view()->viewWithTag(kEmptyTag);
    if (!empty) {
        if (square)
            square->removeFromSuperview();
        return;
    }
    if (square)
        return;
    const platform::Rect screen = platform::Screen::main().bounds();
    auto button = std::make_shared<platform::Button>(
        platform::Rect((screen.width() - 100) / 2, (screen.height() - 164) / 2 + 64, 100, 100));
    button->setTag(kEmptyTag);
    button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(1, 0, 0)));
    button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0.5, 0, 0)), platform::ControlStateHighlighted);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = std::static_pointer_cast<QXOfflineCourseViewController>(weakSelf.lock()))
            self->addC();
    }, platform::TouchUpInside);
    view()->addSubview(button);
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

void QXOfflineCourseViewController::deleteCourse(const platform::Json& row)
{
    const std::string courseId = platform::stringValue(platform::valueForKey(row, "id"));
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/show/delOfflineCourse"),
                                                QXQuery().add("accessToken", ownerToken()).add("courseId", courseId).str())
        ->setBlock([weakSelf, courseId](const std::string& data, float) {
            auto self = std::static_pointer_cast<QXOfflineCourseViewController>(weakSelf.lock());
            if (!self)
                return;
            const QXReply reply = QXReply::decode(data);
            platform::Toast::show(reply.message, self->view().get());
            // By id: the list may have been reloaded since the swipe.
            if (reply.ok())
                self->list_->removeRowWithId(courseId);
        });
}
