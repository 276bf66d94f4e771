/*
 * Builds one plain table from the values handed to the constructor and answers the table's
 * questions about row count, row height and section header. The cells are left to the subclass,
 * which supplies tableViewCellForRowAtIndexPath. Both header methods go by boundBand_, so a band's
 * height and its view come and go together.
 */
#include "coach/QXSampleRowsViewController.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

void QXSampleRowsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(title_);
    const platform::Rect screen = platform::Screen::main().bounds();
    // The table gets the height left below tableTop_: a top of 108 on a 568-point screen leaves
    // 460, so the last row can still scroll fully into view.
    tableView_ = std::make_shared<platform::TableView>(
        platform::Rect(0, tableTop_, screen.width(), screen.height() - tableTop_), platform::TableViewStyle::Plain);
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // shared_from_this() needs a controller already held by a shared_ptr, so this can't move into
    // the constructor.
    tableView_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tableView_);
}

int QXSampleRowsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(rowCount_);
}

double QXSampleRowsViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return 110;
}

double QXSampleRowsViewController::tableViewHeightForHeaderInSection(platform::TableView&, int)
{
    // 30 must match the height of the band built below.
    return boundBand_ ? 30 : 0;
}

std::shared_ptr<platform::View> QXSampleRowsViewController::tableViewViewForHeaderInSection(platform::TableView&, int)
{
    if (!boundBand_)
        return nullptr;
    const double W = platform::Screen::main().bounds().width();
    auto band = std::make_shared<platform::View>(platform::Rect(0, 0, W, 30));
    band->setBackgroundColor(QXData::readStr("888888"));
    auto label = QXMakeView::label(platform::Rect(10, 0, W - 20, 30), 12, platform::Color::whiteColor());
    label->setText("已绑定");
    band->addSubview(label);
    return band;
}
