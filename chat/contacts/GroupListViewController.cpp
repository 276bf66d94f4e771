#include "chat/contacts/GroupListViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<GroupListViewController> GroupListViewController::initWithStyle(platform::TableViewStyle style)
{
    auto list = std::make_shared<GroupListViewController>();
    list->style_ = style;
    return list;
}

void GroupListViewController::loadView()
{
    tableView_ = std::make_shared<platform::TableView>(platform::Screen::main().bounds(), style_);
    setView(tableView_);
}

void GroupListViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setTitle(platform::Bundle::localizedStringForKey("title.group"));
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(
        std::static_pointer_cast<GroupListViewController>(shared_from_this())));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    std::weak_ptr<GroupListViewController> weak = std::static_pointer_cast<GroupListViewController>(shared_from_this());
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
}

void GroupListViewController::reloadDataSource()
{
    if (tableView_)
        tableView_->reloadData();
}

std::shared_ptr<platform::TableViewCell> GroupListViewController::tableViewCellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return std::make_shared<platform::TableViewCell>();
}
