#pragma once

#include "account/QXCertificationFormViewController.h"

// The identity certification: full name, document number and a photo of the document.
class QXGeRenSettingViewController : public QXCertificationFormViewController {
public:
    QXGeRenSettingViewController();

protected:
    std::string missingField() override;
    void addFields(platform::FormDataRequest& request) override;
    void beforeSubmit() override { dotap(); }
};
