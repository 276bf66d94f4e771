/*
 * Gives the base list screen its title, path and button titles, and turns a picked option into one
 * server request for that show. Options count from 1 in the order of the titles: 1 goes through
 * the list, which can then drop the row, 2 sends a report and leaves the list alone, and other
 * values send nothing.
 */
#include "social/QXCollectionViewController.h"

#include "net/HttpRequestClass.h"
#include "net/QXReply.h"
#include "net/QXServer.h"

#include "platform/kits/Toast.h"

QXCollectionViewController::QXCollectionViewController()
    : QXOwnShowsViewController("我的收藏", "/wapi/me/myCollection", {"取消收藏", "举报"})
{
}

void QXCollectionViewController::chooseOption(std::int64_t option, const platform::Json& showId)
{
    auto toast = [](const QXReply& reply) { platform::Toast::show(reply.message); };
    if (option == 1) {
        list()->deleteRow(QXServer::url("/wapi/show/delCollection"), showQuery(showId), showId, toast);
    } else if (option == 2) {
        HttpRequestClass::initWithURlStringAndParam(QXServer::url("/wapi/show/ToReport"), showQuery(showId))
            ->setBlock([toast](const std::string& data, float) { toast(QXReply::decode(data)); });
    }
}
