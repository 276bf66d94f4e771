#include "payment/QXMeBillsViewController.h"

#include "common/ProgressHUDExtension.h"
#include "common/QXMoney.h"
#include "net/QXQuery.h"
#include "payment/QXBillsCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"

void QXMeBillsViewController::viewDidLoad()
{
    QXPagedListViewController::viewDidLoad();
    setTitle("账单流水");
}

std::string QXMeBillsViewController::pagePath() const { return "/wapi/pay/RunningRecord"; }

// This server spells the page size "pagesize".
std::string QXMeBillsViewController::pageQuery(const QXPage::Request& request) const
{
    return QXQuery()
        .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("page", request.page)
        .add("pagesize", QXPage::kPageSize)
        .str();
}

void QXMeBillsViewController::pageDidFail(const QXReply& reply) { ProgressHUDExtension::showErrorToView(reply.message, view().get()); }

// Only after more than one page: a single page ends where it visibly ends.
void QXMeBillsViewController::didReachLastPage()
{
    if (pageNum() >= 3)
        platform::Toast::show("您已经看完所有账单流水!", view().get());
}

std::shared_ptr<platform::TableViewCell> QXMeBillsViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                               const platform::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QXBillsCell>(tableView.dequeueReusableCellWithIdentifier("NQX1"));
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier<QXBillsCell>(platform::TableViewCellStyle::Default, "NQX1");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    const platform::Json& record = rowAt(indexPath);
    const platform::Json& amount = platform::valueForKey(record, "amount");
    const QXMoney balance = QXMoney::fromJson(platform::valueForKey(record, "balance"));
    const bool coupons = platform::stringValue(platform::valueForKey(record, "cashType")) == "Coin";
    cell->nameLabel()->setText(platform::stringValue(platform::valueForKey(record, "content")));
    cell->numLabel()->setText(platform::format(platform::boolValue(platform::valueForKey(record, "isAdd")) ? "+%@" : "-%@", amount));
    cell->timeLabel()->setText(year(platform::stringValue(platform::valueForKey(record, "createDate"))));
    cell->yeLabel()->setText(balance.format(coupons ? "Vellin券：%.2f元" : "余额：%.2f元"));
    return cell;
}

double QXMeBillsViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kRowHeight; }

std::string QXMeBillsViewController::year(const std::string& seconds)
{
    return platform::DateFormatter("yyyy-MM-dd HH:mm").format(platform::doubleValue(std::string_view(seconds)));
}
