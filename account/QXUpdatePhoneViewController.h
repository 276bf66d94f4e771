#pragma once

#include "account/QXSmsCode.h"
#include "app/QXLogViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>

// Moves the logged-in user's account to a new phone number, proven by a code texted to it.
// Pops once the server agrees; nothing stored on the device changes.
class QXUpdatePhoneViewController : public QXLogViewController,
                                   public platform::TextFieldDelegate,
                                   public platform::ScrollViewDelegate {
public:
    static constexpr int kConfirmTag = 10;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;

    const std::shared_ptr<QXSmsCode>& smsCode() const { return smsCode_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

private:
    void addScrollView();
    void addForm();
    void confirm();
    void replyDidArrive(const std::string& body);

    std::shared_ptr<QXSmsCode> smsCode_ = QXSmsCode::initWithType(QXSmsCodeTypePhoneChange);
    std::shared_ptr<platform::ScrollView> scrollView_;
    bool confirming_ = false;
};
