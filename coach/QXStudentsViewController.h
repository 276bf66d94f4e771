#pragma once

#include "social/QXPeopleViewController.h"

// "学员管理": the students of a coach or venue, paged, refreshed by a pull-down. A row opens the
// student's home page; its follow button follows the student.
class QXStudentsViewController : public QXPeopleViewController {
public:
    QXStudentsViewController() : QXPeopleViewController("学员管理", "/wapi/me/myStudents", "userId") {}
};
