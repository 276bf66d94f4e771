#pragma once

#include "course/plan/QXPlanScreen.h"

#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

// "分析总结", the end of the questionnaire: the figure, a score from the answers, the body-mass
// class and the five answers in words; the app share (tag 11) and "查看推荐课程" (tag 2), which opens
// the recommended courses. Its back button leaves the whole questionnaire.
class QXTotalViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    // 50 plus five times the sum of the answers: 50 to 100.
    static int score(const std::vector<std::string>& answers);
    // "过轻" under 18.5, "标准" under 24, else "过重", of the weight over the squared height in metres.
    static std::string bodyMassClass(float height, float weight);

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void tieUI();
    void tieRow(int row, const std::string& title, const std::string& value);

    std::shared_ptr<platform::ScrollView> scrollView_;
};
