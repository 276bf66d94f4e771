/*
 * Lets the logged-in user change the avatar and the nickname from the two-row table that the base
 * class builds. A tapped row opens an action sheet or a text alert with this screen as delegate,
 * and the button callbacks carry on from there: the sheet leads to the image picker and an upload,
 * the alert to a profile save. Both requests go through UserProfileManager, and their callbacks
 * hold a strong pointer to the screen, so it lives until the answer comes even if it has been
 * closed.
 */
#include "chat/contacts/UserProfileEditViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/UIImageViewHeadImage.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

std::string profileText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// The style argument is dropped: loadView in the base class makes a plain table whatever is passed
// here.
std::shared_ptr<UserProfileEditViewController> UserProfileEditViewController::initWithStyle(platform::TableViewStyle)
{
    return std::make_shared<UserProfileEditViewController>();
}

// A shared_ptr must already own the screen, so this cannot be called from a constructor.
std::shared_ptr<UserProfileEditViewController> UserProfileEditViewController::self()
{
    return std::static_pointer_cast<UserProfileEditViewController>(shared_from_this());
}

void UserProfileEditViewController::viewDidLoad()
{
    UserProfileTableViewController::viewDidLoad();
    setTitle(profileText("setting.personalInfo"));
}

std::string UserProfileEditViewController::avatarUsername() const
{
    auto own = UserProfileManager::sharedInstance().getCurUserProfile();
    // Without a profile the name is empty, and the base class passes that on to the head image and
    // the name label.
    return own ? own->username : std::string();
}

std::string UserProfileEditViewController::nicknameText() const
{
    auto own = UserProfileManager::sharedInstance().getCurUserProfile();
    // A missing profile and an empty nickname are treated alike: both fall back to the username in
    // the login info.
    if (own && !own->nickname.empty())
        return own->nickname;
    return platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
}

void UserProfileEditViewController::decorateNicknameCell(platform::TableViewCell& cell)
{
    cell.setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
}

std::shared_ptr<platform::ImagePickerController> UserProfileEditViewController::imagePicker()
{
    // One picker serves camera and album and is kept between uses, so it still has the source type
    // of the last visit. Callers set source and media types each time before they present it.
    if (!imagePicker_) {
        imagePicker_ = std::make_shared<platform::ImagePickerController>();
        imagePicker_->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
        imagePicker_->setAllowsEditing(true);
        imagePicker_->setDelegate(std::static_pointer_cast<platform::ImagePickerControllerDelegate>(self()));
    }
    return imagePicker_;
}

void UserProfileEditViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row == 0) {
        // The order of the two titles matters: actionSheetClickedButtonAtIndex takes index 0 as
        // the camera and index 1 as the album.
        auto sheet = platform::ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
            "", std::static_pointer_cast<platform::ActionSheetDelegate>(self()), profileText("cancel"), "",
            {profileText("setting.cameraUpload"), profileText("setting.localUpload")});
        if (auto window = platform::Application::shared().keyWindow())
            sheet->showInView(*window);
    } else if (indexPath.row == 1) {
        auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            "", profileText("setting.editName"), std::static_pointer_cast<platform::AlertViewDelegate>(self()), profileText("cancel"),
            {profileText("ok")});
        // This style gives the alert the text field that alertViewClickedButtonAtIndex reads at
        // index 0.
        alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
        alert->show();
    }
}

void UserProfileEditViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet&, int buttonIndex)
{
    using Source = platform::ImagePickerControllerSourceType;
    if (buttonIndex == 0) {
        // The sheet offers the camera whether or not there is one, so it is checked here; without
        // a camera the tap ends quietly.
        if (!platform::ImagePickerController::isSourceTypeAvailable(Source::Camera))
            return;
        auto picker = imagePicker();
        picker->setSourceType(Source::Camera);
        if (platform::ImagePickerController::isCameraDeviceAvailable(platform::ImagePickerControllerCameraDevice::Front))
            picker->setCameraDevice(platform::ImagePickerControllerCameraDevice::Front);
        picker->setMediaTypes({platform::kUTTypeImage});
        presentViewController(picker, true);
    } else if (buttonIndex == 1) {
        auto picker = imagePicker();
        picker->setSourceType(Source::PhotoLibrary);
        picker->setMediaTypes({platform::kUTTypeImage});
        presentViewController(picker, true);
    }
}

void UserProfileEditViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                                       const platform::ImagePickerMediaInfo& info)
{
    // An earlier HUD is taken down first, so that the uploading one does not come on top of it.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), profileText("setting.uploading"));
    // The whole picture, not the square the picker cut.
    auto image = info.originalImage;
    // Closed before the image is checked, so the picker goes away on the failure path too.
    picker.dismissViewControllerAnimated(true);
    if (!image) {
        UIViewControllerHUD::hideHud(*this);
        UIViewControllerHUD::showHint(profileText("setting.uploadFail"));
        return;
    }
    // The upload keeps the screen until it has answered.
    auto self = this->self();
    // The callback captures the image as well: it is needed again below, and the pointer keeps it
    // alive until the upload answers.
    UserProfileManager::sharedInstance().uploadUserHeadImageProfileInBackground(*image, [self, image](bool succeeded, const auto&) {
        UIViewControllerHUD::hideHud(*self);
        if (!succeeded) {
            UIViewControllerHUD::showHint(profileText("setting.uploadFail"));
            return;
        }
        UIViewControllerHUD::showHint(profileText("setting.uploadSuccess"));
        // headImageView() has just asked for the user's picture with no placeholder; this second
        // call on the same view names the fresh image as placeholder.
        UIImageViewHeadImage::imageWithUsernamePlaceholderImage(*self->headImageView(), self->avatarUsername(), image);
    });
}

void UserProfileEditViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissViewControllerAnimated(true);
}

// Saves the typed nickname unless cancel was tapped or the field is missing or empty. The text is
// not trimmed here: three spaces are not empty, so they pass the check and are sent as they are.
void UserProfileEditViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex == alertView.cancelButtonIndex())
        return;
    auto field = alertView.textFieldAtIndex(0);
    const std::string nickname = field ? field->text() : std::string();
    if (nickname.empty())
        return;
    UIViewControllerHUD::showHint(profileText("setting.saving"));
    // Set at once, ahead of the profile save and not tied to its result.
    platform::ChatClient::shared().setApnsNickname(nickname);
    auto self = this->self();
    // On success the reload builds the nickname cell again, which calls nicknameText() and so
    // reads the profile afresh.
    UserProfileManager::sharedInstance().updateUserProfileInBackground({{"nickname", nickname}}, [self](bool succeeded, const auto&) {
        UIViewControllerHUD::hideHud(*self);
        if (succeeded)
            self->tableView()->reloadData();
        else
            UIViewControllerHUD::showHintYOffset(profileText("setting.saveFailed"), 0);
    });
}
