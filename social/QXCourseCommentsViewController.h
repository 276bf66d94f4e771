#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"
#include "social/QXCourseCommentsViewControllerDelegate.h"

#include <memory>
#include <string>

// The review form of a course, built with the shows and social pages; callers hand over the
// course and the delegate told once the review is in.
class QXCourseCommentsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXCourseCommentsViewController() : QXPlainScreen("评价课程") {}

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }
    std::shared_ptr<QXCourseCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXCourseCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::string courseId_;
    std::weak_ptr<QXCourseCommentsViewControllerDelegate> delegate_;
};
