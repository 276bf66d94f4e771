/*
 * Builds the picker's screen and turns a choice or a cancel into a call on the delegate. A tap on
 * an album tile and the Testing calls meet in the same finishPicking methods, which check the
 * offered media types, make the edited copy if editing is allowed, and pass on an
 * ImagePickerMediaInfo. loadView also enters the picker in a shared list that Testing::current
 * searches, so a picker can be driven from there once its view has loaded and while it is
 * presented. The source type shapes the view as it is built; changing it later does not rebuild
 * the screen.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/av/MovieTrim.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Album.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform {

namespace {

// Shared by all pickers. A picker already set to Camera keeps that source when this turns false,
// as it is checked when the source is set.
bool cameraAvailable = false;

// Weak references, so the list does not keep a dismissed picker alive. loadView appends, which
// leaves the latest loaded at the back.
std::vector<std::weak_ptr<ImagePickerController>>& pickers()
{
    static std::vector<std::weak_ptr<ImagePickerController>> all;
    return all;
}

// Matches the whole type string: a picker whose list holds just kUTTypeVideo offers no movies.
bool offers(const ImagePickerController& picker, const char* mediaType)
{
    const auto& types = picker.mediaTypes();
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

// The editor's default crop: the largest centred square.
std::shared_ptr<Image> squareCrop(const Image& image, Rect& cropRect)
{
    // For 400 x 300 pixels the side is 300, left 50 and top 0. An odd difference rounds down,
    // leaving the extra pixel on the right or bottom.
    const int side = std::min(image.pixelWidth(), image.pixelHeight());
    const int left = (image.pixelWidth() - side) / 2;
    const int top = (image.pixelHeight() - side) / 2;
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    const auto& source = image.pixels();
    for (int y = 0; y < side; ++y) {
        // Four bytes a pixel: with width 400, left 50 and top 0, row 2 starts at byte (2 * 400 +
        // 50) * 4 = 3400.
        const auto from = source.begin() + (ptrdiff_t(top + y) * image.pixelWidth() + left) * 4;
        std::copy(from, from + ptrdiff_t(side) * 4, pixels.begin() + ptrdiff_t(y) * side * 4);
    }
    // The crop rect is in points, not pixels: at scale 2, a side of 300 and a left of 50 become
    // 150 and 25. The rows are copied unturned, so the new image takes over the source's
    // orientation.
    const double points = side / image.scale();
    cropRect = Rect(left / image.scale(), top / image.scale(), points, points);
    return Image::create(side, side, image.scale(), image.orientation(), std::move(pixels));
}

} // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType sourceType)
{
    return sourceType != ImagePickerControllerSourceType::Camera || cameraAvailable;
}

// The device is ignored: front and rear get the same answer.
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

// A second call during a capture returns false and leaves that capture running. The flag falls in
// stopVideoCapture or when a movie is handed over.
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
    // The picker owns its view and so this button; a strong capture here would form a cycle and
    // neither would be freed.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    cancelButton->addTarget(this, [weakSelf](Control&) {
        if (auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock()))
            self->userCancelled();
    }, TouchUpInside);
    root->addSubview(cancelButton);
    if (!camera)
        addAlbumGrid(*root);
    setView(root);

    // Dropping dead entries on each load keeps the list from growing with every picker opened.
    std::erase_if(pickers(), [](auto& weak) { return weak.expired(); });
    pickers().push_back(std::static_pointer_cast<ImagePickerController>(shared_from_this()));
}

void ImagePickerController::addAlbumGrid(View& root)
{
    const Rect area(0, 64, root.bounds().width(), root.bounds().height() - 64);
    // Other statuses, including one where the user has not answered yet, go on to the grid.
    if (Album::authorizationStatus() == AuthorizationStatus::Denied ||
        Album::authorizationStatus() == AuthorizationStatus::Restricted) {
        auto notice = std::make_shared<Label>(area);
        notice->setText("此应用没有权限访问您的照片或视频。");
        notice->setTextAlignment(TextAlignment::Center);
        notice->setNumberOfLines(0);
        root.addSubview(notice);
        return;
    }
    // Four to a row, a point apart, as the platform's photo grid.
    constexpr int columns = 4;
    // At width 320 a tile is (320 - 3) / 4 = 79.25 wide, so index 5 sits in column 1, row 1, at
    // (80.25, 80.25).
    const double side = (area.width() - (columns - 1)) / columns;
    auto grid = std::make_shared<ScrollView>(area);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Counts the tiles placed, not the assets seen, so skipped assets leave no holes in the grid.
    int index = 0;
    for (auto& asset : Album::assets()) {
        if (!offersAsset(*asset))
            continue;
        auto tile = std::make_shared<Button>(Rect((index % columns) * (side + 1), (index / columns) * (side + 1), side, side));
        tile->setBackgroundImage(asset->thumbnail(), ControlStateNormal);
        // The handler holds its own copy of asset for as long as the tile exists. It passes no
        // trim, so a tapped movie is kept whole even when editing is allowed.
        tile->addTarget(this, [weakSelf, asset](Control&) {
            if (auto self = std::static_pointer_cast<ImagePickerController>(weakSelf.lock()))
                self->finishPickingAsset(*asset);
        }, TouchUpInside);
        grid->addSubview(tile);
        ++index;
    }
    // Rounds up to whole rows: 9 tiles give (9 + 3) / 4 = 3 rows, and none give a height of 0.
    grid->setContentSize({area.width(), ((index + columns - 1) / columns) * (side + 1)});
    root.addSubview(grid);
}

bool ImagePickerController::offersAsset(const AlbumAsset& asset) const
{
    // Whatever is not a photo counts as a movie, the same split finishPickingAsset makes.
    return offers(*this, asset.type() == AssetType::Photo ? kUTTypeImage : kUTTypeMovie);
}

bool ImagePickerController::finishPickingImage(std::shared_ptr<Image> image)
{
    if (!image || !offers(*this, kUTTypeImage))
        return false;
    // The delegate may dismiss the picker and drop the last outside reference during its callback;
    // this one holds it until the method returns.
    auto keep = shared_from_this();
    ImagePickerMediaInfo info;
    info.mediaType = kUTTypeImage;
    info.originalImage = image;
    if (allowsEditing_)
        info.editedImage = squareCrop(*image, info.cropRect);
    // Without a delegate the pick still returns true, and the picker stays on screen.
    if (auto d = delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    return true;
}

std::string ImagePickerController::editedMovie(const std::string& path, const std::optional<Trim>& trim)
{
    // What the user picked is theirs alone: the copy is private from its first byte.
    const std::string copy = FileManager::createUniqueFile(Paths::temporary(), "trim.", ".mp4");
    if (copy.empty()) {
        log("image picker: no file for the movie in " + Paths::temporary());
        return {};
    }
    std::string error;
    bool written = false;
    if (trim) {
        written = av::trimMovie(path, copy, trim->start, trim->end, error);
    } else {
        const auto bytes = FileManager::readFile(path);
        written = bytes && FileManager::writeFile(copy, *bytes);
        // Set before the outcome is known; it is read only when written is false.
        error = "cannot copy " + path;
    }
    if (!written) {
        // createUniqueFile has already made the file, so a failed write would otherwise leave it
        // behind.
        FileManager::removeItem(copy);
        log("image picker: the movie could not be kept: " + error);
        return {};
    }
    return copy;
}

bool ImagePickerController::finishPickingMovie(const std::string& path, const std::optional<Trim>& trim)
{
    if (path.empty() || !offers(*this, kUTTypeMovie))
        return false;
    auto keep = shared_from_this();
    const std::string local = FileManager::pathOfFileURL(path);
    // Only a local file is copied or trimmed. Without editing, or for a URL that is not a local
    // file, the path goes on as given and the trim is ignored.
    const std::string handed = allowsEditing_ && local.starts_with("/") ? editedMovie(local, trim) : path;
    // editedMovie failed: the delegate hears nothing and a running capture stays marked as
    // running. Past this check front() has a character to read.
    if (handed.empty())
        return false;
    ImagePickerMediaInfo info;
    info.mediaType = kUTTypeMovie;
    info.mediaURL = handed.front() == '/' ? "file://" + handed : handed;
    // Cleared before the callback, so the delegate sees the capture as ended and can start
    // another.
    capturingVideo_ = false;
    if (auto d = delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    return true;
}

bool ImagePickerController::finishPickingAsset(const AlbumAsset& asset, const std::optional<Trim>& trim)
{
    // The trim is dropped for a photo. A null full-resolution image is turned down by
    // finishPickingImage, which returns false.
    const auto representation = asset.defaultRepresentation();
    return asset.type() == AssetType::Photo ? finishPickingImage(representation.fullResolutionImage())
                                            : finishPickingMovie(representation.path(), trim);
}

void ImagePickerController::userCancelled()
{
    auto keep = shared_from_this();
    // With a delegate, dismissing is its job: an override that does not dismiss leaves the picker
    // on screen.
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
    // Walks from the latest loaded backwards, passing over pickers that are gone or no longer
    // presented.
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
    return picker && picker->finishPickingImage(std::move(image));
}

bool ImagePickerController::Testing::pickMovie(const std::string& path, std::optional<Trim> trim)
{
    auto picker = current();
    return picker && picker->finishPickingMovie(path, trim);
}

// Needs no tile, so it also works on a camera picker, which has no grid. The offered media types
// still apply.
bool ImagePickerController::Testing::pickAlbumItem(const std::string& name, std::optional<Trim> trim)
{
    auto picker = current();
    auto asset = Album::assetNamed(name);
    return picker && asset && picker->finishPickingAsset(*asset, trim);
}

bool ImagePickerController::Testing::cancel()
{
    auto picker = current();
    if (!picker)
        return false;
    // The true below means the picker was told, not that it has closed; the delegate decides that.
    picker->userCancelled();
    return true;
}

} // namespace platform
