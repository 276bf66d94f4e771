#pragma once

#include "platform/av/MediaError.h"
#include "platform/av/MutableComposition.h"
#include "platform/av/VideoComposition.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* AssetExportPresetLowQuality = "AVAssetExportPresetLowQuality";
inline constexpr const char* AssetExportPresetMediumQuality = "AVAssetExportPresetMediumQuality";
inline constexpr const char* AssetExportPresetHighestQuality = "AVAssetExportPresetHighestQuality";
inline constexpr const char* FileTypeMPEG4 = "public.mpeg-4";

enum class AssetExportSessionStatus { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };

// Exports a composition to a new MP4 file: every frame is decoded from the source movies, drawn
// as the video composition says (without one, the first video track as it is) and encoded again;
// the sound of the audio tracks is mixed, with silence where they have none. The work runs in
// the background; the completion runs on the main loop once the status is Completed, Failed or
// Cancelled. An existing file at the output is refused; a failed or cancelled export leaves no
// file. A started session keeps itself until its completion has run, so the caller need not hold
// it. A movie file (an Asset) exports as a composition of all of it, keeping its rotation.
class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
public:
    static std::shared_ptr<AssetExportSession> exportSessionWithAssetPresetName(
        std::shared_ptr<const MutableComposition> asset, const std::string& presetName);
    // Null for a movie that cannot be read.
    static std::shared_ptr<AssetExportSession> exportSessionWithAssetPresetName(const std::shared_ptr<const Asset>& asset,
                                                                              const std::string& presetName);
    // The presets an export of the movie can use: none for a file that is no movie with a picture.
    static std::vector<std::string> exportPresetsCompatibleWithAsset(const std::shared_ptr<const Asset>& asset);

    const std::string& presetName() const { return presetName_; }
    std::shared_ptr<const MutableComposition> asset() const { return asset_; }
    std::shared_ptr<const MutableVideoComposition> videoComposition() const { return videoComposition_; }
    void setVideoComposition(std::shared_ptr<const MutableVideoComposition> composition) { videoComposition_ = std::move(composition); }
    const std::string& outputURL() const { return outputURL_; }
    void setOutputURL(const std::string& path) { outputURL_ = path; }
    const std::string& outputFileType() const { return outputFileType_; }
    void setOutputFileType(const std::string& type) { outputFileType_ = type; }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetwork_; }
    void setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetwork_ = optimize; }

    // Once only; a second call is ignored.
    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    // Stops a waiting or running export: it ends Cancelled, its completion still runs and its
    // partial file is gone. An export that has already ended keeps its status.
    void cancelExport();
    AssetExportSessionStatus status() const { return status_; }
    // Set when the status is Failed.
    std::optional<MediaError> error() const;

    // Tests: told of each session as it starts, so they can read what was built; the reset
    // drops the observer.
    using StartObserver = std::function<void(const std::shared_ptr<AssetExportSession>&)>;
    static void observeStartsForTesting(StartObserver observer);
    static void resetForTesting();

private:
    void run();

    std::string presetName_;
    std::shared_ptr<const MutableComposition> asset_;
    std::shared_ptr<const MutableVideoComposition> videoComposition_;
    std::string outputURL_;
    std::string outputFileType_;
    bool optimizeForNetwork_ = false;
    bool started_ = false;
    int rotationDegrees_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::atomic<AssetExportSessionStatus> status_ = AssetExportSessionStatus::Unknown;
    std::optional<MediaError> error_; // written by the worker before the status says Failed
};

} // namespace platform
