#pragma once

#include "course/plan/QXPlanScreen.h"

// "性别": a tap on the woman (tag 10) or the man (tag 11) goes on to the age at once.
class QXChooseSexViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

private:
    void tieUI();
    void tieFigure(double y, int tag, const std::string& image, const std::string& word);
};
