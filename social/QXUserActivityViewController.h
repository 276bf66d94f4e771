#pragma once

#include "social/QXUserListViewController.h"

// "Ta的线下活动": all activities of one user; a row opens the activity.
class QXUserActivityViewController : public QXUserListViewController {
protected:
    std::string listTitle() const override { return "Ta的线下活动"; }
    std::string listUrl() const override;
    void tieRows(QXPagedList& list) override;
};
