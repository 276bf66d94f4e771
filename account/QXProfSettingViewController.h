#pragma once

#include "account/QXCertificationFormViewController.h"

// The professional-qualification certification: a photo of the certificate.
class QXProfSettingViewController : public QXCertificationFormViewController {
public:
    QXProfSettingViewController()
        : QXCertificationFormViewController({"专业资质认证", {"上传专业资质证件照片"}, 151, 94, "5", "您还没选择证件照！"})
    {
    }
};
