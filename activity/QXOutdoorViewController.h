#pragma once

#include "common/QXPublishedListViewController.h"

// "户外活动设置": the activities the venue has published, with "添加活动" opening the activity form.
class QXOutdoorViewController : public QXPublishedListViewController {
public:
    QXOutdoorViewController();

protected:
    std::shared_ptr<platform::TableViewCell> cellFor(platform::TableView& tableView, const platform::Json& row,
                                                     const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::ViewController> form(const platform::Json* row) const override;
    std::shared_ptr<platform::ViewController> details(const platform::Json& row) const override;
};
