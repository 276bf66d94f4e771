#pragma once

#include <cstddef>
#include <memory>

namespace platform {

class PhotoBrowser;
class PhotoBrowserPhoto;

// Where a photo browser takes its photos from, asked again at each reloadData.
class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual size_t numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
    // Null past the end, or for a photo the source does not have.
    virtual std::shared_ptr<PhotoBrowserPhoto> photoBrowserPhotoAtIndex(PhotoBrowser& browser, size_t index) = 0;
};

} // namespace platform
