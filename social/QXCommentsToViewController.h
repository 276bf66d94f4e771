#pragma once

#include "common/QXListViewController.h"

#include <string>

// The reviews of one course (isCourse) or about one user, page by page, read only, under the
// title the opener gives.
class QXCommentsToViewController : public QXListViewController {
public:
    const std::string& courseId() const { return courseId_; }
    void setCourseId(std::string value) { courseId_ = std::move(value); }
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    bool isCourse() const { return isCourse_; }
    void setIsCourse(bool value) { isCourse_ = value; }
    const std::string& titStr() const { return titStr_; }
    void setTitStr(std::string value) { titStr_ = std::move(value); }

protected:
    std::string listTitle() const override { return titStr_; }
    std::string listUrl() const override;
    QXPagedList::Query listQuery() const override;
    void tieRows(QXPagedList& list) override;

private:
    std::string courseId_;
    std::string userId_;
    bool isCourse_ = false;
    std::string titStr_;
};
