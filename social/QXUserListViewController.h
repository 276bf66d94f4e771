#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>
#include <string>

// What a user's full lists share: a title, and the rows of one user page by page, asked with the
// token, the page pair and the user's id last.
class QXUserListViewController : public QXLogViewController {
public:
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

protected:
    // The title and the full address of the list, once the opener has set everything.
    virtual std::string listTitle() const = 0;
    virtual std::string listUrl() const = 0;
    // The rows' look and what a tap on one opens.
    virtual void tieRows(QXPagedList& list) = 0;

private:
    std::string userId_;
    std::shared_ptr<QXPagedList> list_;
};
