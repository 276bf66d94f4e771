#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace platform {

// Media types as the platform names them.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";
inline constexpr const char* kUTTypeVideo = "public.video";

// What the picker hands back: the media type; for a photo the original image and, when the
// picker allows editing, the edited one (a centred square crop, as the platform's default);
// for a movie the file URL ("file:///...") of the recorded or chosen file.
struct ImagePickerMediaInfo {
    std::string mediaType;
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;
    Rect cropRect;
    std::string mediaURL;
};

} // namespace platform
