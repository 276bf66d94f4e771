/*
 * Drives the image picker the way a user would, through its testing hooks and simulated taps, and
 * checks what reaches the delegate. The fixture puts a screen in a window; a test opens a picker
 * from that screen, which is also the usual delegate, then picks or cancels and reads what the
 * screen recorded. Picks and cancels act on whichever picker is currently up, so one must be
 * presented first. The application, picker and album hold state shared across tests, which is why
 * it is reset on both sides of each test. The later tests also probe real movie files to see what
 * editing did to them.
 */
#include "platform/av/MediaProbe.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Album.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A screen that opens pickers and takes what they hand back; it dismisses the picker itself
// after a pick, as the app's screens do.
class PickingScreen : public ViewController, public ImagePickerControllerDelegate {
public:
    // Runs inside the pick call, so by the time that call returns true a test can already read the
    // result and find the picker gone.
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                            const ImagePickerMediaInfo& info) override
    {
        // The info is copied before the dismissal, so the result stays readable after the picker
        // has gone.
        picked = info;
        picker.dismissViewControllerAnimated(true);
    }
    // Empty means nothing was handed over. Tests that pick more than once reset it in between, or
    // an earlier result would pass for a new one.
    std::optional<ImagePickerMediaInfo> picked;
};

// One that also handles cancel, and leaves the picker up.
class CancelNotingScreen : public PickingScreen {
public:
    // Only counts. Since nothing is dismissed here, a test that cancels with this delegate has to
    // take the picker down itself.
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
    int cancels = 0;
};

// 200 x 100 pixels: a red band, a green square in the middle, a blue band.
std::shared_ptr<Image> bandedPhoto()
{
    // Rows from the top, four bytes a pixel in the order red, green, blue, alpha.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Columns 0 to 49 are red, 50 to 149 green and 150 to 199 blue. The green part is
            // exactly the centred 100 x 100 square, so a crop shifted by a single column would
            // show red at its left edge or blue at its right.
            const uint8_t r = x < 50 ? 255 : 0, g = x >= 50 && x < 150 ? 255 : 0, b = x >= 150 ? 255 : 0;
            pixels.insert(pixels.end(), {r, g, b, 255});
        }
    }
    return Image::create(200, 100, 1, ImageOrientation::Up, std::move(pixels));
}

class ImagePickerControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resets come before the window is shown, so the window and its root screen are set up
        // in a fresh application.
        Application::shared().resetForTesting();
        ImagePickerController::Testing::reset();
        Album::Testing::reset();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Undoes what a test switched on, such as the camera, so the next one does not inherit it.
        ImagePickerController::Testing::reset();
        Album::Testing::reset();
        Application::shared().resetForTesting();
    }

    // The delegate is taken as a weak pointer, so the caller must keep it alive for as long as the
    // picker may call it. Media types and editing are set by the tests afterwards, on the picker
    // that is returned.
    std::shared_ptr<ImagePickerController> openPicker(std::weak_ptr<ImagePickerControllerDelegate> delegate)
    {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setDelegate(std::move(delegate));
        screen->presentViewController(picker, true);
        return picker;
    }

    // The tiles of the library's grid.
    static std::vector<std::shared_ptr<Button>> tiles(ImagePickerController& picker)
    {
        // Takes the first scroll view found as the grid. A picker without one gives an empty list,
        // the same answer as a grid without tiles.
        auto grids = finger::findViewsOfType<ScrollView>(*picker.view());
        return grids.empty() ? std::vector<std::shared_ptr<Button>>{} : finger::findViewsOfType<Button>(*grids.front());
    }

    // GoogleTest builds a new fixture for each test, so the window, the screen and its cancel
    // count start afresh.
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<CancelNotingScreen> screen = std::make_shared<CancelNotingScreen>();
};

TEST_F(ImagePickerControllerTest, ThisMachineHasAPhotoLibraryButNoCameraUnlessATestGivesOne)
{
    using Source = ImagePickerControllerSourceType;
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(ImagePickerController::availableMediaTypesForSourceType(Source::Camera).empty());
    auto picker = std::make_shared<ImagePickerController>();
    Log::startCapture();
    // An unavailable source is refused with a log line and the previous one stays in force.
    // Capture has to be running before this call for the line to be seen.
    picker->setSourceType(Source::Camera);
    EXPECT_TRUE(Log::capturedContains("not available"));
    Log::stopCapture();
    EXPECT_EQ(picker->sourceType(), Source::PhotoLibrary);

    ImagePickerController::Testing::setCameraAvailable(true);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(ImagePickerController::isCameraDeviceAvailable(ImagePickerControllerCameraDevice::Front));
    EXPECT_EQ(ImagePickerController::availableMediaTypesForSourceType(Source::Camera),
              (std::vector<std::string>{"public.image", "public.movie"}));
    picker->setSourceType(Source::Camera);
    EXPECT_EQ(picker->sourceType(), Source::Camera);
}

TEST_F(ImagePickerControllerTest, APickedPhotoReachesTheDelegateWithItsSquareEditWhenEditingIsAllowed)
{
    EXPECT_FALSE(ImagePickerController::Testing::pick(bandedPhoto())); // nothing on screen yet
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        // Without this the second round could pass on the first round's photo.
        screen->picked.reset();
        auto picker = openPicker(screen);
        picker->setAllowsEditing(editing);
        EXPECT_EQ(ImagePickerController::Testing::current(), picker);
        // Kept so the delegate's original can be compared by pointer: it must be this very image,
        // not an equal copy.
        auto photo = bandedPhoto();
        ASSERT_TRUE(ImagePickerController::Testing::pick(photo));
        ASSERT_TRUE(screen->picked);
        EXPECT_EQ(screen->picked->mediaType, "public.image");
        EXPECT_EQ(screen->picked->originalImage, photo);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_EQ(ImagePickerController::Testing::current(), nullptr);
        if (!editing) {
            EXPECT_EQ(screen->picked->editedImage, nullptr);
            continue;
        }
        auto edited = screen->picked->editedImage;
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(edited->size(), (Size{100, 100}));
        // The largest centred square of a 200 x 100 photo has side 100 and starts at x = (200 -
        // 100) / 2 = 50, y = 0.
        EXPECT_EQ(screen->picked->cropRect, Rect(50, 0, 100, 100));
        // Opposite corners are enough: a crop too far left shows red in the first, one too far
        // right shows blue in the last.
        EXPECT_EQ(edited->pixelAt(0, 0), Color::greenColor());
        EXPECT_EQ(edited->pixelAt(99, 99), Color::greenColor());
    }
}

TEST_F(ImagePickerControllerTest, AMoviePickerHandsBackTheFileURL)
{
    auto picker = openPicker(screen);
    picker->setMediaTypes({kUTTypeMovie});
    // A kind of media the picker was not set to take is refused, and the delegate hears nothing.
    EXPECT_FALSE(ImagePickerController::Testing::pick(bandedPhoto()));
    EXPECT_FALSE(screen->picked);
    ASSERT_TRUE(ImagePickerController::Testing::pickMovie("/tmp/capture/clip.mov"));
    ASSERT_TRUE(screen->picked);
    EXPECT_EQ(screen->picked->mediaType, "public.movie");
    // The URL is the scheme put before an absolute path, hence three slashes.
    EXPECT_EQ(screen->picked->mediaURL, "file:///tmp/capture/clip.mov");
    EXPECT_EQ(screen->picked->originalImage, nullptr);
}

TEST_F(ImagePickerControllerTest, CancelGoesToTheDelegateOrElseThePickerDismissesItself)
{
    // A delegate that handles cancel decides; this one leaves the picker up.
    auto picker = openPicker(screen);
    EXPECT_TRUE(ImagePickerController::Testing::cancel());
    EXPECT_EQ(screen->cancels, 1);
    EXPECT_EQ(screen->presentedViewController(), picker);
    // The picker's own cancel button does the same.
    EXPECT_TRUE(finger::tap(*finger::findViewWithText(*picker->view(), "取消")));
    EXPECT_EQ(screen->cancels, 2);
    // The delegate left the picker up, so it is taken down by hand before the cases below present
    // their own.
    screen->dismissViewControllerAnimated(false);

    struct Case {
        const char* name;
        std::shared_ptr<ImagePickerControllerDelegate> delegate;
    };
    // The array owns the first delegate. The picker is handed only a weak pointer, so a temporary
    // would be gone before the cancel and the case would turn into the second one.
    const Case cases[] = {
        {"a delegate without cancel", std::make_shared<PickingScreen>()},
        {"no delegate", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPicker(c.delegate);
        ASSERT_NE(screen->presentedViewController(), nullptr);
        EXPECT_TRUE(ImagePickerController::Testing::cancel());
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
    // Still the two from above: the screen only presented these pickers and was not their
    // delegate.
    EXPECT_EQ(screen->cancels, 2);
    // With no picker up there is nothing to cancel.
    EXPECT_FALSE(ImagePickerController::Testing::cancel());
}

TEST_F(ImagePickerControllerTest, TheLibraryShowsTheAlbumAsItsMediaTypesAllowAndATilePicksWhatItShows)
{
    auto photos = openPicker(screen);
    window->layoutIfNeeded();
    const auto photoTiles = tiles(*photos);
    ASSERT_EQ(photoTiles.size(), 7u); // the sample album's pictures, each once
    EXPECT_FALSE(ImagePickerController::Testing::pickAlbumItem("太极示范")) << "a photo picker offers no movie";
    EXPECT_FALSE(ImagePickerController::Testing::pickAlbumItem("没有这张"));
    // The tap returns the view it landed on, so this also shows that nothing covers the tile.
    EXPECT_EQ(finger::tap(*photoTiles[0]), photoTiles[0]);
    ASSERT_TRUE(screen->picked);
    EXPECT_EQ(screen->picked->mediaType, "public.image");
    // The first tile stands for this asset, so the picked image must have its dimensions.
    auto venue = Album::assetNamed("武术馆")->defaultRepresentation();
    ASSERT_TRUE(screen->picked->originalImage);
    EXPECT_EQ(screen->picked->originalImage->size(), venue.dimensions());

    screen->picked.reset();
    auto movies = std::make_shared<ImagePickerController>();
    // Set before the picker is presented, unlike in the tests that go through openPicker.
    movies->setMediaTypes({kUTTypeMovie});
    movies->setDelegate(screen);
    screen->presentViewController(movies, false);
    window->layoutIfNeeded();
    EXPECT_EQ(tiles(*movies).size(), 2u);
    ASSERT_TRUE(ImagePickerController::Testing::pickAlbumItem("太极示范"));
    ASSERT_TRUE(screen->picked);
    EXPECT_EQ(screen->picked->mediaType, "public.movie");
    const std::string path = Album::assetNamed("太极示范")->defaultRepresentation().path();
    EXPECT_EQ(screen->picked->mediaURL, "file://" + path);
    EXPECT_TRUE(FileManager::fileExists(path));
}

TEST_F(ImagePickerControllerTest, WithoutTheUsersLeaveTheLibraryShowsNothing)
{
    // Denied before the picker opens, so it never starts out with access.
    Album::setAuthorizationStatus(AuthorizationStatus::Denied);
    auto picker = openPicker(screen);
    window->layoutIfNeeded();
    EXPECT_TRUE(tiles(*picker).empty());
    EXPECT_TRUE(finger::findViewWithText(*picker->view(), "此应用没有权限访问您的照片或视频。"));
}

} // namespace

namespace {

// Gives -1 for a file that cannot be probed, which is far outside the tolerance of the lengths
// expected below, so a broken file fails the comparison.
double lengthOf(const std::string& path)
{
    std::string error;
    auto info = av::probeMedia(path, error);
    return info ? info->duration : -1;
}

TEST_F(ImagePickerControllerTest, AnEditingPickerHandsANewFileWithThePartOfTheMovieTheUserKept)
{
    TemporaryHome home;
    const std::string album = Album::assetNamed("太极示范")->defaultRepresentation().path();
    // Taken before any pick, to compare once the trimming is done.
    const auto albumBytes = std::filesystem::file_size(album);
    // A trim is a start and an end in seconds, not a start and a length: {2, 5} keeps 5 - 2 = 3
    // seconds. No trim keeps the whole 8 seconds but still yields a new file.
    struct Case {
        std::optional<ImagePickerController::Trim> trim;
        double length;
    } cases[] = {{std::nullopt, 8.0}, {ImagePickerController::Trim{2, 5}, 3.0},
                 {ImagePickerController::Trim{0, 6.5}, 6.5}};
    std::vector<std::string> handed;
    for (const Case& c : cases) {
        auto picker = openPicker(screen);
        picker->setMediaTypes({kUTTypeMovie});
        picker->setAllowsEditing(true);
        screen->picked.reset();
        ASSERT_TRUE(ImagePickerController::Testing::pickAlbumItem("太极示范", c.trim));
        ASSERT_TRUE(screen->picked);
        const std::string url = screen->picked->mediaURL;
        ASSERT_TRUE(url.starts_with("file://" + Paths::temporary() + "/")) << url;
        const std::string path = url.substr(7);
        EXPECT_NEAR(lengthOf(path), c.length, 0.15) << path;
        std::string error;
        EXPECT_EQ(av::probeMedia(path, error)->width, 640);
        using std::filesystem::perms;
        // The mask leaves just the read, write and execute bits, so the file must be readable and
        // writable by its owner and closed to group and others.
        EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write)
            << "private to the user";
        handed.push_back(path);
        // Each round gets a fresh application, and the screen is made root again so the next
        // picker has something to be presented from.
        Application::shared().resetForTesting();
        window->setRootViewController(screen);
    }
    // Picking the same movie again gives a new name, so an earlier result is not overwritten.
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    EXPECT_EQ(std::filesystem::file_size(album), albumBytes) << "the album's own file is never handed out";

    // A movie filmed upright stays upright when trimmed.
    av::MovieWriter::Options turned{.width = 64, .height = 36, .audio = false, .rotationDegrees = 90};
    const std::string upright = home.path() + "/upright.mp4";
    std::string error;
    ASSERT_TRUE(av::writeGeneratedMovie(upright, turned, 3, error)) << error;
    auto picker = openPicker(screen);
    picker->setMediaTypes({kUTTypeMovie});
    picker->setAllowsEditing(true);
    ASSERT_TRUE(ImagePickerController::Testing::pickMovie(upright, ImagePickerController::Trim{1, 2}));
    auto info = av::probeMedia(screen->picked->mediaURL.substr(7), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->rotationDegrees, 90);
    EXPECT_NEAR(info->duration, 1, 0.1);
}

TEST_F(ImagePickerControllerTest, WithoutEditingTheTrimCountsForNothingAndAnUnreadableMovieIsNotHanded)
{
    TemporaryHome home;
    auto picker = openPicker(screen);
    picker->setMediaTypes({kUTTypeMovie});
    // With editing off the trim is ignored and the album's own file is handed over, not a copy.
    ASSERT_TRUE(ImagePickerController::Testing::pickAlbumItem("太极示范", ImagePickerController::Trim{2, 5}));
    ASSERT_TRUE(screen->picked);
    EXPECT_EQ(screen->picked->mediaURL, "file://" + Album::assetNamed("太极示范")->defaultRepresentation().path());

    Application::shared().resetForTesting();
    window->setRootViewController(screen);
    screen->picked.reset();
    picker = openPicker(screen);
    picker->setMediaTypes({kUTTypeMovie});
    picker->setAllowsEditing(true);
    const std::string broken = home.path() + "/broken.mp4";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // picker reads them.
    std::ofstream(broken) << "no movie here";
    EXPECT_FALSE(ImagePickerController::Testing::pickMovie(broken, ImagePickerController::Trim{0, 1}));
    EXPECT_FALSE(screen->picked);
    // Covers both picks: the unedited one made no copy, and the failed trim removed or never began
    // its output.
    EXPECT_TRUE(FileManager::subpaths(Paths::temporary()).empty()) << "nothing half written is left";
}

} // namespace
