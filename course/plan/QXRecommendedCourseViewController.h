#pragma once

#include "common/QXPagedList.h"
#include "course/plan/QXPlanScreen.h"

#include <memory>
#include <string>

// "推荐课程", the last step of the personal plan: the courses the server recommends for the
// answers, video and offline mixed, paged, refreshed by a pull-down; a row opens the course's
// details, the title bar's button (tag 11) shares the app. The request carries no access token.
class QXRecommendedCourseViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;

    // The query of a page: "page=%d&pageSize=20&sex=%@&age=%d&height=%f&weight=%f&interestId=%@&qu_And_wer=%@",
    // each value escaped; the answers go as the JSON array of each answer plus one.
    std::string query(const QXPage::Request& request) const;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }

private:
    std::shared_ptr<QXPagedList> list_;
};
