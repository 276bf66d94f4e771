#pragma once

#include "course/plan/QXPlanQuestions.h"
#include "course/plan/QXPlanScreen.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// "问答": five questions of three options each, each a bar that shows the chosen option, every
// one on its default at first; "总结篇 >" hands the answers on to the summary.
class QXAnswerViewController : public QXPlanScreen {
public:
    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    // An option button (tag 10 × question + option).
    void onBut(platform::Button& sender);

    const std::vector<QXPlanQuestion>& dataArr() const { return *questions_; }
    const std::vector<std::string>& dArr() const { return dArr_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void tieUI();
    void tieQuestion(int index, double W);
    void answer(int question, int option);

    const std::vector<QXPlanQuestion>* questions_ = nullptr;
    std::vector<std::string> dArr_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::shared_ptr<platform::ImageView>> bars_;
};
