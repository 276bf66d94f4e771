#pragma once

#include "course/plan/QXPlanScreen.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

// "身高": a vertical ruler from 250 cm at the top down to 0, 8 points a centimetre, on 180.0 at
// first; the value under the fixed red pointer shows above it and goes on with "下一步 >".
class QXChooseHeightViewController : public QXPlanScreen, public platform::ScrollViewDelegate {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    const std::shared_ptr<platform::Label>& heightLab() const { return heightLab_; }
    const std::shared_ptr<platform::ScrollView>& ruler() const { return ruler_; }

private:
    void tieUI();
    void tieRuler(double W, double H);

    std::shared_ptr<platform::Label> heightLab_;
    std::shared_ptr<platform::ScrollView> ruler_;
};
