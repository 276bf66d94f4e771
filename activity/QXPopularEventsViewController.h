#pragma once

#include "app/QXLogViewController.h"
#include "common/QXFilterBar.h"
#include "common/QXPagedList.h"

#include <memory>

// "热门赛事": the competition events, narrowed by the filter bar, paged, refreshed by a
// pull-down. A row opens the event's details.
class QXPopularEventsViewController : public QXLogViewController {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXFilterBar>& filterBar() const { return bar_; }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::shared_ptr<QXFilterBar> bar_;
    std::shared_ptr<QXPagedList> list_;
};
