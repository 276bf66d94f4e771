#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXBinDingCellDelegate.h"
#include "coach/QXFollowing.h"
#include "common/QXPagedList.h"

#include <memory>
#include <optional>

// "学员管理": the students of a coach or venue, paged, refreshed by a pull-down. A row opens the
// student's home page; its follow button follows the student.
class QXStudentsViewController : public QXLogViewController, public QXBinDingCellDelegate {
public:
    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    const QXFollowing* following() const { return following_ ? &*following_ : nullptr; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void gzBut(const platform::IndexPath& indexPath) override;
    void remCoach(const platform::IndexPath&) override {}

private:
    std::shared_ptr<QXPagedList> list_;
    std::optional<QXFollowing> following_;
};
