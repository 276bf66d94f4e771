#pragma once

#include "platform/services/ChatGroup.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

// A group's subject: the owner edits it and saves with the bar's button (the change is sent as
// typed, and nothing waits for its answer); a member only reads it.
class GroupSubjectChangingViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    static std::shared_ptr<GroupSubjectChangingViewController> initWithGroup(const platform::ChatGroup& group);

    void viewDidLoad() override;
    void save();
    void saveSubject();
    void back();
    bool textFieldShouldReturn(platform::TextField& textField) override;

    bool isOwner() const { return isOwner_; }
    const std::shared_ptr<platform::TextField>& subjectField() const { return subjectField_; }

private:
    std::shared_ptr<GroupSubjectChangingViewController> self();

    platform::ChatGroup group_;
    bool isOwner_ = false;
    std::shared_ptr<platform::TextField> subjectField_;
};
