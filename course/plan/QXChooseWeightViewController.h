#pragma once

#include "course/plan/QXPlanScreen.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

// "体重": a sideways ruler from 0 to 500 kg, 8 points a kilogram, on 60.0 at first; the value at
// the screen's centre line shows above it and goes on with "下一步 >" to the interests.
class QXChooseWeightViewController : public QXPlanScreen, public platform::ScrollViewDelegate {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    const std::shared_ptr<platform::Label>& weightLab() const { return weightLab_; }
    const std::shared_ptr<platform::ScrollView>& ruler() const { return ruler_; }

private:
    void tieUI();
    void tieRuler(double W, double H);

    std::shared_ptr<platform::Label> weightLab_;
    std::shared_ptr<platform::ScrollView> ruler_;
};
