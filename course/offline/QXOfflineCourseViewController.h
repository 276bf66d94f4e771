#pragma once

#include "common/QXPublishedListViewController.h"

// "线下课程设置": the offline courses the coach or venue has published, with "添加课程" opening the
// course form.
class QXOfflineCourseViewController : public QXPublishedListViewController {
public:
    QXOfflineCourseViewController();

protected:
    std::shared_ptr<platform::TableViewCell> cellFor(platform::TableView& tableView, const platform::Json& row,
                                                     const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::ViewController> form(const platform::Json* row) const override;
    std::shared_ptr<platform::ViewController> details(const platform::Json& row) const override;
};
