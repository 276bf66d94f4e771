#pragma once

#include "platform/ui/ImagePickerMediaInfo.h"

#include <memory>
#include <string>

namespace platform {
class ImagePickerController;
class ViewController;
} // namespace platform

// The platform's image picker opened over a screen that is its delegate, as the photo choosers
// do: the photo library, or the camera once the device is known to have one (else the alert
// "该设备没有照相机" and nothing opens). The library offers the media type asked for (photos
// unless told otherwise). Each returns the picker presented, or null.
namespace QXPickerOpening {

std::shared_ptr<platform::ImagePickerController> photoLibrary(platform::ViewController& screen, bool allowsEditing = false,
                                                              const std::string& mediaType = platform::kUTTypeImage);
std::shared_ptr<platform::ImagePickerController> camera(platform::ViewController& screen, bool allowsEditing = false);

} // namespace QXPickerOpening
