#include "activity/QXOutdoorViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXActivityRow.h"
#include "activity/QXAddOutdoorViewController.h"
#include "common/QXChoose.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The form opened with the user's type, which places what it scrolls to while typing.
std::shared_ptr<QXAddOutdoorViewController> activityForm()
{
    auto form = std::make_shared<QXAddOutdoorViewController>();
    form->setType(platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum"))));
    return form;
}

} // namespace

void QXOutdoorViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("户外活动设置");
    addNavRightButton("添加活动", kAddTag, 80);
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/myActivity"), QXPagedList::tokenQuery());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<QXOutdoorViewController>(weakSelf.lock()); };
    list_->setRows(QXActivityRow::kHeight, QXActivityRow::cell, [self](const platform::Json& row) {
        if (auto screen = self())
            screen->openMenu(row);
    });
    list_->setDeletion("删除", "/wapi/show/delActivity", "activityId");
    list_->setEmptyAction([self] {
        if (auto screen = self())
            screen->addC();
    });
}

void QXOutdoorViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    list_->reload();
}

void QXOutdoorViewController::onClick(platform::Button& sender)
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

void QXOutdoorViewController::addC()
{
    if (navigationController())
        navigationController()->pushViewController(activityForm(), true);
}

// The row is kept whole, not by position: the list may reload while the menu is open.
void QXOutdoorViewController::openMenu(const platform::Json& row)
{
    xzRow_ = row;
    QXChoose::share()->addTitleAndToIndex({"查看", "编辑"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kMenuTag);
}

void QXOutdoorViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    auto navigation = navigationController();
    if (choose.tag() != kMenuTag || !navigation)
        return;
    if (tag == 1) {
        auto details = std::make_shared<QXActivityDetailsViewController>();
        details->setActivityId(QXActivityRow::activityId(xzRow_));
        navigation->pushViewController(details, true);
    } else if (tag == 2) {
        auto form = activityForm();
        form->setIsEn(true);
        form->setDataDic(xzRow_);
        navigation->pushViewController(form, true);
    }
}
