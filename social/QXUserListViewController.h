#pragma once

#include "common/QXListViewController.h"

#include <string>

// What a user's full lists share: the rows of one user page by page, asked with the token, the
// page pair and the user's id last.
class QXUserListViewController : public QXListViewController {
public:
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

protected:
    QXPagedList::Query listQuery() const override { return QXPagedList::tokenQuery("userId", userId_, QXPagedList::PairAt::Last); }

private:
    std::string userId_;
};
