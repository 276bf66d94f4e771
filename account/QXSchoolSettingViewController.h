#pragma once

#include "account/QXCertificationFormViewController.h"

// The school-licence certification: a scan of the licence.
class QXSchoolSettingViewController : public QXCertificationFormViewController {
public:
    QXSchoolSettingViewController()
        : QXCertificationFormViewController({"办学许可证", {"上传办学许可证副本扫描件"}, 151, 94, "4", "请选择证件照！"})
    {
    }
};
