/*
 * Fills the shared profile table for a username given at creation, then refreshes it from a
 * background load. viewDidLoad starts the load once the base class has set up the table. A
 * successful answer reloads the table, which reads the nickname from UserProfileManager again. The
 * callbacks hold the screen weakly, so a pending load does not keep it alive.
 */
#include "chat/contacts/UserProfileViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<UserProfileViewController> UserProfileViewController::initWithUsername(const std::string& username)
{
    auto viewer = std::make_shared<UserProfileViewController>();
    // The name must be in place before viewDidLoad runs, since the profile is loaded by it.
    viewer->username_ = username;
    return viewer;
}

void UserProfileViewController::viewDidLoad()
{
    UserProfileTableViewController::viewDidLoad();
    setTitle(platform::Bundle::localizedStringForKey("title.profile"));
    tableView()->setAllowsSelection(false);
    setupBarButtonItem();
    loadUserProfile();
}

void UserProfileViewController::setupBarButtonItem()
{
    auto back = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    back->setImage(platform::Image::named("back.png"), platform::ControlStateNormal);
    // The button hangs on the screen's own navigation item, so a strong pointer in its handler
    // would form a cycle and keep the screen alive.
    std::weak_ptr<UserProfileViewController> weak = std::static_pointer_cast<UserProfileViewController>(shared_from_this());
    back->addTarget(this, [weak](platform::Control&) {
        auto alive = weak.lock();
        if (alive && alive->navigationController())
            alive->navigationController()->popViewControllerAnimated(true);
    }, platform::Control::TouchUpInside);
    navigationItem().leftBarButtonItem = platform::BarButtonItem::initWithCustomView(back);
}

void UserProfileViewController::loadUserProfile()
{
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHudInViewHint(*this, *view(), platform::Bundle::localizedStringForKey("loadData"));
    std::weak_ptr<UserProfileViewController> weak = std::static_pointer_cast<UserProfileViewController>(shared_from_this());
    UserProfileManager::sharedInstance().loadUserProfileInBackground({username_}, true, [weak](bool succeeded, const auto&) {
        auto self = weak.lock();
        // The screen was closed while the load ran, so there is nothing left to update.
        if (!self)
            return;
        UIViewControllerHUD::hideHud(*self);
        // After a failed load the HUD goes and the rows stay as they are.
        if (succeeded)
            self->tableView()->reloadData();
    });
}

std::string UserProfileViewController::nicknameText() const
{
    auto profile = UserProfileManager::sharedInstance().getUserProfileByUsername(username_);
    // With no profile, or one with an empty nickname, the user "anna" is shown as "anna".
    return profile && !profile->nickname.empty() ? profile->nickname : username_;
}
