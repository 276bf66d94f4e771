#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

// What a share sends; the kit picks the content type from what is filled in.
struct ShareContent {
    std::string text;
    std::vector<std::shared_ptr<Image>> images;
    // Empty when there is no link.
    std::string url;
    std::string title;
};

} // namespace platform
