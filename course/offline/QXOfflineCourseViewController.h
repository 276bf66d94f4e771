#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The offline courses a coach or venue has published, built with the offline-course screens.
class QXOfflineCourseViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXOfflineCourseViewController() : QXPlainScreen("线下课程") {}
};
