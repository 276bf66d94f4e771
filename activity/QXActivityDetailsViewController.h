#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The activity details, built with the activity screens; callers hand over the activity id.
class QXActivityDetailsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXActivityDetailsViewController() : QXPlainScreen("活动详情") {}

    const std::string& activityId() const { return activityId_; }
    void setActivityId(std::string value) { activityId_ = std::move(value); }

private:
    std::string activityId_;
};
