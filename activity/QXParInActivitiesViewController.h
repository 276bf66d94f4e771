#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>

// "参与活动": the activities the user has joined, paged, each in a tall card; a row opens the
// activity's details. The drawer asks for the login before it opens this list. The request carries
// the popular lists' three filters, always empty.
class QXParInActivitiesViewController : public QXLogViewController {
public:
    static constexpr double kRowHeight = 380;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::shared_ptr<QXPagedList> list_;
};
