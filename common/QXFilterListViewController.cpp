#include "common/QXFilterListViewController.h"

#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/kits/Toast.h"

void QXFilterListViewController::viewDidLoad()
{
    QXNameListViewController::viewDidLoad();
    setTitle(listTitle());
    downData();
}

void QXFilterListViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1)
        dismissViewControllerAnimated(true);
}

void QXFilterListViewController::downData()
{
    fetchList(QXServer::url(path_), QXQuery().add("type", idStr_).str());
}

void QXFilterListViewController::didChooseRow(const platform::Json& row)
{
    // The opener reloads its list from the row, so it hears of it only once this list has gone.
    auto self = std::static_pointer_cast<QXFilterListViewController>(shared_from_this());
    dismissViewControllerAnimated(true, [self, row] { self->handBack(row); });
}

void QXFilterListViewController::listDidFail(const QXReply& reply)
{
    platform::Toast::show(reply.message, view().get());
}
