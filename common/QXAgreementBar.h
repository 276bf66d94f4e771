#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ViewController;
}

// The 40-point bar at the foot of the profile and certification forms: a check box (tag 2; its
// selected look "tongyi_xie_en" means not agreed), "已同意", a clear 50 x 40 area over both
// (tag 3) that turns the agreement on and off, and the link "《Vellin者用户服务协议》" (tag 5)
// that opens the agreement page over the screen. The forms start agreed.
class QXAgreementBar : public platform::View {
public:
    static constexpr int kCheckBoxTag = 2;
    static constexpr int kToggleTag = 3;
    static constexpr int kLinkTag = 5;

    // Along the bottom of the screen's view. A bar that does not toggle keeps its agreement.
    static std::shared_ptr<QXAgreementBar> addTo(platform::ViewController& screen, bool toggles = true);
    QXAgreementBar(platform::Rect frame, bool toggles) : platform::View(frame), toggles_(toggles) {}

    bool isAgreed() const { return !checkBox_->isSelected(); }
    const std::shared_ptr<platform::Button>& checkBox() const { return checkBox_; }

    std::string typeName() const override { return "QXAgreementBar"; }

private:
    void tieParts(platform::ViewController& screen);

    bool toggles_;
    std::shared_ptr<platform::Button> checkBox_;
};
