/*
 * Supplies the default answer to a cancel: the picker closes, animated, unless a delegate
 * overrides it.
 */
#include "platform/ui/ImagePickerControllerDelegate.h"

#include "platform/ui/ImagePickerController.h"

namespace platform {

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewControllerAnimated(true);
}

} // namespace platform
