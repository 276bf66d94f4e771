#pragma once

#include "platform/av/MediaTime.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class MutableCompositionTrack;

// How one composition video track is drawn: a transform and an opacity, each set from a time on.
class MutableVideoCompositionLayerInstruction {
public:
    static std::shared_ptr<MutableVideoCompositionLayerInstruction> videoCompositionLayerInstructionWithAssetTrack(
        const std::shared_ptr<MutableCompositionTrack>& track);

    int trackID() const { return trackID_; }
    void setTransformAtTime(AffineTransform transform, MediaTime time);
    void setOpacityAtTime(double opacity, MediaTime time);

    // What holds at a time: the latest value set at or before it (identity and 1 before any).
    AffineTransform transformAtTime(MediaTime time) const;
    double opacityAtTime(MediaTime time) const;
    const std::vector<std::pair<MediaTime, AffineTransform>>& transformChanges() const { return transforms_; }
    const std::vector<std::pair<MediaTime, double>>& opacityChanges() const { return opacities_; }

private:
    int trackID_ = 0;
    std::vector<std::pair<MediaTime, AffineTransform>> transforms_;
    std::vector<std::pair<MediaTime, double>> opacities_;
};

// The layers drawn over a stretch of time; the first layer is on top.
class MutableVideoCompositionInstruction {
public:
    static std::shared_ptr<MutableVideoCompositionInstruction> videoCompositionInstruction()
    {
        return std::make_shared<MutableVideoCompositionInstruction>();
    }

    MediaTimeRange timeRange;
    std::vector<std::shared_ptr<MutableVideoCompositionLayerInstruction>> layerInstructions;
};

// How an export draws a composition's video: its instructions, frame rate and picture size.
class MutableVideoComposition {
public:
    static std::shared_ptr<MutableVideoComposition> videoComposition()
    {
        return std::make_shared<MutableVideoComposition>();
    }

    std::vector<std::shared_ptr<MutableVideoCompositionInstruction>> instructions;
    MediaTime frameDuration = MediaTime::make(1, 30);
    Size renderSize;

    // The instruction in force at a time, or none.
    std::shared_ptr<MutableVideoCompositionInstruction> instructionAtTime(MediaTime time) const;
};

} // namespace platform
