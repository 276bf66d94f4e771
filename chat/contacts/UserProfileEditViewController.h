#pragma once

#include "chat/contacts/UserProfileTableViewController.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImagePickerControllerDelegate.h"

#include <memory>

// The logged-in user's own chat profile: a tap on the avatar row offers a photo from the camera
// (where there is one) or the album, which goes up as the new avatar; a tap on the nickname row
// asks for a new nickname, which becomes the push nickname and is saved in the profile.
class UserProfileEditViewController : public UserProfileTableViewController,
                                      public platform::ActionSheetDelegate,
                                      public platform::AlertViewDelegate,
                                      public platform::ImagePickerControllerDelegate {
public:
    static std::shared_ptr<UserProfileEditViewController> initWithStyle(platform::TableViewStyle style);

    void viewDidLoad() override;
    // Made on first use: over the full screen, editing allowed.
    std::shared_ptr<platform::ImagePickerController> imagePicker();

    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                            const platform::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

protected:
    std::string avatarUsername() const override;
    std::string shownUsername() const override { return avatarUsername(); }
    std::string nicknameText() const override;
    void decorateNicknameCell(platform::TableViewCell& cell) override;

private:
    std::shared_ptr<UserProfileEditViewController> self();

    std::shared_ptr<platform::ImagePickerController> imagePicker_;
};
