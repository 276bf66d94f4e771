#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <string>

// The review list, built with the shows and social pages; callers hand over the course, whether
// it lists a course's reviews (or else whose reviews), and the title.
class QXCommentsToViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXCommentsToViewController() : QXPlainScreen("") {}

    void viewDidLoad() override
    {
        QXPlainScreen::viewDidLoad();
        setTitle(titStr_);
    }

    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }
    bool isCourse() const { return isCourse_; }
    void setIsCourse(bool value) { isCourse_ = value; }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string value) { titStr_ = std::move(value); }
    // Whose reviews, when it lists a user's.
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }

private:
    std::string courseId_;
    bool isCourse_ = false;
    std::string titStr_;
    std::string userId_;
};
