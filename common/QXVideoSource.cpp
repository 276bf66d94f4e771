/*
 * Opens the recorder or the photo library for a screen, measures the movie that comes back and
 * takes a still from it. record and pickMovie return before there is any video; the result reaches
 * the asking screen later, through its delegate methods. A picked movie then goes through
 * acceptPicked, which relies on wholeSeconds for its length.
 */
#include "common/QXVideoSource.h"

#include "common/QXPickerOpening.h"
#include "media/CaptureViewController.h"
#include "platform/av/Asset.h"
#include "platform/av/AssetImageGenerator.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"

#include <cmath>

namespace QXVideoSource {

std::shared_ptr<CaptureViewController> record(platform::ViewController& screen)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString("Time_long", std::to_string(kLongest));
    defaults.synchronize();
    auto recorder = CaptureViewController::initWithNibNameBundle("CaptureViewController", "");
    // The cast gives null when the screen does not implement the recorder's delegate interface,
    // and the recorder then has nobody to report to.
    recorder->setDelegate(std::dynamic_pointer_cast<CaptureViewControllerDelegate>(screen.shared_from_this()));
    screen.presentViewController(recorder, true);
    return recorder;
}

void pickMovie(platform::ViewController& screen)
{
    // Held weakly, so a screen that goes away before the posted block runs is not kept alive, and
    // no picker opens.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    platform::RunLoop::main().post([weakScreen] {
        if (auto self = weakScreen.lock())
            QXPickerOpening::photoLibrary(*self, true, platform::kUTTypeMovie);
    });
}

std::optional<Video> acceptPicked(platform::ImagePickerController& picker, const platform::ImagePickerMediaInfo& info)
{
    if (info.mediaType != platform::kUTTypeMovie && info.mediaType != platform::kUTTypeVideo)
        return std::nullopt;
    const std::string path = platform::FileManager::pathOfFileURL(info.mediaURL);
    // Fractions are gone before the range test: 4.9 seconds counts as 4 and is refused, 300.9
    // counts as 300 and passes. An unreadable file measures 0 and gets the too-short alert.
    const int seconds = wholeSeconds(path);
    if (seconds < kShortest || seconds > kLongest) {
        picker.dismissViewControllerAnimated(true);
        platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            seconds < kShortest ? "视频时间不能少于5秒哦" : "视频时间不能大于300秒哦", "请重新录制视频", {}, "确定", {})
            ->show();
        return std::nullopt;
    }
    return Video{path, seconds};
}

int wholeSeconds(const std::string& path)
{
    const platform::MediaTime duration = platform::Asset::assetWithURL(path)->duration();
    // A duration counts units of 1/timescale second: 2950 units at a timescale of 600 are about
    // 4.92 seconds, returned as 4.
    return duration.isValid() ? static_cast<int>(duration.value / duration.timescale) : 0;
}

std::shared_ptr<platform::Image> poster(const std::string& path, double seconds)
{
    auto generator = platform::AssetImageGenerator::assetImageGeneratorWithAsset(platform::Asset::assetWithURL(path));
    generator->setAppliesPreferredTrackTransform(true);
    // Rounds to the nearest tenth: 1.26 seconds becomes 13 units of a tenth, the frame at 1.3.
    return generator->copyCGImageAtTimeActualTimeError(platform::MediaTime::make(std::llround(seconds * 10), 10));
}

} // namespace QXVideoSource
