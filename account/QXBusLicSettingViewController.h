#pragma once

#include "account/QXCertificationFormViewController.h"

// The business-licence certification: a scan of the licence.
class QXBusLicSettingViewController : public QXCertificationFormViewController {
public:
    QXBusLicSettingViewController()
        : QXCertificationFormViewController({"营业执照认证", {"上传营业执照副本扫描件"}, 151, 94, "3", "请先选择证件照片！"})
    {
    }
};
