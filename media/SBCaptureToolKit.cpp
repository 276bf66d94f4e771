/*
 * Names and looks after the files in the recorder's video folder, reads the recording length cap
 * and adjusts view frames. The folder path is worked out in one place, which creation, naming and
 * cleanup share. Asking for a file name creates neither the file nor the folder, so
 * createVideoFolderIfNotExist has to succeed before anything is written there. The class keeps no
 * state of its own apart from the name counter.
 */
#include "media/SBCaptureToolKit.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/View.h"

#include <atomic>
#include <filesystem>

namespace {

// A name not taken in the folder: the time to the millisecond, a counter, then the ending.
std::string newFilePath(const std::string& ending)
{
    // Shared by both kinds of file and atomic, so calls on different threads get different numbers
    // even within one millisecond.
    static std::atomic<unsigned> counter{0};
    const std::string folder = SBCaptureToolKit::getVideoSaveFolderPathString();
    const std::string stamp = platform::DateFormatter("yyyyMMddHHmmssSSS").format(platform::RunLoop::main().now());
    for (;;) {
        // The ending follows the counter directly: with the counter at 3, a merged file's name
        // ends in "-3merge.mp4".
        const std::string name = stamp + "-" + std::to_string(++counter) + ending;
        const std::string path = platform::FileManager::stringByAppendingPathComponent(folder, name);
        // The counter starts again with each run of the app, so a file from an earlier run could
        // bear the same name; the loop then tries the next number.
        if (!platform::FileManager::fileExists(path))
            return path;
    }
}

} // namespace

bool SBCaptureToolKit::createVideoFolderIfNotExist()
{
    const std::string folder = getVideoSaveFolderPathString();
    if (platform::FileManager::directoryExists(folder)) {
        // A folder left by an older build keeps the recordings private too.
        std::error_code ignored;
        // A failure to change the permissions is ignored and the method still returns true, since
        // the folder exists.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     ignored);
        return true;
    }
    if (!platform::FileManager::createDirectory(folder)) {
        platform::log("创建图片文件夹失败");
        return false;
    }
    return true;
}

std::string SBCaptureToolKit::getVideoSaveFilePathString() { return newFilePath(".mp4"); }

std::string SBCaptureToolKit::getVideoMergeFilePathString() { return newFilePath("merge.mp4"); }

std::string SBCaptureToolKit::getVideoSaveFolderPathString()
{
    return platform::FileManager::stringByAppendingPathComponent(platform::Paths::documents(), "videos");
}

void SBCaptureToolKit::removeLeftOverRecordings()
{
    // The recordings lie in the folder itself: what is below a folder of it is not theirs.
    const std::string folder = getVideoSaveFolderPathString();
    for (const auto& name : platform::FileManager::subpaths(folder)) {
        const std::string path = platform::FileManager::stringByAppendingPathComponent(folder, name);
        // What passes is an entry directly in the folder, ending in "mp4", not a directory and
        // exactly 0 bytes long. Merged files have the same extension, so empty ones go too, while
        // a recording with any content stays.
        if (name.find('/') != std::string::npos || platform::FileManager::pathExtension(name) != "mp4" ||
            platform::FileManager::directoryExists(path) || platform::FileManager::itemSize(path) != 0)
            continue;
        platform::log("removing an empty recording left by an earlier run: " + path);
        platform::FileManager::removeItem(path);
    }
}

double SBCaptureToolKit::maxVideoDuration()
{
    // Read afresh on each call, so a changed setting applies from the next call on.
    const auto stored = platform::UserDefaults::standardUserDefaults().objectForKey("Time_long");
    return stored ? platform::floatValue(*stored) : 0;
}

// Like the setters below, reads the whole frame, changes one part and writes it back, so the other
// values survive. Here the origin stays, and the view grows or shrinks at its right edge.
void SBCaptureToolKit::setViewToSizeWidth(platform::View& view, double width)
{
    platform::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOriginX(platform::View& view, double x)
{
    platform::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOriginY(platform::View& view, double y)
{
    platform::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

// Moves both coordinates with a single setFrame, where the two setters above would need two.
void SBCaptureToolKit::setViewToOrigin(platform::View& view, platform::Point origin)
{
    platform::Rect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}
