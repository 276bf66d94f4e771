#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The video courses a coach or venue has published, built with the video-course screens. type
// is the owner's user type: 1 coach, 2 venue.
class QXVideoCourseViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXVideoCourseViewController() : QXPlainScreen("视频课程") {}

    int type() const { return type_; }
    void setType(int type) { type_ = type; }

private:
    int type_ = 0;
};
