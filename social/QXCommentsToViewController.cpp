/*
 * Tells the base list screen what to load and how to draw it. The isCourse_ flag picks both the
 * path and the id sent with it, so the flag and the matching id have to be set before the list
 * asks for them.
 */
#include "social/QXCommentsToViewController.h"

#include "net/QXServer.h"
#include "social/QXCommCell.h"

std::string QXCommentsToViewController::listUrl() const
{
    return QXServer::url(isCourse_ ? "/wapi/show/courseCommentsList" : "/wapi/details/userComments");
}

QXPagedList::Query QXCommentsToViewController::listQuery() const
{
    return isCourse_ ? QXPagedList::tokenQuery("courseId", courseId_, QXPagedList::PairAt::BeforePage)
                     : QXPagedList::tokenQuery("userId", userId_, QXPagedList::PairAt::BeforePage);
}

void QXCommentsToViewController::tieRows(QXPagedList& list) { QXCommCell::setRowsOf(list); }
