/*
 * Picks the name to show for a chat user and writes it into the label.
 */
#include "chat/contacts/UILabelPrase.h"

#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/ui/Label.h"

void UILabelPrase::setTextWithUsername(platform::Label& label, const std::string& username)
{
    auto profile = UserProfileManager::sharedInstance().getUserProfileByUsername(username);
    // A profile with an empty nickname counts as none, so the label is not left blank.
    if (profile && !profile->nickname.empty()) {
        label.setText(profile->nickname);
        label.setNeedsLayout();
        return;
    }
    label.setText(username);
}
