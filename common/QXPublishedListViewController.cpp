#include "common/QXPublishedListViewController.h"

#include "common/QXChoose.h"
#include "net/QXServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXPublishedListViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(kind_.title);
    addNavRightButton(kind_.addTitle, kAddTag, 80);
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url(kind_.listPath), QXPagedList::tokenQuery());
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<QXPublishedListViewController>(weakSelf.lock()); };
    list_->setRows(110, kind_.cell, [self](const platform::Json& row) {
        if (auto screen = self())
            screen->openMenu(row);
    });
    list_->setDeletion("删除", kind_.deletePath, kind_.idName);
    list_->setEmptyAction([self] {
        if (auto screen = self())
            screen->addC();
    });
}

void QXPublishedListViewController::viewDidAppear(bool animated)
{
    QXLogViewController::viewDidAppear(animated);
    list_->reload();
}

void QXPublishedListViewController::onClick(platform::Button& sender)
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

int QXPublishedListViewController::userType()
{
    return platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum")));
}

void QXPublishedListViewController::push(const std::shared_ptr<platform::ViewController>& next)
{
    if (navigationController())
        navigationController()->pushViewController(next, true);
}

void QXPublishedListViewController::addC() { push(form(nullptr)); }

// The row is kept whole, not by position: the list may reload while the menu is open.
void QXPublishedListViewController::openMenu(const platform::Json& row)
{
    xzRow_ = row;
    QXChoose::share()->addTitleAndToIndex({"查看", "编辑"}, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()),
                                          kMenuTag);
}

void QXPublishedListViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    if (choose.tag() != kMenuTag)
        return;
    if (tag == 1)
        push(details(xzRow_));
    else if (tag == 2)
        push(form(&xzRow_));
}
