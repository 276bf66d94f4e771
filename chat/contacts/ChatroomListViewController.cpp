#include "chat/contacts/ChatroomListViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ChatroomListViewController> ChatroomListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<ChatroomListViewController>();
    list->style_ = style;
    return list;
}

void ChatroomListViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void ChatroomListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.chatroomlist"));
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(
        std::static_pointer_cast<ChatroomListViewController>(shared_from_this())));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    std::weak_ptr<ChatroomListViewController> weak = std::static_pointer_cast<ChatroomListViewController>(shared_from_this());
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
}

void ChatroomListViewController::reloadDataSource()
{
    if (tableView_)
        tableView_->reloadData();
}

std::shared_ptr<platform::TableViewCell> ChatroomListViewController::tableViewCellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return std::make_shared<platform::TableViewCell>();
}
