#pragma once

#include "chat/contacts/BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>

// The nickname the chat service puts into push notifications: typed, saved as typed (an empty
// one is refused with an alert), then the screen pops.
class EditNicknameViewController : public BaseViewController, public platform::TextFieldDelegate {
public:
    void viewDidLoad() override;

    const std::shared_ptr<platform::TextField>& nickTextField() const { return nickTextField_; }
    const std::shared_ptr<platform::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<platform::Label>& tipLabel() const { return tipLabel_; }

    void textFieldDidChange(platform::TextField& textField);
    void doSave();

private:
    void setupTextField();
    void setupButton();
    void setupLabel();

    std::shared_ptr<platform::TextField> nickTextField_;
    std::shared_ptr<platform::Button> saveButton_;
    std::shared_ptr<platform::Label> tipLabel_;
};
