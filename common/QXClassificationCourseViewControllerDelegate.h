#pragma once

#include "platform/foundation/Json.h"

// Hears the course type picked in a QXClassificationCourseViewController ("name" and "id").
class QXClassificationCourseViewControllerDelegate {
public:
    virtual ~QXClassificationCourseViewControllerDelegate() = default;
    virtual bool respondsToGetClassificationCourse() const { return true; }
    virtual void getClassificationCourse(const platform::Json& row) = 0;
};
