#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>

namespace platform {
class ScrollView;
}

// The teacher certification: the review materials (coach video, document type, number and
// photo) laid out with a photo sample and the agreement bar. It collects nothing yet: "提交"
// and the video button have no effect.
class QXTeachersSettingViewController : public QXLogViewController, public platform::TextFieldDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kAgreementTag = 5;
    static constexpr int kVideoTag = 786;
    static constexpr int kSampleTag = 787;
    static constexpr int kBottomButtonTag = 143;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

private:
    void tieNav();
    void addD();
    void addScrollV();
    void shuaxinScroll();
    void addTapGestureRecognizer();
    void routeToOnClick(platform::Button& button);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Image> shiP_;
    std::shared_ptr<platform::Image> zhengjian_;
};
