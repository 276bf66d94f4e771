#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The cover page of the personal-plan questionnaire, built with the plan screens.
class QXPrivateCustomViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPrivateCustomViewController() : QXPlainScreen("") {}
};
