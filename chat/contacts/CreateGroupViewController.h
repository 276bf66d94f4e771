#pragma once

#include "chat/contacts/IMChooseViewDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

class IMTextView;

// The form of a new group: its subject, its description and two switches that make its style
// (private or public; members invite, or anyone joins). The bar's button opens the buddy chooser;
// the chosen buddies are the first members, and choosing sends the creation. A creation that
// fails keeps the form as it was, so the user may choose again.
class CreateGroupViewController : public platform::ViewController,
                                  public platform::TextFieldDelegate,
                                  public platform::TextViewDelegate,
                                  public IMChooseViewDelegate {
public:
    static constexpr int kMaxUsersCount = 200;

    static std::shared_ptr<CreateGroupViewController> init();

    void viewDidLoad() override;
    void addContacts();
    void groupTypeChange(platform::Switch& control);
    void groupMemberChange(platform::Switch& control);
    // 0, 1: private, members may not or may invite; 2, 3: public, joining needs approval or not.
    int groupStyle() const;

    bool isPublic() const { return isPublic_; }
    bool isMemberOn() const { return isMemberOn_; }
    bool isCreating() const { return isCreating_; }
    const std::shared_ptr<platform::TextField>& textField();
    const std::shared_ptr<IMTextView>& textView();
    const std::shared_ptr<platform::View>& switchView();
    const std::shared_ptr<platform::Switch>& groupTypeSwitch() const { return groupTypeSwitch_; }
    const std::shared_ptr<platform::Label>& groupTypeLabel() const { return groupTypeLabel_; }
    const std::shared_ptr<platform::Label>& groupMemberTitleLabel() const { return groupMemberTitleLabel_; }
    const std::shared_ptr<platform::Switch>& groupMemberSwitch() const { return groupMemberSwitch_; }
    const std::shared_ptr<platform::Label>& groupMemberLabel() const { return groupMemberLabel_; }
    const std::shared_ptr<platform::BarButtonItem>& rightItem() const { return rightItem_; }

    bool textFieldShouldReturn(platform::TextField& textField) override;
    bool textViewShouldChangeTextInRange(platform::TextView& textView, platform::Range range, const std::string& replacement) override;
    std::optional<bool> viewControllerDidFinishSelectedSources(IMChooseViewController& chooser,
                                                               const std::vector<std::any>& selectedSources) override;

private:
    std::shared_ptr<CreateGroupViewController> self();
    void addSwitchPanel();

    bool isPublic_ = false;
    bool isMemberOn_ = false;
    // A second choice while the creation runs does nothing.
    bool isCreating_ = false;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<IMTextView> textView_;
    std::shared_ptr<platform::View> switchView_;
    std::shared_ptr<platform::BarButtonItem> rightItem_;
    std::shared_ptr<platform::Switch> groupTypeSwitch_;
    std::shared_ptr<platform::Label> groupTypeLabel_;
    std::shared_ptr<platform::Label> groupMemberTitleLabel_;
    std::shared_ptr<platform::Switch> groupMemberSwitch_;
    std::shared_ptr<platform::Label> groupMemberLabel_;
};
