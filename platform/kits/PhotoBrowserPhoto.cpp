/*
 * Makes a photo from a picture or from a URL, filling that one field and leaving the other empty,
 * which is how the browser tells them apart.
 */
#include "platform/kits/PhotoBrowserPhoto.h"

namespace platform {

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::photoWithImage(std::shared_ptr<Image> image)
{
    auto photo = std::make_shared<PhotoBrowserPhoto>();
    photo->image_ = std::move(image);
    return photo;
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::photoWithURL(std::string url)
{
    auto photo = std::make_shared<PhotoBrowserPhoto>();
    photo->url_ = std::move(url);
    return photo;
}

} // namespace platform
