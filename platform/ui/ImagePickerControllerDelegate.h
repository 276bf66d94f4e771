#pragma once

#include "platform/ui/ImagePickerMediaInfo.h"

namespace platform {

class ImagePickerController;

// What the picker tells the screen that opened it. The screen dismisses the picker itself
// once it has the media.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;

    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerMediaInfo& info)
    {
    }
    // Left as is, the picker dismisses itself, animated, as the platform does for a delegate
    // without this method.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

} // namespace platform
