#pragma once

#include "platform/av/MediaError.h"

#include <optional>
#include <string>

class SBVideoRecorder;

// What the recorder tells its screen, on the main thread. For one segment: started, then
// progress every 0.05 s, then finished. Every method is optional.
class SBVideoRecorderDelegate {
public:
    virtual ~SBVideoRecorderDelegate() = default;

    virtual void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder& recorder, const std::string& url) {}
    virtual void videoRecorderDidRecordingToOutPutFileAtURLDurationRecordedVideosTotalDur(
        SBVideoRecorder& recorder, const std::string& url, double duration, double totalDuration)
    {
    }
    virtual void videoRecorderDidFinishRecordingToOutPutFileAtURLDurationTotalDurError(
        SBVideoRecorder& recorder, const std::string& url, double duration, double totalDuration,
        const std::optional<platform::MediaError>& error)
    {
    }
    // After delete-last removed an existing file; error is the removal's, if it failed.
    virtual void videoRecorderDidRemoveVideoFileAtURLTotalDurError(SBVideoRecorder& recorder, const std::string& url,
                                                                   double totalDuration,
                                                                   const std::optional<std::string>& error)
    {
    }
    // The merged file is complete.
    virtual void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(SBVideoRecorder& recorder, const std::string& url) {}
    // The merge failed: no file was made and the segments are kept.
    virtual void videoRecorderDidFailMergingVideosToOutPutFileAtURLError(SBVideoRecorder& recorder,
                                                                         const std::string& url,
                                                                         const platform::MediaError& error)
    {
    }
};
