#pragma once

#include "app/QXLogViewController.h"
#include "common/QXFilterBar.h"
#include "common/QXPagedList.h"

#include <memory>

// "我的课程": the courses the user has joined, video and offline mixed, each a large card with a
// ring of the lessons watched; narrowed by the filter bar, paged, refreshed by a pull-down. A card
// opens the course's details.
class QXMyTopicViewController : public QXLogViewController {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXFilterBar>& filterBar() const { return bar_; }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::shared_ptr<QXFilterBar> bar_;
    std::shared_ptr<QXPagedList> list_;
};
