#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;

// One photo of a photo browser: a picture at hand, or a URL the browser loads when it shows it.
class PhotoBrowserPhoto {
public:
    static std::shared_ptr<PhotoBrowserPhoto> photoWithImage(std::shared_ptr<Image> image);
    static std::shared_ptr<PhotoBrowserPhoto> photoWithURL(std::string url);

    const std::shared_ptr<Image>& image() const { return image_; }
    const std::string& url() const { return url_; }

private:
    std::shared_ptr<Image> image_;
    std::string url_;
};

} // namespace platform
