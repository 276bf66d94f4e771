#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The offline course details, built with the offline-course screens; callers hand over the course id.
class QXOfflineDetailsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXOfflineDetailsViewController() : QXPlainScreen("课程详情") {}

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }

private:
    std::string courseId_;
};
