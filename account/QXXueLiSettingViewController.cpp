/*
 * Fills the shared certification form with its texts for schooling and lets the user pick the
 * photo source on an action sheet, whose answer leads to photo or camera.
 */
#include "account/QXXueLiSettingViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextField.h"

QXXueLiSettingViewController::QXXueLiSettingViewController()
    : QXCertificationFormViewController({"学历认证", {"学历", "上传最高学位证书扫描件"}, 150, 94, "", ""})
{
}

// Returning false keeps the field from taking the focus; other fields follow the base class's
// rule.
bool QXXueLiSettingViewController::textFieldShouldBeginEditing(platform::TextField& textField)
{
    // The schooling row offers no list yet: it only takes the keyboard away.
    if (textField.tag() == 160) {
        dotap();
        platform::log("选择学历");
        return false;
    }
    return QXCertificationFormViewController::textFieldShouldBeginEditing(textField);
}

void QXXueLiSettingViewController::xuanZe()
{
    auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        "选择", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()), "取消", "相册照片", {"拍照"});
    // The tag lets the callback below tell this sheet from others.
    sheet->setTag(kSheetTag);
    sheet->showInView(*view());
}

// The destructive button (the album) is index 0 and the first other button (the camera) is 1.
// Cancel matches neither, so nothing happens.
void QXXueLiSettingViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex)
{
    if (actionSheet.tag() != kSheetTag)
        return;
    if (buttonIndex == 0)
        photo();
    else if (buttonIndex == 1)
        camera();
}
