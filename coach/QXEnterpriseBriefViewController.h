#pragma once

#include "app/QXLogViewController.h"
#include "coach/QXEnterpriseBriefViewControllerDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class TextView;
} // namespace platform

class QXFormPost;

// "编辑简介": the venue writes its introduction and saves it on its own ("确定"); the profile
// that opened it hears the saved text and the screen goes.
class QXEnterpriseBriefViewController : public QXLogViewController, public platform::TextViewDelegate {
public:
    static constexpr int kConfirmTag = 4;

    const std::string& sign() const { return sign_; }
    void setSign(std::string sign) { sign_ = std::move(sign); }
    void setDelegate(std::weak_ptr<QXEnterpriseBriefViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& playLabel() const { return playLabel_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range,
                                         const std::string& replacement) override;

private:
    void tieUI();
    void baocun();

    std::string sign_;
    std::weak_ptr<QXEnterpriseBriefViewControllerDelegate> delegate_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> playLabel_;
    std::shared_ptr<QXFormPost> save_;
};
