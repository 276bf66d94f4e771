#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The popular-courses list, built with the video-course screens. `leibie` presets its category
// filter: 1 online courses, 2 offline courses, 0 all.
class QXMostPopCoursesViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMostPopCoursesViewController() : QXPlainScreen("热门课程") {}

    int leibie() const { return leibie_; }
    void setLeibie(int leibie) { leibie_ = leibie; }

private:
    int leibie_ = 0;
};
