#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>

// Changes the login password of the logged-in user, who gives the old one and the new one
// twice. The three fields are found again by their tags (120 to 122). Pops once the server agrees.
class QXUpdatePasswordViewController : public QXLogViewController, public platform::TextFieldDelegate {
public:
    static constexpr int kSubmitTag = 4;
    static constexpr int kOldPasswordTag = 120;
    static constexpr int kNewPasswordTag = 121;
    static constexpr int kConfirmationTag = 122;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    void dotap() override;

private:
    void addSubmitButton();
    void addFields();
    std::shared_ptr<platform::TextField> field(int tag);
    void submit();
    void replyDidArrive(const std::string& body);

    bool submitting_ = false;
};
