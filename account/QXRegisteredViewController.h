#pragma once

#include "account/QXSmsCode.h"
#include "app/QXLogViewController.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "common/QXCityViewControllerDelegate.h"
#include "net/QXReply.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

// Registers a person, a coach or a venue: a phone proven by a texted code, a password typed
// twice and the agreement; a venue also names its country, city and e-mail. The new account is
// logged in at once and the profile form of its type opens in onboarding mode. Persons and
// coaches may log in through a social platform instead. `fhController` is the screen that
// opened login, handed on by the login screen; it is not owned.
class QXRegisteredViewController : public QXLogViewController,
                                   public platform::TextFieldDelegate,
                                   public platform::ScrollViewDelegate,
                                   public QXChooseCountryViewControllerDelegate,
                                   public QXCityViewControllerDelegate {
public:
    static constexpr int kRegisterTag = 10;
    static constexpr int kAgreementBoxTag = 11;
    static constexpr int kLoginTag = 12;
    static constexpr int kAgreementLinkTag = 15;
    static constexpr int kFirstTypeTag = 100;

    std::shared_ptr<platform::ViewController> fhController() const { return fhController_.lock(); }
    void setFhController(std::weak_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }

    void viewDidLoad() override;
    // 1 back, 10 register, 11 agreement box, 12 login, 13 calling code, 14 code, 15 agreement
    // page, 20-24 social platforms.
    void onClick(platform::Button& sender) override;
    // The user-type buttons, tags 100 to 102.
    void onChoose(platform::Button& sender);
    // Closes the keyboard and scrolls the form back to its top.
    void dotap() override;

    // The venue's country and city fields open their pickers instead of the keyboard.
    bool textFieldShouldBeginEditing(platform::TextField& textField) override;
    void textFieldDidBeginEditing(platform::TextField& textField) override;
    // The venue's country (the calling code is the code rows' own choice).
    void getCountry(const platform::Json& country) override;
    void getCityName(const platform::Json& city) override;

    // 0 person, 1 coach, 2 venue.
    int typeNum() const { return typeNum_; }
    // Not selected means agreed.
    bool isAgreed() const;
    // The venue country's "id" as the country list gives it; none until one is chosen.
    const std::optional<std::string>& CountryId() const { return CountryId_; }
    const std::shared_ptr<QXSmsCode>& smsCode() const { return smsCode_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::View>& zhuce_infoView() const { return zhuce_infoView_; }
    const std::shared_ptr<platform::View>& jg_infoView() const { return jg_infoView_; }
    const std::shared_ptr<platform::View>& dsf_dlView() const { return dsf_dlView_; }
    const std::shared_ptr<platform::TextField>& passWordField() const { return passWordField_; }
    const std::shared_ptr<platform::TextField>& passWordFieldAg() const { return passWordFieldAg_; }
    const std::shared_ptr<platform::TextField>& gjTextField() const { return gjTextField_; }
    const std::shared_ptr<platform::TextField>& catyField() const { return catyField_; }
    const std::shared_ptr<platform::TextField>& emailField() const { return emailField_; }

private:
    void addScrollView();
    void tieChoose();
    void tieUI();
    void addFormBlock();
    void addAgreementLine(platform::View& block);
    void addVenueBlock();
    void layoutForType();

    void chooseVenueCountry();
    void chooseVenueCity();
    std::optional<std::string> refusal() const;
    void registerAccount();
    void registrationDidAnswer(const QXReply& reply, int typeNum);
    void pushProfileForm(int typeNum);
    void socialLogin(int tag);
    void socialLoginDidAnswer(const QXReply& reply);
    void openAgreement();
    void push(const std::shared_ptr<platform::ViewController>& screen);

    std::weak_ptr<platform::ViewController> fhController_;
    int typeNum_ = 0;
    std::optional<std::string> CountryId_;
    // One registration or social login at a time: a second tap would create or log in twice.
    bool inFlight_ = false;
    std::shared_ptr<QXSmsCode> smsCode_ = QXSmsCode::initWithType(QXSmsCodeTypeRegistration);
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> chooseBox_;
    std::shared_ptr<platform::View> zhuce_infoView_;
    std::shared_ptr<platform::View> jg_infoView_;
    std::shared_ptr<platform::View> dsf_dlView_;
    std::shared_ptr<platform::Button> agreementBox_;
    std::shared_ptr<platform::TextField> passWordField_;
    std::shared_ptr<platform::TextField> passWordFieldAg_;
    std::shared_ptr<platform::TextField> gjTextField_;
    std::shared_ptr<platform::TextField> catyField_;
    std::shared_ptr<platform::TextField> emailField_;
};
