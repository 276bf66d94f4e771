#pragma once

#include "course/plan/QXPlanScreen.h"

// A second "私人定制" screen with nothing but its back button; no screen opens it.
class QXDeadCustomViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
};
