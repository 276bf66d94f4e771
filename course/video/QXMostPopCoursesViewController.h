#pragma once

#include "app/QXLogViewController.h"
#include "common/QXFilterBar.h"
#include "common/QXPagedList.h"

#include <memory>

// "热门课程": the server's hot courses, video and offline mixed, narrowed by the filter bar, paged,
// refreshed by a pull-down. A row opens the course's details. `leibie` presets the category
// filter: 1 online courses, 2 offline courses, 0 all.
class QXMostPopCoursesViewController : public QXLogViewController {
public:
    int leibie() const { return leibie_; }
    void setLeibie(int leibie) { leibie_ = leibie; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXFilterBar>& filterBar() const { return bar_; }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    int leibie_ = 0;
    std::shared_ptr<QXFilterBar> bar_;
    std::shared_ptr<QXPagedList> list_;
};
