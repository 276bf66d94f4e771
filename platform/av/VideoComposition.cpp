/*
 * Answers which transform, opacity and instruction hold at a given time. A layer instruction keeps
 * its changes as lists in time order: setFrom upholds that order and valueAt depends on it.
 */
#include "platform/av/VideoComposition.h"

#include "platform/av/MutableComposition.h"

#include <algorithm>

namespace platform {

namespace {

// A change at a time already in the list replaces the old one, so a time appears only once.
template <typename T>
void setFrom(std::vector<std::pair<MediaTime, T>>& changes, MediaTime time, T value)
{
    auto at = std::find_if(changes.begin(), changes.end(), [&](const auto& change) { return change.first == time; });
    if (at != changes.end()) {
        at->second = value;
        return;
    }
    changes.emplace_back(time, value);
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

template <typename T>
T valueAt(const std::vector<std::pair<MediaTime, T>>& changes, MediaTime time, T before)
{
    T value = before;
    // Later changes overwrite earlier ones: with 1 set at 0 s and 0.5 at 2 s, 1 s gives 1 and 3 s
    // gives 0.5.
    for (const auto& [from, set] : changes)
        if (from <= time)
            value = set;
    return value;
}

} // namespace

std::shared_ptr<MutableVideoCompositionLayerInstruction>
MutableVideoCompositionLayerInstruction::videoCompositionLayerInstructionWithAssetTrack(
    const std::shared_ptr<MutableCompositionTrack>& track)
{
    auto instruction = std::make_shared<MutableVideoCompositionLayerInstruction>();
    instruction->trackID_ = track ? track->trackID() : 0;
    return instruction;
}

void MutableVideoCompositionLayerInstruction::setTransformAtTime(AffineTransform transform, MediaTime time)
{
    setFrom(transforms_, time, transform);
}

void MutableVideoCompositionLayerInstruction::setOpacityAtTime(double opacity, MediaTime time)
{
    // Kept within 0 and 1, so 1.5 is stored as 1.
    setFrom(opacities_, time, std::clamp(opacity, 0.0, 1.0));
}

AffineTransform MutableVideoCompositionLayerInstruction::transformAtTime(MediaTime time) const
{
    return valueAt(transforms_, time, AffineTransform::identity());
}

double MutableVideoCompositionLayerInstruction::opacityAtTime(MediaTime time) const
{
    return valueAt(opacities_, time, 1.0);
}

std::shared_ptr<MutableVideoCompositionInstruction> MutableVideoComposition::instructionAtTime(MediaTime time) const
{
    // Null entries are skipped, and where time ranges overlap the instruction earlier in the list
    // wins.
    for (const auto& instruction : instructions)
        if (instruction && instruction->timeRange.containsTime(time))
            return instruction;
    return nullptr;
}

} // namespace platform
