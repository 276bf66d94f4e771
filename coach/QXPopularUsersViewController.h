#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXFollowing.h"
#include "coach/QXPopCoachCellDelegate.h"
#include "common/QXFilterBar.h"
#include "common/QXPagedList.h"

#include <memory>
#include <optional>

// What the popular coaches and the popular venues are: the server's users of one kind under the
// filter bar, paged, refreshed by a pull-down or a pick. A row opens the user's home page; its
// follow button follows the user, after the login when nobody is logged in.
class QXPopularUsersViewController : public QXLogViewController, public QXPopCoachCellDelegate {
public:
    const std::shared_ptr<QXFilterBar>& filterBar() const { return bar_; }
    const std::shared_ptr<QXPagedList>& list() const { return list_; }
    const QXFollowing* following() const { return following_ ? &*following_ : nullptr; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void gz(const platform::IndexPath& indexPath) override;
    void login();

protected:
    explicit QXPopularUsersViewController(QXFilterBar::Kind kind) : kind_(std::move(kind)) {}

private:
    QXFilterBar::Kind kind_;
    std::shared_ptr<QXFilterBar> bar_;
    std::shared_ptr<QXPagedList> list_;
    std::optional<QXFollowing> following_;
};
