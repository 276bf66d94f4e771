/*
 * Lays out the drawer's header and table, then serves that table as its data source and delegate.
 * The row index ties everything together: it picks the title and the icon, marks the chosen row
 * and is what the tab bar controller receives on a tap.
 */
#include "app/liftView.h"

#include "app/QXLiftCell.h"
#include "app/QXTabBarController.h"
#include "common/QXData.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

liftView::liftView(platform::Rect frame) : platform::View(frame) {}

// Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
// view.
void liftView::build()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    const double W = screen.width();
    setBackgroundColor(platform::Color::grayColor());
    // The order matters: row 0 pairs with "menu_img_0" and with index 0 in liftOnClick, so moving
    // a title means moving its icon and destination too.
    dataArr_ = {"我的账户", "我的课程", "展示区", "参与活动", "热门课程", "热门教练", "热门场馆",
                "热门活动", "热门赛事", "邀请朋友", "意见反馈", "私人订制", "Vellin者商城"};

    auto header = std::make_shared<platform::View>(platform::Rect(0, 0, W - 60, 64));
    header->setBackgroundColor(platform::Color::rgb255(29, 29, 29));
    // Ends flush with the header's bottom edge: 61.5 plus 2.5 is 64.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 61.5, W - 60, 2.5));
    line->setBackgroundColor(platform::Color::blackColor());
    header->addSubview(line);
    auto logo = std::make_shared<platform::ImageView>(platform::Rect((W - 60 - 73) / 2, 28.625, 73, 26.75));
    logo->setImage(platform::Image::named("vellinzhe_menu_logo"));
    header->addSubview(logo);
    addSubview(header);

    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, W, screen.height() - 64));
    tableView_->setBackgroundColor(platform::Color::rgb255(39, 39, 39));
    tableView_->setSeparatorColor(platform::Color::clear());
    auto self = std::static_pointer_cast<liftView>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    addSubview(tableView_);
    tableView_->reloadData();
}

int liftView::tableViewNumberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(dataArr_.size()); }

double liftView::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return 44; }

std::shared_ptr<platform::TableViewCell> liftView::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                  const platform::IndexPath& indexPath)
{
    // Reused cells still carry their former row's look, so title, icon and background are all set
    // each time, the clear background included.
    auto cell = std::dynamic_pointer_cast<QXLiftCell>(tableView.dequeueReusableCellWithIdentifier("NQX"));
    if (!cell) {
        cell = std::make_shared<QXLiftCell>(platform::TableViewCellStyle::Default, "NQX");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->nameLabel()->setText(dataArr_.at(indexPath.row));
    cell->imgV()->setImage(platform::Image::named(platform::format("menu_img_%ld", static_cast<long>(indexPath.row))));
    cell->bView()->setBackgroundColor(indexPath.row == chooseNum_ ? QXData::readStr("585858") : platform::Color::clear());
    return cell;
}

void liftView::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // Stored before the reload, which then highlights this row and clears the previous one.
    chooseNum_ = indexPath.row;
    tableView.reloadData();
    if (auto controller = QXTabBarController::share())
        controller->liftOnClick(indexPath.row);
}
