/*
 * Runs an export in three stages. The starting call copies the composition into a plan, a job on
 * the media queue renders that plan, and the main loop then runs the completion. Rendering mixes
 * the whole sound first, then walks the frames in time order, drawing the layers onto one canvas
 * and writing each frame with its share of the sound. While the job runs, the session and the job
 * meet in the cancel flag, the status and the error, so the order in which the last two are
 * written matters.
 */
#include "platform/av/AssetExportSession.h"

#include "platform/av/MediaQueue.h"
#include "platform/av/MovieReader.h"
#include "platform/av/PictureDrawing.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr int kSampleRate = 44100;

// Guards startObserver, which a test may set while another thread starts an export.
std::mutex observerMutex;
AssetExportSession::StartObserver startObserver;

using Segment = MutableCompositionTrack::Segment;

// What the export draws and mixes, copied when it starts so that later changes to the
// composition cannot reach the worker.
struct Plan {
    struct Layer {
        MutableVideoCompositionLayerInstruction instruction;
        // Each layer owns its copy, and render() keys its decoders by the address of these
        // elements, so the vectors must not change while a plan is rendered.
        std::vector<Segment> segments;
    };
    struct Instruction {
        MediaTimeRange timeRange;
        std::vector<Layer> layers; // the first on top
    };

    std::string output;
    double duration = 0;
    int fps = 30;
    int width = 0;
    int height = 0;
    int rotationDegrees = 0;
    bool audio = false;
    std::vector<Instruction> instructions;
    std::vector<Segment> audioSegments;
};

// Finds the segment on screen at a time in the composition, or null in a gap. Ends are exclusive,
// so with segments over 0-2 s and 2-5 s, 2.0 picks the second. The 1e-9 slack keeps a frame time
// that rounding left just short of a joint from showing the earlier segment.
const Segment* segmentAt(const std::vector<Segment>& segments, double seconds)
{
    for (const Segment& segment : segments) {
        const double start = segment.targetStart.seconds();
        if (seconds >= start - 1e-9 && seconds < start + segment.source.duration.seconds() - 1e-9)
            return &segment;
    }
    return nullptr;
}

// Decodes one segment's source forward, keeping the picture on screen at the asked time.
class SegmentPictures {
public:
    // The first call opens the file and reads two pictures, the one to show and the one after it.
    // Times must not go down between calls, since nothing here seeks back. The returned pointer
    // refers to this object's own picture and holds good only until the next call.
    bool pictureAt(const Segment& segment, double sourceSeconds, const av::Picture*& picture, MediaError& error)
    {
        std::string reason;
        if (!reader_) {
            reader_ = av::MovieReader::open(segment.sourcePath, av::MovieReader::Track::Video, reason);
            if (!reader_ || !reader_->nextPicture(current_, currentTime_, reason))
                return fail(error, reason.empty() ? "no picture in " + segment.sourcePath : reason);
            hasNext_ = readNext(reason);
            if (!reason.empty())
                return fail(error, reason);
        }
        // Steps on while the following picture is already due. With pictures at 0, 0.04 and 0.08
        // s, asking for 0.05 stops at 0.04 and keeps 0.08 waiting. After the last picture hasNext_
        // is false and that picture stays up; a non-empty reason is what marks a real failure.
        while (hasNext_ && nextTime_ <= sourceSeconds + 1e-6) {
            std::swap(current_, next_);
            currentTime_ = nextTime_;
            hasNext_ = readNext(reason);
            if (!reason.empty())
                return fail(error, reason);
        }
        picture = &current_;
        return true;
    }

private:
    bool readNext(std::string& reason) { return reader_->nextPicture(next_, nextTime_, reason); }
    static bool fail(MediaError& error, const std::string& reason)
    {
        error = MediaError{MediaError::DecodeFailed, reason};
        return false;
    }

    std::unique_ptr<av::MovieReader> reader_;
    av::Picture current_, next_;
    double currentTime_ = 0, nextTime_ = 0;
    bool hasNext_ = false;
};

bool mixSound(const Plan& plan, std::vector<int16_t>& mix, MediaError& error)
{
    mix.assign(size_t(std::llround(plan.duration * kSampleRate)), 0);
    // Overlapping segments are added in 32 bits and clamped only at the end: 30000 + 10000 becomes
    // 32767 instead of wrapping to a negative sample.
    std::vector<int32_t> sum(mix.size(), 0);
    for (const Segment& segment : plan.audioSegments) {
        std::string reason;
        auto reader = av::MovieReader::open(segment.sourcePath, av::MovieReader::Track::Audio, reason);
        std::vector<int16_t> samples;
        const double from = segment.source.start.seconds();
        if (!reader || !reader->readSamples(from, from + segment.source.duration.seconds(), kSampleRate, samples, reason)) {
            error = MediaError{MediaError::DecodeFailed, reason};
            return false;
        }
        // The segment's first sample in the mix: a target start of 1.5 s gives 66150. Samples
        // falling outside the mix are dropped.
        const int64_t at = std::llround(segment.targetStart.seconds() * kSampleRate);
        for (size_t i = 0; i < samples.size(); ++i)
            if (at + int64_t(i) >= 0 && at + int64_t(i) < int64_t(sum.size()))
                sum[size_t(at) + i] += samples[i];
    }
    for (size_t i = 0; i < sum.size(); ++i)
        mix[i] = int16_t(std::clamp(sum[i], -32768, 32767));
    return true;
}

using Decoders = std::map<const Segment*, SegmentPictures>;

// Bottom layer first, so the first layer ends on top.
bool drawLayers(const Plan::Instruction& instruction, double seconds, MediaTime time, av::Picture& canvas,
                Decoders& decoders, MediaError& error)
{
    for (auto layer = instruction.layers.rbegin(); layer != instruction.layers.rend(); ++layer) {
        const Segment* segment = segmentAt(layer->segments, seconds);
        const double opacity = layer->instruction.opacityAtTime(time);
        if (!segment || opacity <= 0)
            continue;
        // Composition time becomes source time: a segment placed at 4 s that starts 10 s into its
        // file shows second 11.5 at 5.5 s.
        const double sourceSeconds = segment->source.start.seconds() + (seconds - segment->targetStart.seconds());
        const av::Picture* picture = nullptr;
        if (!decoders[segment].pictureAt(*segment, sourceSeconds, picture, error))
            return false;
        av::drawPicture(*picture, canvas, layer->instruction.transformAtTime(time), opacity);
    }
    return true;
}

// Returns false both for a failure and for a cancel; a cancel leaves error as it was, and the
// caller tells them apart by the flag.
bool render(const Plan& plan, const std::atomic<bool>& cancelled, MediaError& error)
{
    std::vector<int16_t> sound;
    if (plan.audio && !mixSound(plan, sound, error))
        return false;

    av::MovieWriter::Options options;
    options.width = plan.width;
    options.height = plan.height;
    options.fps = plan.fps;
    options.audio = plan.audio;
    options.sampleRate = kSampleRate;
    options.rotationDegrees = plan.rotationDegrees;
    options.replaceExisting = false;
    std::string reason;
    auto writer = av::MovieWriter::create(plan.output, options, reason);
    if (!writer) {
        // The writer gives only a text, so the disk is asked whether an existing file was the
        // cause.
        error = MediaError{FileManager::fileExists(plan.output) ? MediaError::FileAlreadyExists : MediaError::ExportFailed,
                           reason};
        return false;
    }

    av::Picture canvas = av::Picture::blank(plan.width, plan.height);
    Decoders decoders;
    const int64_t frames = std::llround(plan.duration * plan.fps);
    for (int64_t frame = 0; frame < frames; ++frame) {
        // The writer, dropped unfinished, takes its partial file with it.
        if (cancelled)
            return false;
        const double seconds = double(frame) / plan.fps;
        // With 600 * fps ticks a second each frame falls on a whole tick: frame 7 at 30 fps is
        // tick 4200 of 18000 a second.
        const MediaTime time = MediaTime::makeWithSeconds(seconds, 600 * plan.fps);
        av::fillBlack(canvas);
        const Plan::Instruction* instruction = nullptr;
        // The search runs on after a match, so where instructions overlap the last one wins. Where
        // none applies, the frame stays black.
        for (const auto& candidate : plan.instructions)
            if (seconds >= candidate.timeRange.start.seconds() - 1e-9
                && seconds < candidate.timeRange.end().seconds() - 1e-9)
                instruction = &candidate;
        if (instruction && !drawLayers(*instruction, seconds, time, canvas, decoders, error))
            return false;
        if (!writer->writeFrame(canvas)) {
            error = MediaError{MediaError::ExportFailed, "a frame could not be encoded"};
            return false;
        }
        if (plan.audio) {
            // Both bounds come from the frame number, not from a running sum, so rounding never
            // leaves a gap or an overlap. At 24 fps a frame is worth 1837.5 samples: frame 0 takes
            // 0 to 1837 and frame 1 takes 1837 to 3675.
            const int64_t from = frame * kSampleRate / plan.fps;
            const int64_t to = std::min<int64_t>((frame + 1) * kSampleRate / plan.fps, int64_t(sound.size()));
            if (to > from)
                writer->writeAudio(sound.data() + from, size_t(to - from));
        }
        // Segments left behind free their decoders.
        std::erase_if(decoders, [&](const auto& entry) {
            return entry.first->target().end().seconds() <= seconds - 1e-9;
        });
    }
    if (!writer->finish(reason)) {
        error = MediaError{MediaError::ExportFailed, reason};
        return false;
    }
    return true;
}

// The quarter turn a track's transform makes, as clockwise degrees.
int rotationOf(const AffineTransform& transform)
{
    const int degrees = int(std::lround(std::atan2(transform.b, transform.a) * 180 / M_PI));
    // Rounds to the nearest quarter turn. The 360 keeps the sum positive, as integer division
    // rounds toward zero: -90 gives 315, then 270, and 88 gives 493, then 450, then 90.
    return ((degrees + 45 + 360) / 90 * 90) % 360;
}

} // namespace

std::vector<std::string> AssetExportSession::exportPresetsCompatibleWithAsset(const std::shared_ptr<const Asset>& asset)
{
    if (!asset || asset->tracksWithMediaType(MediaType::Video).empty() || asset->duration().seconds() <= 0)
        return {};
    return {AssetExportPresetLowQuality, AssetExportPresetMediumQuality, AssetExportPresetHighestQuality};
}

std::shared_ptr<AssetExportSession> AssetExportSession::exportSessionWithAssetPresetName(const std::shared_ptr<const Asset>& asset,
                                                                                       const std::string& presetName)
{
    // Wraps the movie in a composition that holds each track whole from time zero, then hands over
    // to the composition overload. That one returns null only for a null composition, so its
    // result can be used unchecked below.
    if (!asset || !asset->isReadable())
        return nullptr;
    auto composition = MutableComposition::composition();
    int rotation = 0;
    for (const auto& track : asset->tracks()) {
        auto copy = composition->addMutableTrackWithMediaTypePreferredTrackID(track->mediaType(), MutableComposition::InvalidTrackID);
        if (!copy->insertTimeRangeOfTrackAtTime(track->timeRange(), track, MediaTime::zero()))
            return nullptr;
        copy->setPreferredTransform(track->preferredTransform());
        if (track->mediaType() == MediaType::Video)
            rotation = rotationOf(track->preferredTransform());
    }
    auto session = exportSessionWithAssetPresetName(std::shared_ptr<const MutableComposition>(composition), presetName);
    // The picture is stored as the movie stored it, and players turn it as they turned the movie.
    session->rotationDegrees_ = rotation;
    return session;
}

// Only raises the flag; the worker notices it before rendering or between frames and sets the
// status itself. A cancel before the start is remembered, and the export then ends Cancelled
// without rendering.
void AssetExportSession::cancelExport()
{
    const auto status = status_.load();
    if (status == AssetExportSessionStatus::Completed || status == AssetExportSessionStatus::Failed)
        return;
    *cancelled_ = true;
}

std::shared_ptr<AssetExportSession> AssetExportSession::exportSessionWithAssetPresetName(
    std::shared_ptr<const MutableComposition> asset, const std::string& presetName)
{
    if (!asset)
        return nullptr;
    auto session = std::make_shared<AssetExportSession>();
    session->asset_ = std::move(asset);
    session->presetName_ = presetName;
    session->status_ = AssetExportSessionStatus::Waiting;
    return session;
}

std::optional<MediaError> AssetExportSession::error() const
{
    // error_ may be read only after Failed has been seen, because the worker writes it without a
    // lock.
    if (status_ != AssetExportSessionStatus::Failed)
        return std::nullopt;
    return error_;
}

void AssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler)
{
    if (started_)
        return;
    started_ = true;
    StartObserver observer;
    {
        std::lock_guard lock(observerMutex);
        // Copied so that the observer runs outside the lock; one that installed or cleared an
        // observer would otherwise deadlock.
        observer = startObserver;
    }
    if (observer)
        observer(shared_from_this());
    auto plan = std::make_shared<Plan>();
    plan->output = outputURL_;
    plan->duration = asset_->duration().seconds();
    plan->rotationDegrees = rotationDegrees_;
    if (videoComposition_) {
        const double frameDuration = videoComposition_->frameDuration.seconds();
        // The frame length becomes a whole rate of at least 1: 0.04 s gives 25, and 3 s, which
        // rounds to 0, gives 1.
        plan->fps = frameDuration > 0 ? std::max(1, int(std::lround(1.0 / frameDuration))) : 30;
        // Clearing the lowest bit rounds down to an even size: 641 becomes 640, and 1 becomes 0,
        // which the worker refuses as no picture size.
        plan->width = int(videoComposition_->renderSize.width) & ~1;
        plan->height = int(videoComposition_->renderSize.height) & ~1;
        for (const auto& instruction : videoComposition_->instructions) {
            if (!instruction)
                continue;
            Plan::Instruction copy{instruction->timeRange, {}};
            for (const auto& layer : instruction->layerInstructions) {
                // A layer whose track is gone from the composition, or is not video, is left out
                // without failing the export.
                const auto track = layer ? asset_->trackWithTrackID(layer->trackID()) : nullptr;
                if (track && track->mediaType() == MediaType::Video)
                    copy.layers.push_back(Plan::Layer{*layer, track->segments()});
            }
            plan->instructions.push_back(std::move(copy));
        }
    } else if (const auto tracks = asset_->tracksWithMediaType(MediaType::Video); !tracks.empty()) {
        // No drawing instructions: the first video track as it is stored.
        const auto& track = tracks.front();
        plan->width = int(track->naturalSize().width) & ~1;
        plan->height = int(track->naturalSize().height) & ~1;
        MutableVideoCompositionLayerInstruction layer;
        plan->instructions.push_back(Plan::Instruction{{MediaTime::zero(), asset_->duration()},
                                                       {Plan::Layer{layer, track->segments()}}});
    }
    for (const auto& track : asset_->tracksWithMediaType(MediaType::Audio)) {
        plan->audio = true;
        plan->audioSegments.insert(plan->audioSegments.end(), track->segments().begin(), track->segments().end());
    }

    status_ = AssetExportSessionStatus::Exporting;
    auto self = shared_from_this();
    const std::string fileType = outputFileType_;
    av::mediaQueue().async([self, plan, fileType, handler = std::move(handler)] {
        MediaError error{MediaError::ExportFailed, ""};
        bool ok = false;
        // A reference to the atomic itself, not a copy of its value, so render() sees a cancel
        // made while it runs.
        const auto& cancelled = *self->cancelled_;
        if (fileType != FileTypeMPEG4)
            error.description = "only MPEG-4 files are written";
        else if (plan->output.empty())
            error.description = "no output file";
        else if (plan->width < 2 || plan->height < 2)
            error.description = "no picture size";
        else if (std::llround(plan->duration * plan->fps) < 1)
            error.description = "nothing to export";
        else if (!cancelled)
            ok = render(*plan, cancelled, error);
        // A cancel that arrives after the last frame check does not undo a finished file: ok is
        // then true and the export ends Completed.
        if (!ok && cancelled) {
            self->status_ = AssetExportSessionStatus::Cancelled;
        } else {
            if (!ok)
                self->error_ = error;
            // Stored after error_, so a thread that sees Failed also sees the reason.
            self->status_ = ok ? AssetExportSessionStatus::Completed : AssetExportSessionStatus::Failed;
        }
        // Capturing self keeps the session alive until the handler has run, even if the caller let
        // go of it.
        RunLoop::main().post([self, handler] {
            if (handler)
                handler();
        });
    });
}

void AssetExportSession::observeStartsForTesting(StartObserver observer)
{
    std::lock_guard lock(observerMutex);
    startObserver = std::move(observer);
}

void AssetExportSession::resetForTesting()
{
    std::lock_guard lock(observerMutex);
    startObserver = nullptr;
}

} // namespace platform
