/*
 * Opens the system image picker on behalf of a screen. Both public functions end in present, which
 * configures the picker and shows it; camera first checks that the device has one and returns null
 * when it doesn't.
 */
#include "common/QXPickerOpening.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"

namespace QXPickerOpening {

namespace {

std::shared_ptr<platform::ImagePickerController> present(platform::ViewController& screen,
                                                          platform::ImagePickerControllerSourceType source, bool allowsEditing,
                                                          const std::string& mediaType = platform::kUTTypeImage)
{
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(source);
    picker->setMediaTypes({mediaType});
    picker->setAllowsEditing(allowsEditing);
    // The screen must be owned by a shared_ptr, and must implement the picker's delegate
    // interface: otherwise the cast gives null and the picker opens with no delegate to report to.
    picker->setDelegate(std::dynamic_pointer_cast<platform::ImagePickerControllerDelegate>(screen.shared_from_this()));
    screen.presentViewController(picker, true);
    return picker;
}

} // namespace

std::shared_ptr<platform::ImagePickerController> photoLibrary(platform::ViewController& screen, bool allowsEditing,
                                                              const std::string& mediaType)
{
    return present(screen, platform::ImagePickerControllerSourceType::PhotoLibrary, allowsEditing, mediaType);
}

std::shared_ptr<platform::ImagePickerController> camera(platform::ViewController& screen, bool allowsEditing)
{
    // Checked before a picker is made, so the camera source is never set on a device without one.
    if (!platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerControllerSourceType::Camera)) {
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", "该设备没有照相机", {},
                                                                                          "确定", {})
            ->show();
        return nullptr;
    }
    // No media type is passed, so the camera takes the default, photos.
    return present(screen, platform::ImagePickerControllerSourceType::Camera, allowsEditing);
}

} // namespace QXPickerOpening
