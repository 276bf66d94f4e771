/*
 * Holds the code of three screens that fill the list of QXSampleRowsViewController with sample
 * rows: bound coaches, bound venues and the coach search. The coach screen adds a header button
 * that pushes the search screen, which puts a keyword field above its list. Each screen dequeues
 * its own cell class and adjusts the layout, but gives the cells no data.
 */
#include "coach/QXBinDingCell.h"
#include "coach/QXBinDingCoachViewController.h"
#include "coach/QXBinDingEnterprisesViewController.h"
#include "coach/QXBinEntCell.h"
#include "coach/QXPopCoachCell.h"
#include "coach/QXSechCoachViewController.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXPagedList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

using platform::Rect;

void QXBinDingCoachViewController::viewDidLoad()
{
    QXSampleRowsViewController::viewDidLoad();
    const double W = platform::Screen::main().bounds().width();
    // A 44-point square flush with the right edge: x 331 to 375 on a 375-point screen.
    auto search = std::make_shared<platform::Button>(Rect(W - 44, 20, 44, 44));
    search->setBackgroundImage(platform::Image::named("14_tie_170x170_off"));
    search->setTag(kSearchTag);
    // The handler receives a plain Control; the cast holds because this target is added to a
    // Button.
    search->addTarget(this, [this](platform::Control& sender) { onClick(static_cast<platform::Button&>(sender)); },
                      platform::TouchUpInside);
    navView()->addSubview(search);
}

void QXBinDingCoachViewController::onClick(platform::Button& sender)
{
    // Without a navigation controller a search tap also goes to the base class, like a tap on any
    // other button.
    if (sender.tag() == kSearchTag && navigationController())
        navigationController()->pushViewController(std::make_shared<QXSechCoachViewController>(), true);
    else
        QXSampleRowsViewController::onClick(sender);
}

std::shared_ptr<platform::TableViewCell> QXBinDingCoachViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath&)
{
    // The sample row as it is: no delegate, so its buttons reach no one.
    auto cell = dequeueCell<QXBinDingCell>(tableView, "NQX2");
    cell->setXs();
    return cell;
}

std::shared_ptr<platform::TableViewCell> QXBinDingEnterprisesViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    auto cell = dequeueCell<QXBinEntCell>(tableView, "NQX2");
    // shared_from_this gives a pointer to a base type, so the delegate interface has to be reached
    // by a dynamic cast. The cell keeps only a weak pointer, so it does not keep the screen alive.
    cell->setDelegate(std::dynamic_pointer_cast<QXBinEntCellDelegate>(shared_from_this()));
    // Set on every dequeue, because a reused cell still carries the index path of the row it
    // showed before.
    cell->setIndexPath(indexPath);
    cell->setXs();
    return cell;
}

void QXSechCoachViewController::viewDidLoad()
{
    QXSampleRowsViewController::viewDidLoad();
    const double W = platform::Screen::main().bounds().width();
    auto bar = std::make_shared<platform::View>(Rect(0, 64, W, 44));
    bar->setBackgroundColor(QXData::readStr("198985"));
    view()->addSubview(bar);
    auto box = std::make_shared<platform::View>(Rect(10, 7, W - 20, 30));
    box->setBackgroundColor(platform::Color::whiteColor());
    box->layer().cornerRadius = 5;
    bar->addSubview(box);
    box->addSubview(QXMakeView::image(Rect(0, 0, 30, 30), "search_bar_icon_on"));
    // Fills the box between the icon and the clear button. On a 375-point screen the box is 355
    // wide, the icon takes x 0 to 30, the field 30 to 325 and the button 325 to 355.
    keyField_ = std::make_shared<platform::TextField>(Rect(30, 0, W - 80, 30));
    keyField_->setFont(platform::Font::systemFont(15));
    keyField_->setTextColor(QXData::readStr("555555"));
    keyField_->setPlaceholder("请输入搜索关键词");
    box->addSubview(keyField_);
    auto clear = std::make_shared<platform::Button>(Rect(W - 50, 0, 30, 30));
    clear->setBackgroundImage(platform::Image::named("search_cancel_icon_on"));
    clear->addTarget(this, [this](platform::Control&) { delBut(); }, platform::TouchUpInside);
    box->addSubview(clear);
    addTapGestureRecognizer();
    // Focus is requested last, once the field is part of the view tree.
    keyField_->becomeFirstResponder();
}

// Empties the field and nothing else: the focus is left as it is and the list is not reloaded.
void QXSechCoachViewController::delBut() { keyField_->setText(""); }

std::shared_ptr<platform::TableViewCell> QXSechCoachViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                  const platform::IndexPath&)
{
    auto cell = dequeueCell<QXPopCoachCell>(tableView, "NQX1");
    cell->setXs();
    cell->setBd();
    return cell;
}
