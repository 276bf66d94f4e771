#pragma once

#include "common/QXChooseCountryViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class QXScreen;

// What a code is for, sent as "type" with the code request.
enum QXSmsCodeType : int {
    QXSmsCodeTypeRegistration = 0,
    QXSmsCodeTypeLoginPasswordReset = 1,
    QXSmsCodeTypePayPasswordReset = 2,
    QXSmsCodeTypePhoneChange = 3,
};

// The phone row (calling code and number), the code row (request button and code field) and the
// resend count-down that the registration, password-reset, phone-change and pay-password
// retrieval screens carry. The screen places the rows in its form, routes its onClick tags 13
// and 14 here, and reads the number, calling code and code for its own request; a pay-password
// code goes to the account's own phone, so that screen has no phone row. The app never checks a
// code itself. The count-down goes with the screen that owns these rows.
class QXSmsCode : public QXChooseCountryViewControllerDelegate, public std::enable_shared_from_this<QXSmsCode> {
public:
    static constexpr int kCountryButtonTag = 13;
    static constexpr int kCodeButtonTag = 14;
    static constexpr int kCountdownSeconds = 60;

    static std::shared_ptr<QXSmsCode> initWithType(QXSmsCodeType type);
    ~QXSmsCode() override;

    // The rows, at y in the container. The two buttons send onClick (the screen's handler);
    // both fields tell the delegate.
    void addPhoneRow(platform::View& container, double y, const platform::Control::Action& onClick,
                     const std::weak_ptr<platform::TextFieldDelegate>& fieldDelegate);
    void addCodeRow(platform::View& container, double y, const platform::Control::Action& onClick,
                    const std::weak_ptr<platform::TextFieldDelegate>& fieldDelegate);

    // Tag 13: pushes the country picker on the screen's stack, marking the current choice.
    void chooseCountry(QXScreen& screen);
    // Tag 14: asks the server to text a code to the number, the overlay on the screen's view;
    // the count-down starts when the server agrees. A tap while a request is out does nothing.
    void requestCode(QXScreen& screen);

    void getCountry(const platform::Json& country) override;

    QXSmsCodeType type() const { return type_; }
    const std::shared_ptr<platform::TextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<platform::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<platform::Button>& codeBut() const { return codeBut_; }
    const std::shared_ptr<platform::Label>& countriesLabel() const { return countriesLabel_; }
    const std::string& CountryStr() const { return CountryStr_; }
    int CountryNum() const { return CountryNum_; }
    int timeNum() const { return timeNum_; }
    bool isCounting() const;
    bool isRequesting() const { return requesting_; }

private:
    explicit QXSmsCode(QXSmsCodeType type) : type_(type) {}
    std::string query() const;
    void codeDidArrive(const std::string& body, const std::weak_ptr<platform::View>& host);
    void startCountdown();
    void time();

    QXSmsCodeType type_;
    std::shared_ptr<platform::TextField> phoneField_;
    std::shared_ptr<platform::Label> countriesLabel_;
    std::string CountryStr_ = "86";
    int CountryNum_ = 0;
    std::shared_ptr<platform::TextField> codeField_;
    std::shared_ptr<platform::Button> codeBut_;
    int timeNum_ = 0;
    // The run loop owns the running timer; it stops when these rows go.
    std::weak_ptr<platform::Timer> timer_;
    bool requesting_ = false;
};
