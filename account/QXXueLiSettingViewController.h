#pragma once

#include "account/QXCertificationFormViewController.h"
#include "platform/ui/ActionSheetDelegate.h"

// The education certification: schooling and a scan of the highest degree certificate. It
// asks for the photo source on an action sheet and has no submission yet.
class QXXueLiSettingViewController : public QXCertificationFormViewController, public platform::ActionSheetDelegate {
public:
    static constexpr int kSheetTag = 1024;

    QXXueLiSettingViewController();

    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;

protected:
    void xuanZe() override;
};
