/*
 * Shows a paged list of published items and routes what is done with them: the header button and
 * the empty list's square open a new form, a tapped row opens a menu, and a swipe deletes.
 * viewDidLoad creates list_ and gives it its callbacks; viewDidAppear and downData() use it
 * without a check, so the view has to be loaded first. Derived classes supply the cells and the
 * screens, and push() is the common way out to them.
 */
#include "common/QXPublishedListViewController.h"

#include "common/QXChoose.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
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
    // The callbacks copy this helper and lock the screen anew each time. The screen owns list_, so
    // a strong pointer stored in the list would form a cycle.
    auto self = [weakSelf] { return std::static_pointer_cast<QXPublishedListViewController>(weakSelf.lock()); };
    list_->setIndexedRows(
        110,
        [self](platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath) {
            auto screen = self();
            return screen ? screen->cellFor(tableView, row, indexPath) : nullptr;
        },
        [self](const platform::Json& row) {
            if (auto screen = self())
                screen->openMenu(row);
        });
    list_->setDelete("删除", [self](const platform::Json& row) {
        if (auto screen = self())
            screen->deleteItem(row);
    });
    list_->setEmptySquare(kEmptyTag, [self] {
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
    case 1: QXLogViewController::onClick(sender); break;
    case kAddTag: addC(); break;
    default: break;
    }
}

int QXPublishedListViewController::userType()
{
    // The string_view is consumed within the same expression, so a string returned by value lives
    // long enough.
    return platform::intValue(std::string_view(platform::UserDefaults::standardUserDefaults().stringForKey("typeNum")));
}

void QXPublishedListViewController::push(const std::shared_ptr<platform::ViewController>& next)
{
    // A null screen is accepted and ignored, which lets more() return nullptr for entries that
    // open nothing.
    if (next && navigationController())
        navigationController()->pushViewController(next, true);
}

// A null row asks for an empty form; openMenu's edit entry passes the address of the kept row
// instead.
void QXPublishedListViewController::addC() { push(form(nullptr)); }

void QXPublishedListViewController::openMenu(const platform::Json& row)
{
    // Stored before the menu opens, because the answer arrives with only a tag and takes the row
    // from here.
    xzRow_ = row;
    QXChoose::share()->addTitleAndToIndex(kind_.menu, std::dynamic_pointer_cast<QXChooseDelegate>(shared_from_this()), kMenuTag);
}

std::shared_ptr<platform::ViewController> QXPublishedListViewController::more(std::int64_t, const platform::Json&) const
{
    return nullptr;
}

void QXPublishedListViewController::onClickTagOnChoose(std::int64_t tag, QXChoose& choose)
{
    // The chooser is shared, so answers to other menus are turned away by tag.
    if (choose.tag() != kMenuTag)
        return;
    // Tags count from 1 in the order of kind_.menu, so a kind that replaces the menu must keep
    // details first and edit second. Every tag other than 1 and 2 reaches more(), so an override
    // should test the tag it gets.
    if (tag == 1)
        push(details(xzRow_));
    else if (tag == 2)
        push(form(&xzRow_));
    else
        push(more(tag, xzRow_));
}

// By id: the list may have been reloaded since the swipe. The reply is told also once the screen
// is left.
void QXPublishedListViewController::deleteItem(const platform::Json& row)
{
    const platform::Json id = platform::valueForKey(row, "id");
    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The id goes in twice: as text in the query for the server, and as the JSON value for the
    // list. The server's message is shown only if the screen object still exists when the reply
    // comes.
    list_->deleteRow(QXServer::url(kind_.deletePath), QXQuery().add("accessToken", token).add(kind_.idName, platform::stringValue(id)).str(),
                     id, [weakSelf](const QXReply& reply) {
                         if (auto self = std::static_pointer_cast<QXPublishedListViewController>(weakSelf.lock()))
                             self->toastOnWindow(reply.message);
                     });
}
