#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The courses the user has joined, built with the video-course screens.
class QXMyTopicViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMyTopicViewController() : QXPlainScreen("我的课程") {}
};
