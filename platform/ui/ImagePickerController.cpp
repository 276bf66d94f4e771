#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

namespace {

bool cameraAvailable = false;

std::vector<std::weak_ptr<ImagePickerController>>& pickers()
{
    static std::vector<std::weak_ptr<ImagePickerController>> all;
    return all;
}

bool offers(const ImagePickerController& picker, const char* mediaType)
{
    const auto& types = picker.mediaTypes();
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

// The editor's default crop: the largest centred square.
std::shared_ptr<Image> squareCrop(const Image& image, Rect& cropRect)
{
    const int side = std::min(image.pixelWidth(), image.pixelHeight());
    const int left = (image.pixelWidth() - side) / 2;
    const int top = (image.pixelHeight() - side) / 2;
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    const auto& source = image.pixels();
    for (int y = 0; y < side; ++y) {
        const auto from = source.begin() + (ptrdiff_t(top + y) * image.pixelWidth() + left) * 4;
        std::copy(from, from + ptrdiff_t(side) * 4, pixels.begin() + ptrdiff_t(y) * side * 4);
    }
    const double points = side / image.scale();
    cropRect = Rect(left / image.scale(), top / image.scale(), points, points);
    return Image::create(side, side, image.scale(), image.orientation(), std::move(pixels));
}

} // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType sourceType)
{
    return sourceType != ImagePickerControllerSourceType::Camera || cameraAvailable;
}

bool ImagePickerController::isCameraDeviceAvailable(ImagePickerControllerCameraDevice)
{
    return cameraAvailable;
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerControllerSourceType sourceType)
{
    if (!isSourceTypeAvailable(sourceType))
        return {};
    return {kUTTypeImage, kUTTypeMovie};
}

void ImagePickerController::setSourceType(ImagePickerControllerSourceType sourceType)
{
    if (!isSourceTypeAvailable(sourceType)) {
        log("image picker: source type " + std::to_string(int(sourceType)) + " is not available");
        return;
    }
    sourceType_ = sourceType;
}

bool ImagePickerController::startVideoCapture()
{
    if (sourceType_ != ImagePickerControllerSourceType::Camera || capturingVideo_)
        return false;
    capturingVideo_ = true;
    return true;
}

void ImagePickerController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    const bool camera = sourceType_ == ImagePickerControllerSourceType::Camera;
    root->setBackgroundColor(camera ? Color::blackColor() : Color::whiteColor());
    auto title = std::make_shared<Label>(Rect(0, 20, root->bounds().width(), 44));
    title->setText(camera ? "相机" : "照片");
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(camera ? Color::whiteColor() : Color::blackColor());
    root->addSubview(title);
    auto cancelButton = std::make_shared<Button>(Rect(root->bounds().width() - 70, 20, 60, 44));
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(camera ? Color::whiteColor() : Color::rgb255(0, 122, 255));
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    cancelButton->addTarget(this, [weakSelf](Control&) {
        if (auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock()))
            self->userCancelled();
    }, TouchUpInside);
    root->addSubview(cancelButton);
    setView(root);

    std::erase_if(pickers(), [](auto& weak) { return weak.expired(); });
    pickers().push_back(std::static_pointer_cast<ImagePickerController>(shared_from_this()));
}

void ImagePickerController::userCancelled()
{
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

void ImagePickerController::Testing::setCameraAvailable(bool available)
{
    cameraAvailable = available;
}

void ImagePickerController::Testing::reset()
{
    cameraAvailable = false;
}

std::shared_ptr<ImagePickerController> ImagePickerController::Testing::current()
{
    auto& all = pickers();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto picker = it->lock();
        if (picker && picker->presentingViewController())
            return picker;
    }
    return nullptr;
}

bool ImagePickerController::Testing::pick(std::shared_ptr<Image> image)
{
    auto picker = current();
    if (!picker || !image || !offers(*picker, kUTTypeImage))
        return false;
    ImagePickerMediaInfo info;
    info.mediaType = kUTTypeImage;
    info.originalImage = image;
    if (picker->allowsEditing())
        info.editedImage = squareCrop(*image, info.cropRect);
    if (auto d = picker->delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
    return true;
}

bool ImagePickerController::Testing::pickMovie(const std::string& path)
{
    auto picker = current();
    if (!picker || path.empty() || !offers(*picker, kUTTypeMovie))
        return false;
    ImagePickerMediaInfo info;
    info.mediaType = kUTTypeMovie;
    info.mediaURL = path.front() == '/' ? "file://" + path : path;
    picker->capturingVideo_ = false;
    if (auto d = picker->delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
    return true;
}

bool ImagePickerController::Testing::cancel()
{
    auto picker = current();
    if (!picker)
        return false;
    picker->userCancelled();
    return true;
}

} // namespace platform
