#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>
#include <string>

// A pushed screen of one server list below its header: the screen gives the title, the list's
// address and query and the look of its rows; the first page is asked for as the view loads.
class QXListViewController : public QXLogViewController {
public:
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

    void viewDidLoad() override;

protected:
    // Read once the opener has set everything.
    virtual std::string listTitle() const = 0;
    virtual std::string listUrl() const = 0;
    // The access token and the page pair, unless the list asks for more.
    virtual QXPagedList::Query listQuery() const { return QXPagedList::tokenQuery(); }
    // The rows' look and what a tap on one does; list() is there by then.
    virtual void tieRows(QXPagedList& list) = 0;

private:
    std::shared_ptr<QXPagedList> list_;
};
