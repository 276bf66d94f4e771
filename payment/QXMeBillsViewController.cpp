/*
 * Shows the account's running record as a paged list. viewDidLoad creates the list with a query
 * builder and a row builder, attaches the callbacks and then starts the first load; from there the
 * list calls back into this code for requests, rows, failures and the end of the record. The
 * screen owns the list, and the callbacks hold the screen weakly.
 */
#include "payment/QXMeBillsViewController.h"

#include "common/ProgressHUDExtension.h"
#include "common/QXMoney.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "payment/QXBillsCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// This server spells the page size "pagesize".
std::string billsQuery(const QXPage::Request& request)
{
    // The token is read anew whenever a query is built, so a changed login applies from the next
    // page on.
    return QXQuery()
        .add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken"))
        .add("page", request.page)
        .add("pagesize", QXPage::kPageSize)
        .str();
}

// Sets all four labels on each call, because a reused cell still holds the texts of its former
// row.
std::shared_ptr<platform::TableViewCell> billRow(platform::TableView& tableView, const platform::Json& record)
{
    auto cell = dequeueCell<QXBillsCell>(tableView, "NQX1");
    const platform::Json& amount = platform::valueForKey(record, "amount");
    const QXMoney balance = QXMoney::fromJson(platform::valueForKey(record, "balance"));
    // "Coin" picks the coupon wording for the balance; any other type is shown as money.
    const bool coupons = platform::stringValue(platform::valueForKey(record, "cashType")) == "Coin";
    cell->nameLabel()->setText(platform::stringValue(platform::valueForKey(record, "content")));
    // The sign comes from "isAdd" and the number is printed as the server gave it: an amount of 5
    // with "isAdd" true reads "+5".
    cell->numLabel()->setText(platform::format(platform::boolValue(platform::valueForKey(record, "isAdd")) ? "+%@" : "-%@", amount));
    cell->timeLabel()->setText(QXMeBillsViewController::year(platform::stringValue(platform::valueForKey(record, "createDate"))));
    cell->yeLabel()->setText(balance.format(coupons ? "Vellin券：%.2f元" : "余额：%.2f元"));
    return cell;
}

} // namespace

void QXMeBillsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("账单流水");
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/pay/RunningRecord"), billsQuery);
    list_->refreshView()->setTextColor(platform::PullToRefreshHeader::defaultTextColor());
    list_->setRows(kRowHeight, billRow);
    // The list is a member and keeps these callbacks, so a strong pointer to the screen in them
    // would form a cycle and neither would be freed.
    std::weak_ptr<QXMeBillsViewController> weakSelf = std::static_pointer_cast<QXMeBillsViewController>(shared_from_this());
    list_->onPageFailed = [weakSelf](const QXReply& reply) {
        if (auto self = weakSelf.lock())
            self->pageDidFail(reply);
    };
    list_->onLastPage = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->didReachLastPage();
    };
    // Comes last, so that the row builder and both callbacks are in place before a reply can
    // arrive.
    list_->downData();
}

void QXMeBillsViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXMeBillsViewController::pageDidFail(const QXReply& reply) { ProgressHUDExtension::showErrorToView(reply.message, view().get()); }

// Only after more than one page: a single page ends where it visibly ends.
void QXMeBillsViewController::didReachLastPage()
{
    if (list_->page().page() >= 3)
        platform::Toast::show("您已经看完所有账单流水!", view().get());
}

std::string QXMeBillsViewController::year(const std::string& seconds)
{
    // Gives the full date and time down to the minute, despite the method's name: "90" reads
    // 1970-01-01 00:01 in UTC.
    return platform::DateFormatter("yyyy-MM-dd HH:mm").format(platform::doubleValue(std::string_view(seconds)));
}
