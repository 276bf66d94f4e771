/*
 * Declares a screen that is both data source and delegate of its own picker, which asks it for
 * rows and reports the selection back to it. Ages are kept as text, ready to serve as titles.
 */
#pragma once

#include "course/plan/QXPlanScreen.h"

#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <memory>
#include <string>
#include <vector>

// "年龄": a one-wheel picker of the ages 5 to 140, on 25 at first; the chosen age shows above it
// and goes on with "下一步 >".
class QXChooseAgeViewController : public QXPlanScreen,
                                  public platform::PickerViewDataSource,
                                  public platform::PickerViewDelegate {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::vector<std::string>& dataArr() const { return dataArr_; }
    const std::shared_ptr<platform::Label>& ageLab() const { return ageLab_; }
    const std::shared_ptr<platform::PickerView>& pickerView() const { return pickerView_; }

    int numberOfComponentsInPickerView(platform::PickerView& pickerView) override;
    int pickerViewNumberOfRowsInComponent(platform::PickerView& pickerView, int component) override;
    std::string pickerViewTitleForRowForComponent(platform::PickerView& pickerView, int row, int component) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView& pickerView, int row, int component) override;

private:
    void tieUI();
    void tiePicker(double W, double H);

    // Empty until the view loads; its order is the order of the picker's rows.
    std::vector<std::string> dataArr_;
    // Holds the current choice as a bare number, which onClick() parses, so a unit or caption does
    // not belong in its text.
    std::shared_ptr<platform::Label> ageLab_;
    std::shared_ptr<platform::PickerView> pickerView_;
};
