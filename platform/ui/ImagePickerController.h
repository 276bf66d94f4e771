#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/ImagePickerMediaInfo.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AlbumAsset;

enum class ImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class ImagePickerControllerCameraDevice { Rear = 0, Front = 1 };
enum class ImagePickerControllerCameraCaptureMode { Photo = 0, Video = 1 };
enum class ImagePickerControllerQualityType { High = 0, Medium = 1, Low = 2 };

// The system's photo library and camera screen, presented modally by the app. There is no
// camera on this machine unless a test says so (Testing::setCameraAvailable); the photo
// library is always there: the album (Album.h), its pictures and movies as the media types
// allow, shown as a grid whose tiles pick what they show (nothing when the user has not allowed
// the album). What the user shoots or picks may also come from the test side: Testing::pick,
// pickMovie, pickAlbumItem and cancel act on the picker on screen. The picker's own "取消"
// button cancels too. A picker that allows editing lets the user trim a movie: it hands over a
// new file in Paths::temporary(), private to the user, holding the part kept (all of it unless
// the user trimmed), never the album's own file; the folder is emptied at the next launch.
class ImagePickerController : public ViewController {
public:
    static bool isSourceTypeAvailable(ImagePickerControllerSourceType sourceType);
    static bool isCameraDeviceAvailable(ImagePickerControllerCameraDevice device);
    static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerControllerSourceType sourceType);

    ImagePickerControllerSourceType sourceType() const { return sourceType_; }
    // A source that is not available is refused (logged); the picker keeps its source.
    void setSourceType(ImagePickerControllerSourceType sourceType);
    // The media the user may pick; photos only unless the app says otherwise.
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> mediaTypes) { mediaTypes_ = std::move(mediaTypes); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    ImagePickerControllerCameraDevice cameraDevice() const { return cameraDevice_; }
    void setCameraDevice(ImagePickerControllerCameraDevice device) { cameraDevice_ = device; }
    ImagePickerControllerCameraCaptureMode cameraCaptureMode() const { return captureMode_; }
    void setCameraCaptureMode(ImagePickerControllerCameraCaptureMode mode) { captureMode_ = mode; }
    double videoMaximumDuration() const { return videoMaximumDuration_; }
    void setVideoMaximumDuration(double seconds) { videoMaximumDuration_ = seconds; }
    ImagePickerControllerQualityType videoQuality() const { return videoQuality_; }
    void setVideoQuality(ImagePickerControllerQualityType quality) { videoQuality_ = quality; }
    bool showsCameraControls() const { return showsCameraControls_; }
    void setShowsCameraControls(bool shows) { showsCameraControls_ = shows; }

    // Camera controls the app may drive itself; recorded only (the media comes from Testing).
    void takePicture() {}
    bool startVideoCapture();
    void stopVideoCapture() { capturingVideo_ = false; }
    bool isCapturingVideo() const { return capturingVideo_; }

    // The seconds of a movie the user keeps in the trimmer.
    struct Trim {
        double start = 0;
        double end = 0;
    };

    void loadView() override;

    // The user and the machine, as tests play them.
    class Testing {
    public:
        static void setCameraAvailable(bool available);
        // Back to no camera.
        static void reset();
        // The picker presented now, the latest if several.
        static std::shared_ptr<ImagePickerController> current();
        // The user chooses (or shoots) a photo / a movie file on the current picker: false when
        // there is no picker, it does not offer that kind of media, or the trimmed movie could
        // not be written. A trim counts only where the picker allows editing.
        static bool pick(std::shared_ptr<Image> image);
        static bool pickMovie(const std::string& path, std::optional<Trim> trim = std::nullopt);
        // The album's item of that name (with or without its extension), picture or movie.
        static bool pickAlbumItem(const std::string& name, std::optional<Trim> trim = std::nullopt);
        static bool cancel();
    };

private:
    void userCancelled();
    void addAlbumGrid(View& root);
    bool offersAsset(const AlbumAsset& asset) const;
    // The user's choice: false when the picker does not offer that kind of media.
    bool finishPickingImage(std::shared_ptr<Image> image);
    bool finishPickingMovie(const std::string& path, const std::optional<Trim>& trim = std::nullopt);
    bool finishPickingAsset(const AlbumAsset& asset, const std::optional<Trim>& trim = std::nullopt);
    // The edited copy of a movie the user picked: its path, empty when it could not be written.
    static std::string editedMovie(const std::string& path, const std::optional<Trim>& trim);

    ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kUTTypeImage};
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    ImagePickerControllerCameraDevice cameraDevice_ = ImagePickerControllerCameraDevice::Rear;
    ImagePickerControllerCameraCaptureMode captureMode_ = ImagePickerControllerCameraCaptureMode::Photo;
    double videoMaximumDuration_ = 600;
    ImagePickerControllerQualityType videoQuality_ = ImagePickerControllerQualityType::Medium;
    bool showsCameraControls_ = true;
    bool capturingVideo_ = false;
};

} // namespace platform
