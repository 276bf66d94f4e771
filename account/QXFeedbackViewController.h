#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The feedback form. Its form and submission are built with the settings screens.
class QXFeedbackViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXFeedbackViewController() : QXPlainScreen("意见反馈") {}
};
