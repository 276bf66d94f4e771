#pragma once

#include "account/QXSmsCode.h"
#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>

// Retrieves the pay password ("找回支付密码"): a code texted to the account's phone proves the
// user, and a new five-character password replaces the old one. The resend count-down stops
// when the screen goes.
class QXBackPasswordViewController : public QXLogViewController {
public:
    static constexpr int kResetTag = 10;
    static constexpr size_t kPasswordLength = 5;
    static constexpr size_t kMinimumCodeLength = 4;

    void viewDidLoad() override;
    // 1 back, 10 reset, 14 code.
    void onClick(platform::Button& sender) override;
    // Ends editing in both fields.
    void dotap() override;

    // The new pay password, despite its name.
    const std::shared_ptr<platform::TextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<platform::TextField>& codeField() const { return smsCode_->codeField(); }
    const std::shared_ptr<platform::Button>& codeBut() const { return smsCode_->codeBut(); }
    const std::shared_ptr<QXSmsCode>& smsCode() const { return smsCode_; }

private:
    void tieForm();
    void reset();
    void resetDidAnswer(const QXReply& reply);

    std::shared_ptr<QXSmsCode> smsCode_ = QXSmsCode::initWithType(QXSmsCodeTypePayPasswordReset);
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::TextField> phoneField_;
    // A second tap while the reset is on its way would send it twice.
    bool resetting_ = false;
};
