#pragma once

#include "account/QXSmsCode.h"
#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

// Sets a new login password for a phone number, proven by a texted code, for a user who is not
// logged in. The screen stays open after the change; the user goes back and logs in anew.
// `fhController` is the screen that opened login; it is not owned and only handed on to
// registration.
class QXForgotPassWordViewController : public QXLogViewController,
                                       public platform::TextFieldDelegate,
                                       public platform::ScrollViewDelegate {
public:
    static constexpr int kResetTag = 10;
    static constexpr int kRegisterTag = 11;
    static constexpr int kLoginTag = 12;

    std::shared_ptr<platform::ViewController> fhController() const { return fhController_.lock(); }
    void setFhController(std::weak_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }

    void viewDidLoad() override;
    // 1 back, 10 reset, 11 registration, 12 login, 13 calling code, 14 code.
    void onClick(platform::Button& sender) override;
    // Closes the keyboard and scrolls the form back to its top.
    void dotap() override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;

    const std::shared_ptr<QXSmsCode>& smsCode() const { return smsCode_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::TextField>& passWordField() const { return passWordField_; }
    const std::shared_ptr<platform::TextField>& passWordFieldAg() const { return passWordFieldAg_; }

private:
    void addScrollView();
    void addForm();
    void addLinks();

    std::optional<std::string> refusal() const;
    void reset();
    void resetDidAnswer(const QXReply& reply);

    std::weak_ptr<platform::ViewController> fhController_;
    std::shared_ptr<QXSmsCode> smsCode_ = QXSmsCode::initWithType(QXSmsCodeTypeLoginPasswordReset);
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::TextField> passWordField_;
    std::shared_ptr<platform::TextField> passWordFieldAg_;
    // A second tap while the change is on its way would send it twice.
    bool resetting_ = false;
};
