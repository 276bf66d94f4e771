/*
 * Looks up the user's profile and hands its picture address, with a placeholder, to the image
 * cache.
 */
#include "chat/contacts/UIImageViewHeadImage.h"

#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

void UIImageViewHeadImage::imageWithUsernamePlaceholderImage(platform::ImageView& view, const std::string& username,
                                                             std::shared_ptr<platform::Image> placeholder)
{
    // The default is filled in before the lookup, so it serves users with and without a profile.
    if (!placeholder)
        placeholder = platform::Image::named("chatListCellHead");
    auto profile = UserProfileManager::sharedInstance().getUserProfileByUsername(username);
    platform::ImageCache::setImageWithURL(view, profile ? profile->imageUrl : std::string(), placeholder);
}
