#pragma once

#include "course/plan/QXPlanScreen.h"

// "私人定制", the cover of the personal plan: its picture and the start button (tag 2), which
// opens the first question.
class QXPrivateCustomViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
};
