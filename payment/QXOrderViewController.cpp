#include "payment/QXOrderViewController.h"

#include "net/QXQuery.h"
#include "payment/QXOrderCell.h"
#include "platform/foundation/UserDefaults.h"

void QXOrderViewController::viewDidLoad()
{
    QXPagedListViewController::viewDidLoad();
    setTitle(titStr_);
}

std::string QXOrderViewController::pagePath() const { return "/wapi/me/myOrder"; }

std::string QXOrderViewController::pageQuery(const QXPage::Request& request) const
{
    return QXQuery().add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")).str() + "&" +
           QXPage::pageQuery(request);
}

std::shared_ptr<platform::TableViewCell> QXOrderViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                             const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QXOrderCell>(tableView.dequeueReusableCellWithIdentifier("NQX2"));
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier<QXOrderCell>(platform::TableViewCellStyle::Default, "NQX2");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->setDic(rowAt(indexPath));
    return cell;
}

double QXOrderViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kRowHeight; }
