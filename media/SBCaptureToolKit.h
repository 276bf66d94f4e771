#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace platform {
class View;
}

// The recorder's folder and file names, the shortest video that may be finished, the length cap
// it records to, and four small helpers that change one part of a view's frame.
class SBCaptureToolKit {
public:
    // A video shorter than this cannot be finished: the bar marks it and OK waits for it.
    static constexpr double kMinimumSeconds = 5;

    // Documents/videos, made private to the user (0700) when missing; NO (logged) when it
    // cannot be made.
    static bool createVideoFolderIfNotExist();
    // A new segment file and a new merged file in that folder. Names carry the local time to the
    // millisecond and a counter, and skip names already taken, so they never collide.
    static std::string getVideoSaveFilePathString();
    static std::string getVideoMergeFilePathString();
    // Documents/videos, whether or not it exists yet.
    static std::string getVideoSaveFolderPathString();
    // Removes the empty movies in that folder: a recording claims its file when it starts and
    // fills it when it stops, so an app killed while filming leaves one behind. Run at launch,
    // when no recording can be under way (one home runs one app).
    static void removeLeftOverRecordings();

    // The cap, in seconds: the float value of the user default "Time_long", read at every use
    // (missing or not a number: 0, so nothing records).
    static double maxVideoDuration();

    static void setViewToSizeWidth(platform::View& view, double width);
    static void setViewToOriginX(platform::View& view, double x);
    static void setViewToOriginY(platform::View& view, double y);
    static void setViewToOrigin(platform::View& view, platform::Point origin);
};
