#pragma once

#include <memory>
#include <string>

namespace platform {
class Image;
class ImageView;
} // namespace platform

// A chat user's avatar in an image view, from the cached chat profile only (nothing is fetched
// here): the profile's picture, loaded by the image cache over the placeholder, else the
// placeholder ("chatListCellHead" when none is given).
class UIImageViewHeadImage {
public:
    static void imageWithUsernamePlaceholderImage(platform::ImageView& view, const std::string& username,
                                                  std::shared_ptr<platform::Image> placeholder);
};
