#include "account/QXGeRenSettingViewController.h"

#include "platform/kits/FormDataRequest.h"
#include "platform/ui/TextField.h"

QXGeRenSettingViewController::QXGeRenSettingViewController()
    : QXCertificationFormViewController({"身份认证", {"姓名", "证件号码", "上传证件照"}, 150, 84, "1", "请先选择证件照！"})
{
}

std::string QXGeRenSettingViewController::missingField()
{
    // Only an empty text is missing: a name of spaces goes to the server as typed.
    if (field(0)->text().empty())
        return "请先填写真实姓名！";
    if (field(1)->text().empty())
        return "请先填写证件号码！";
    return {};
}

void QXGeRenSettingViewController::addFields(platform::FormDataRequest& request)
{
    request.addPostValue("name", field(0)->text());
    request.addPostValue("documentNum", field(1)->text());
}
