#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "net/QXReply.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// The login screen: a person, a coach or a venue logs in with a calling code, a phone number
// and a password, or (persons and coaches) through a social platform. It links to registration
// and password reset. An accepted login writes the session and pops this screen, so the user is
// back where they were. `fhController` is the screen that opened login; it is not owned and is
// only handed on to registration and password reset.
class QXLoginViewController : public QXLogViewController, public QXChooseCountryViewControllerDelegate {
public:
    std::shared_ptr<platform::ViewController> fhController() const { return fhController_.lock(); }
    void setFhController(std::weak_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }

    // 0 person, 1 coach, 2 venue.
    int typeNum() const { return typeNum_; }
    // The "id" of the chosen calling-code entry, and its number without "+".
    int countryNum() const { return CountryNum_; }
    const std::string& countryStr() const { return CountryStr_; }
    const std::shared_ptr<platform::View>& dsf_dlView() const { return dsf_dlView_; }
    const std::shared_ptr<platform::TextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<platform::TextField>& passWordField() const { return passWordField_; }
    const std::shared_ptr<platform::Label>& countriesLabel() const { return countriesLabel_; }

    void viewDidLoad() override;
    // 1 back, 10 log in, 11 registration, 12 password reset, 13 calling code, 20-24 social.
    void onClick(platform::Button& sender) override;
    // The user-type buttons, tags 100 to 102.
    void onChoose(platform::Button& sender);
    void getCountry(const platform::Json& country) override;
    void loginWithUsernamePassword(const std::string& username, const std::string& password);
    // Closes the keyboard.
    void dotap() override;

private:
    void tieChoose();
    void tieUI();
    void addTapGestureRecognizer();
    std::shared_ptr<platform::View> addBox(platform::Rect frame);
    void addDivider(platform::View& box, platform::Rect frame);

    void login();
    void socialLogin(int tag);
    void loginDidAnswer(const QXReply& reply);
    void push(const std::shared_ptr<platform::ViewController>& screen);

    std::weak_ptr<platform::ViewController> fhController_;
    int typeNum_ = 0;
    int CountryNum_ = 0;
    std::string CountryStr_ = "86";
    // One login at a time: a second tap while one is on its way would log in twice.
    bool loginInFlight_ = false;
    std::shared_ptr<platform::View> dsf_dlView_;
    std::shared_ptr<platform::TextField> phoneField_;
    std::shared_ptr<platform::TextField> passWordField_;
    std::shared_ptr<platform::Label> countriesLabel_;
};
