#pragma once

#include "chat/contacts/BaseViewController.h"
#include "platform/services/ChatGroup.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <memory>

// The owner's list of the users barred from a group, as a grid of heads. A long press turns on
// the delete mode, in which each head's badge lifts the ban; a tap turns it off. Leaving after any
// lifting tried tells the group's details to rebuild their grid.
class GroupBansViewController : public BaseViewController {
public:
    // Loads the view at once, and with it the fetch.
    static std::shared_ptr<GroupBansViewController> initWithGroup(const platform::ChatGroup& group);

    void viewDidLoad() override;
    void fetchGroupBans();
    void refreshScrollView();
    void setScrollViewEditing(bool editing);
    void back();

    const platform::ChatGroup& group() const { return group_; }
    bool isEditing() const { return isEditing_; }
    bool isUpdate() const { return isUpdate_; }
    const std::shared_ptr<platform::ScrollView>& scrollView();

private:
    std::shared_ptr<GroupBansViewController> self();
    void longPressAction(platform::GestureRecognizer& recognizer);
    void tapView(platform::GestureRecognizer& recognizer);
    void removeBan(const std::string& username);

    platform::ChatGroup group_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    bool isEditing_ = false;
    bool isUpdate_ = false;
};
