/*
 * Shows booking rows in a paged list and turns taps on them into pushed pages or a phone call. The
 * list keeps the loaded rows; its cell closure binds each cell to a row and an index path and
 * names this controller as the delegate. A button tap comes back with only that index path, so
 * rowAt looks the booking up again, whereas a tap on the row itself delivers the booking directly
 * to openHomePage.
 */
#include "course/offline/QXPrivateViewController.h"

#include "chat/ChatViewController.h"
#include "course/offline/QXPrivateCell.h"
#include "net/QXServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "social/QXPersonalHomePageViewController.h"

namespace {

std::string bookingText(const platform::Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

} // namespace

void QXPrivateViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("私人预约");
    const platform::Rect screen = platform::Screen::main().bounds();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/private/AppointmentList"), QXPagedList::tokenQuery());
    // The closures are handed to list_, which this controller owns, so a strong pointer kept in
    // them would tie the two together in a cycle.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list_->setIndexedRows(
        85,
        [weakSelf](platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath) {
            auto cell = dequeueCell<QXPrivateCell>(tableView, "NQX");
            cell->setDelegate(std::dynamic_pointer_cast<QXPrivateCellDelegate>(weakSelf.lock()));
            // Cells are reused, so the index path has to be renewed on each binding; a stale one
            // would make the buttons act on another booking.
            cell->setIndexPath(indexPath);
            cell->setDic(row);
            return cell;
        },
        [weakSelf](const platform::Json& row) {
            if (auto self = std::static_pointer_cast<QXPrivateViewController>(weakSelf.lock()))
                self->openHomePage(row);
        });
    list_->downData();
}

void QXPrivateViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

const platform::Json& QXPrivateViewController::rowAt(const platform::IndexPath& indexPath) const
{
    // A negative row becomes the largest index, which lies outside the list; the callers test the
    // result for null before using it.
    return platform::valueAtIndex(list_->rows(), indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row));
}

void QXPrivateViewController::openHomePage(const platform::Json& row)
{
    auto page = std::make_shared<QXPersonalHomePageViewController>();
    page->setUserId(bookingText(row, "userId"));
    page->setType(platform::intValue(platform::valueForKey(row, "userType")));
    if (navigationController())
        navigationController()->pushViewController(page, true);
}

void QXPrivateViewController::clickMsg(const platform::IndexPath& indexPath)
{
    const platform::Json& row = rowAt(indexPath);
    if (row.is_null() || !navigationController())
        return;
    navigationController()->pushViewController(ChatViewController::withPartner(bookingText(row, "userId"), bookingText(row, "userName"),
                                                                               bookingText(row, "headUrl"),
                                                                               platform::intValue(platform::valueForKey(row, "userType"))),
                                               true);
}

void QXPrivateViewController::clickPhone(const platform::IndexPath& indexPath)
{
    const platform::Json& row = rowAt(indexPath);
    if (row.is_null())
        return;
    // The booker typed the number freely: only what a dialler takes goes into the address.
    if (const std::string url = telURL(bookingText(row, "phone")); !url.empty())
        platform::Application::shared().openURL(url);
}

std::string QXPrivateViewController::telURL(const std::string& phone)
{
    std::string number;
    bool plus = false;
    for (char c : phone) {
        if (c >= '0' && c <= '9')
            number += c;
        else if (c == '+' && number.empty())
            plus = true;
    }
    if (number.empty())
        return {};
    return "tel://" + std::string(plus ? "+" : "") + number;
}
