#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// A step of the personal plan. The answers so far travel forward as properties that each step
// sets on the next one before pushing it; no step writes back to an earlier one, so going back
// and changing an answer counts only for the steps pushed afterwards. The back button pops one step.
class QXPlanScreen : public QXLogViewController {
public:
    bool isNan() const { return isNan_; } // YES male, NO female
    void setIsNan(bool male) { isNan_ = male; }
    int age() const { return age_; }
    void setAge(int years) { age_ = years; }
    float height() const { return height_; } // centimetres
    void setHeight(float centimetres) { height_ = centimetres; }
    float weight() const { return weight_; } // kilograms
    void setWeight(float kilograms) { weight_ = kilograms; }
    const std::string& interests() const { return interests_; }
    void setInterests(std::string name) { interests_ = std::move(name); }
    const std::string& interesId() const { return interesId_; }
    void setInteresId(std::string id) { interesId_ = std::move(id); }
    // The chosen interest lies in the first group, "武术".
    bool isWs() const { return isWs_; }
    void setIsWs(bool martialArt) { isWs_ = martialArt; }
    // The five answers, each the chosen option's index "0", "1" or "2".
    const std::vector<std::string>& answers() const { return answers_; }
    void setAnswers(std::vector<std::string> answers) { answers_ = std::move(answers); }

    // 1 pops this step, 11 shares the app.
    void onClick(platform::Button& sender) override;

protected:
    // Hands every answer so far on to the next step and pushes it.
    void pushNext(const std::shared_ptr<QXPlanScreen>& next);
    // The bottom button that goes on ("下一步 >", "总结篇 >"): full width, 49 points high, tag 10.
    std::shared_ptr<platform::Button> addNextButton(const std::string& title);
    // The share button at the right of the title bar, tag 11.
    void addShareButton();
    // A scroll view on the step's view that shows no scroll indicators.
    std::shared_ptr<platform::ScrollView> addScrollView(platform::Rect frame);

private:
    bool isNan_ = false;
    int age_ = 0;
    float height_ = 0;
    float weight_ = 0;
    std::string interests_;
    std::string interesId_;
    bool isWs_ = false;
    std::vector<std::string> answers_;
};
