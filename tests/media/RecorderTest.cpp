/*
 * Drives the video recorder through simulated cameras and a test clock, and checks what it
 * reports, which files it keeps and how it merges them. A segment runs from a start through
 * duration ticks to a stop, but it counts only once its file has arrived, so many tests wait or
 * settle before they look. The spy collects the delegate calls, and the fixture's list of export
 * sessions shows how a merge was built. Start, stop, delete and merge are also called in the gap
 * between stop and arrival, where their order matters most.
 */
#include "tests/media/MediaTest.h"

#include "media/SBCaptureToolKit.h"
#include "media/SBVideoRecorder.h"
#include "platform/av/AssetExportSession.h"
#include "platform/av/CaptureMovieFileOutput.h"
#include "platform/av/CaptureVideoPreviewLayer.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/MovieReader.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

#include <filesystem>

namespace {

// What the recorder told, in order.
class Spy : public SBVideoRecorderDelegate {
public:
    // Calls are kept as text, so one comparison covers the kind of event, its file and its
    // numbers.
    void videoRecorderDidStartRecordingToOutPutFileAtURL(SBVideoRecorder&, const std::string& url) override
    {
        calls.push_back("start " + url);
    }
    // Ticks are counted apart from the calls: one comes every 0.05 s, and listing them would bury
    // the few start, finish and remove entries.
    void videoRecorderDidRecordingToOutPutFileAtURLDurationRecordedVideosTotalDur(SBVideoRecorder&, const std::string&,
                                                                                 double duration, double) override
    {
        ++ticks;
        lastTick = duration;
    }
    // The first word tells success from failure; then come the file, the segment's length and the
    // total, both lengths with two decimals.
    void videoRecorderDidFinishRecordingToOutPutFileAtURLDurationTotalDurError(
        SBVideoRecorder&, const std::string& url, double duration, double total,
        const std::optional<platform::MediaError>& error) override
    {
        calls.push_back(platform::format("%@ %@ %.2f %.2f", error ? "failed" : "finished", url, duration, total));
    }
    // The total is the length left after the removal, so taking 0.5 s from 3.5 s reads 3.00.
    void videoRecorderDidRemoveVideoFileAtURLTotalDurError(SBVideoRecorder&, const std::string& url, double total,
                                                           const std::optional<std::string>& error) override
    {
        calls.push_back(platform::format("removed %@ %.2f%@", url, total, error ? " with an error" : ""));
    }
    // Merge results stay out of the call list. mergeAndWait() takes a path that is no longer
    // empty, here or in mergeFailed, as the sign that the merge is over.
    void videoRecorderDidFinishMergingVideosToOutPutFileAtURL(SBVideoRecorder&, const std::string& url) override
    {
        merged = url;
    }
    void videoRecorderDidFailMergingVideosToOutPutFileAtURLError(SBVideoRecorder&, const std::string& url,
                                                                 const platform::MediaError&) override
    {
        mergeFailed = url;
    }

    std::vector<std::string> calls;
    int ticks = 0;
    double lastTick = 0;
    std::string merged;
    std::string mergeFailed;
};

class RecorderTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        SBCaptureToolKit::createVideoFolderIfNotExist();
        // Each export session is caught as it starts, which gives the tests its composition and
        // asset to examine after the merge.
        platform::AssetExportSession::observeStartsForTesting([this](const auto& session) { exports.push_back(session); });
    }
    void makeRecorder()
    {
        // A test may call this again for a fresh recorder; the same spy is attached, so its
        // earlier entries remain.
        recorder = SBVideoRecorder::init();
        recorder->setDelegate(spy);
    }
    // A new segment, filming for that many seconds on the clock. Returns its file.
    std::string startSegment(double seconds)
    {
        const std::string url = SBCaptureToolKit::getVideoSaveFilePathString();
        recorder->startRecordingToOutputFileURL(url);
        // Work queued by the start runs before the clock moves, so the seconds that follow count
        // as filming.
        platform::RunLoop::main().drain();
        advance(seconds);
        return url;
    }
    // One whole segment; its end is waited for.
    std::string record(double seconds)
    {
        const std::string url = startSegment(seconds);
        recorder->stopCurrentVideoRecording();
        // A stop only asks for the end. The segment stays open until its file is delivered, and
        // before that it is missing from the count and the total.
        EXPECT_TRUE(runUntil([&] { return !recorder->isRecordingSegment(); }, 20));
        return url;
    }
    std::string mergeAndWait()
    {
        recorder->mergeVideoFiles();
        // Either outcome ends the wait, and a failure returns an empty path. The two paths are not
        // cleared here, so a second merge on the same spy would seem finished at once.
        EXPECT_TRUE(runUntil([&] { return !spy->merged.empty() || !spy->mergeFailed.empty(); }, 60));
        return spy->merged;
    }
    // The layer instructions of the merge started last.
    std::vector<std::shared_ptr<platform::MutableVideoCompositionLayerInstruction>> layers()
    {
        // With no merge started or no composition the list is empty, so a test fails on its size
        // check instead of on a null pointer.
        if (exports.empty() || !exports.back()->videoComposition())
            return {};
        return exports.back()->videoComposition()->instructions.at(0)->layerInstructions;
    }

    std::shared_ptr<Spy> spy = std::make_shared<Spy>();
    std::shared_ptr<SBVideoRecorder> recorder;
    // The merges started, oldest first.
    std::vector<std::shared_ptr<platform::AssetExportSession>> exports;
};

TEST_F(RecorderTest, ASegmentStopsAtTheFirstTickThatReachesTheCapAndNoMoreStartsAfterIt)
{
    makeRecorder();
    // Filmed for 25 s on purpose: the cap is 20 s, and the recorder has to stop without being
    // told.
    const std::string url = startSegment(25);
    EXPECT_FALSE(recorder->movieFileOutput()->isRecording()) << "the recorder stopped itself";
    ASSERT_TRUE(runUntil([&] { return recorder->getVideoCount() == 1; }, 20));
    // The length grows in steps of 0.05 s. Rounding in the sum may leave it a hair under 20 at the
    // 400th tick, so one tick more is allowed, up to 20.05.
    EXPECT_GE(recorder->totalVideoDur(), 20.0);
    EXPECT_LT(recorder->totalVideoDur(), 20.0 + 0.05 + 1e-9);
    // Each tick adds 0.05 s, so 20.0 s means 400 ticks. lround() absorbs the inexact division.
    EXPECT_EQ(spy->ticks, int(std::lround(recorder->totalVideoDur() / 0.05)));
    EXPECT_FALSE(recorder->countDurTimer());
    ASSERT_EQ(spy->calls.size(), 2u);
    EXPECT_EQ(spy->calls[0], "start " + url);

    // The total already stands at the cap, so this start must produce a log line but no delegate
    // call.
    recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
    settle();
    EXPECT_EQ(spy->calls.size(), 2u) << "a start at the cap says nothing";
    EXPECT_TRUE(platform::Log::capturedContains("视频总长达到最大"));
    EXPECT_FALSE(recorder->movieFileOutput()->isRecording());
}

// Missing, or not a number: the cap is 0 and nothing starts.
TEST_F(RecorderTest, WithoutAReadableCapEveryStartIsRefused)
{
    for (const char* cap : {"", "abc"}) {
        SCOPED_TRACE(cap);
        // The first case removes the key altogether, the second stores a text with no number in
        // it; both must end in a refusal.
        if (*cap)
            defaults().setString("Time_long", cap);
        else
            defaults().removeObjectForKey("Time_long");
        makeRecorder();
        recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
        advance(1);
        settle();
        EXPECT_TRUE(spy->calls.empty());
        EXPECT_FALSE(recorder->isRecordingSegment());
    }
}

TEST_F(RecorderTest, TwoSegmentsStartedWithinOneSecondAreBothKeptInTheirOwnFiles)
{
    makeRecorder();
    // Two segments of 0.3 s start so close together that a file name built from whole seconds
    // alone would repeat, and the second would land on the first.
    const std::string first = record(0.3);
    const std::string second = record(0.3);
    EXPECT_NE(first, second);
    ASSERT_EQ(recorder->getVideoCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_NEAR(recorder->totalVideoDur(), 0.6, 1e-9);
    for (const std::string& url : {first, second}) {
        // Only the owner may read and write a segment; the folder, checked below, is open to its
        // owner alone.
        EXPECT_EQ(std::filesystem::status(url).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(std::filesystem::path(url).parent_path(), SBCaptureToolKit::getVideoSaveFolderPathString());
    }
    EXPECT_EQ(std::filesystem::status(SBCaptureToolKit::getVideoSaveFolderPathString()).permissions(),
              std::filesystem::perms::owner_all);
}

// Delete-last drops the segment at once; the removal report comes only for a file that was there.
TEST_F(RecorderTest, DeleteLastRemovesTheNewestSegmentAndReportsOnlyAFileItRemoved)
{
    makeRecorder();
    recorder->deleteLastVideo();
    settle();
    EXPECT_TRUE(spy->calls.empty()) << "an empty list: nothing";

    const std::string first = record(1);
    const std::string second = record(2);
    const std::string third = record(0.5);
    // Cleared so that the list holds nothing but the removal report.
    spy->calls.clear();
    recorder->deleteLastVideo();
    // Count and total fall at once, from 1 + 2 + 0.5 to 3 s. The file and the report are checked
    // only after settle().
    EXPECT_EQ(recorder->getVideoCount(), 2);
    EXPECT_NEAR(recorder->totalVideoDur(), 3, 1e-9);
    settle();
    EXPECT_EQ(spy->calls, std::vector<std::string>{platform::format("removed %@ 3.00", third)});
    EXPECT_FALSE(std::filesystem::exists(third));

    // The file is taken away behind the recorder's back: the segment must still leave the list,
    // which brings the total from 3 s to 1 s, but without a report.
    std::filesystem::remove(second);
    spy->calls.clear();
    recorder->deleteLastVideo();
    settle();
    EXPECT_TRUE(spy->calls.empty()) << "a file already gone is no removal";
    EXPECT_EQ(recorder->getVideoCount(), 1);
    EXPECT_NEAR(recorder->totalVideoDur(), 1, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(first));
}

TEST_F(RecorderTest, NothingIsDeletedWhileASegmentIsOnItsWayIn)
{
    makeRecorder();
    const std::string kept = record(1);
    startSegment(1);
    // Asked twice, once while filming and once after the stop but before the file has arrived.
    // Both must be ignored, or the older, finished segment would be deleted in place of the
    // running one.
    recorder->deleteLastVideo();
    recorder->stopCurrentVideoRecording();
    recorder->deleteLastVideo();
    EXPECT_EQ(recorder->getVideoCount(), 1);
    settle();
    // Once the second file is in, both segments are there: neither request was saved up for later.
    EXPECT_EQ(recorder->getVideoCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// Delete-all removes every kept file, and the file of the segment still being written once it is.
TEST_F(RecorderTest, DeleteAllRemovesEveryFileAlsoTheOneStillBeingWritten)
{
    makeRecorder();
    const std::string first = record(1);
    const std::string running = startSegment(1);
    // Stopped but not yet delivered, so this file is not in the list when everything is deleted
    // and has to be removed when it arrives.
    recorder->stopCurrentVideoRecording();
    recorder->deleteAllVideo();
    // Watches the recorder without keeping it alive. Pending work may hold it past the reset
    // below, but must let go once the last file is dealt with.
    std::weak_ptr<SBVideoRecorder> weakRecorder = recorder;
    recorder.reset(); // the screen closes right after
    settle();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(running));
    EXPECT_TRUE(weakRecorder.expired());
    EXPECT_TRUE(platform::FileManager::subpaths(SBCaptureToolKit::getVideoSaveFolderPathString()).empty());
}

// An error end the output reached by itself: the count stops there and nothing is kept, not
// even the part of the file written before the break.
TEST_F(RecorderTest, ASegmentThatBreaksOffStopsTheCountAndIsNotKept)
{
    makeRecorder();
    const std::string url = startSegment(2);
    ASSERT_TRUE(platform::CaptureControl::failRecording("storage is full"));
    // Two calls: the start and the failed end. No stop is requested here.
    ASSERT_TRUE(runUntil([&] { return spy->calls.size() == 2; }, 10));
    // 2.00 is the length filmed before the break; the total is 0.00 because a failed segment is
    // not added.
    EXPECT_EQ(spy->calls[1], platform::format("failed %@ 2.00 0.00", url));
    const int ticks = spy->ticks;
    // Three more seconds would bring 60 ticks if the timer still ran.
    advance(3);
    EXPECT_EQ(spy->ticks, ticks);
    EXPECT_FALSE(recorder->countDurTimer());
    EXPECT_EQ(recorder->getVideoCount(), 0);
    EXPECT_EQ(recorder->totalVideoDur(), 0);
    settle();
    EXPECT_FALSE(std::filesystem::exists(url));
    EXPECT_TRUE(platform::FileManager::subpaths(SBCaptureToolKit::getVideoSaveFolderPathString()).empty());
}

TEST_F(RecorderTest, TheTorchGoesOffBeforeTheCameraSwitches)
{
    makeRecorder();
    auto back = platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Video);
    recorder->openTorch(true);
    settle();
    EXPECT_EQ(back->torchMode(), platform::CaptureTorchMode::On);
    recorder->switchCamera();
    // The recorder's own flags change within the call; the device is looked at only after
    // settle().
    EXPECT_FALSE(recorder->isTorchOn());
    EXPECT_TRUE(recorder->isUsingFrontCamera());
    settle();
    EXPECT_EQ(back->torchMode(), platform::CaptureTorchMode::Off);
    // A lock left behind after changing the torch would keep the device reserved, so it has to be
    // free again.
    EXPECT_FALSE(back->isLockedForConfiguration());
    EXPECT_EQ(recorder->videoDeviceInput()->device()->position(), platform::CaptureDevicePosition::Front);
    EXPECT_EQ(recorder->captureSession()->videoDevice(), recorder->videoDeviceInput()->device());
    // Switching a second time must bring back the very same device.
    recorder->switchCamera();
    EXPECT_EQ(recorder->captureSession()->videoDevice(), back);
}

TEST_F(RecorderTest, TheTorchIsOnlyRememberedWhereTheBackCameraHasNone)
{
    // Removed before the recorder is made, so it never sees a torch. The wish is still kept in
    // isTorchOn() while the device stays off.
    platform::CaptureControl::removeTorch();
    makeRecorder();
    EXPECT_FALSE(recorder->isTorchSupported());
    recorder->openTorch(true);
    settle();
    EXPECT_TRUE(recorder->isTorchOn());
    EXPECT_EQ(platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::Video)->torchMode(),
              platform::CaptureTorchMode::Off);
}

TEST_F(RecorderTest, WithoutABackCameraTheRecorderIsInert)
{
    // Only the back camera is taken away, yet the front one is reported as unsupported too, and
    // start, switch and stop all pass without a call or a tick.
    platform::CaptureControl::removeCamera(platform::CaptureDevicePosition::Back);
    makeRecorder();
    EXPECT_FALSE(recorder->isCameraSupported());
    EXPECT_FALSE(recorder->isFrontCameraSupported());
    EXPECT_FALSE(recorder->preViewLayer());
    recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
    recorder->switchCamera();
    advance(2);
    recorder->stopCurrentVideoRecording();
    settle();
    EXPECT_TRUE(spy->calls.empty());
    EXPECT_EQ(spy->ticks, 0);
}

// The focus point follows the preview's aspect fill: the picture stands a quarter turned, so
// the preview's downward axis is the camera's x.
TEST_F(RecorderTest, APreviewPointBecomesTheCamerasPointOfInterest)
{
    fullSizeCameras();
    makeRecorder();
    recorder->preViewLayer()->setFrame(platform::Rect(0, 0, 375, 375));
    const auto centre = recorder->convertToPointOfInterestFromViewCoordinates({187.5, 187.5});
    EXPECT_NEAR(centre.x, 0.5, 1e-9);
    EXPECT_NEAR(centre.y, 0.5, 1e-9);
    // The upright picture is 375 wide and 666.67 high on screen, cut at top and bottom.
    const auto corner = recorder->convertToPointOfInterestFromViewCoordinates({0, 0});
    // Of 666.67 points, 291.67 are cut, 145.83 of them at the top; 145.83 / 666.67 = 0.21875. The
    // camera's y runs from right to left across the view, so the left edge is 1.
    EXPECT_NEAR(corner.x, (666.0 + 2.0 / 3 - 375) / 2 / (666.0 + 2.0 / 3), 1e-9);
    EXPECT_NEAR(corner.y, 1, 1e-9);

    // Takes view coordinates and converts them itself, so the device must end up with the same
    // point as the corner above.
    recorder->focusInPoint({0, 0});
    settle();
    auto back = recorder->videoDeviceInput()->device();
    EXPECT_NEAR(back->focusPointOfInterest().x, corner.x, 1e-9);
    EXPECT_EQ(back->focusMode(), platform::CaptureFocusMode::AutoFocus);
    EXPECT_TRUE(back->isSubjectAreaChangeMonitoringEnabled());

    recorder->preViewLayer()->setVideoGravity(platform::LayerVideoGravity::ResizeAspect);
    // Fitted instead of filled, the upright picture is 375 * 1080 / 1920 = 210.9 wide, with bars
    // of about 82 points on both sides. x = 10 lies on the left bar, and the centre is the answer
    // there.
    const auto bar = recorder->convertToPointOfInterestFromViewCoordinates({10, 187.5});
    EXPECT_EQ(bar, (platform::Point{0.5, 0.5})) << "a point on a letterbox bar";
}

// Three segments of 4, 3 and 5 s on the back camera: one square file of 12 s at 30 frames a
// second, each segment turned upright and shifted up by 420, each layer gone at its end.
TEST_F(RecorderTest, SegmentsMergeIntoOneSquareMovieOfTheirTotalLength)
{
    fullSizeCameras();
    makeRecorder();
    const std::vector<std::string> segments = {record(4), record(3), record(5)};
    const std::string merged = mergeAndWait();
    ASSERT_FALSE(merged.empty()) << spy->mergeFailed;
    EXPECT_TRUE(merged.ends_with("merge.mp4"));
    EXPECT_EQ(std::filesystem::path(merged).parent_path(), SBCaptureToolKit::getVideoSaveFolderPathString());

    const auto built = layers();
    ASSERT_EQ(built.size(), 3u);
    // Running sums of the lengths: 4, 4 + 3 and 4 + 3 + 5. A layer turns transparent at its sum so
    // that it does not cover the segments after it.
    const double ends[] = {4, 7, 12};
    for (size_t i = 0; i < built.size(); ++i) {
        ASSERT_EQ(built[i]->opacityChanges().size(), 1u);
        EXPECT_NEAR(built[i]->opacityChanges()[0].first.seconds(), ends[i], 1e-6);
        EXPECT_EQ(built[i]->opacityChanges()[0].second, 0);
        // Maps a camera point (x, y) to (1080 - y, x - 420), the quarter turn. The 1920 long side
        // then runs from -420 to 1500, and the square shows its middle 1080.
        EXPECT_EQ(built[i]->transformAtTime(platform::MediaTime::zero()), (platform::AffineTransform{0, 1, -1, 0, 1080, -420}));
    }
    ASSERT_FALSE(exports.empty());
    const auto session = exports.back();
    EXPECT_EQ(session->videoComposition()->renderSize, (platform::Size{1080, 1080}));
    // Each segment brings an audio and a video track of its own, so three segments give three of
    // each.
    EXPECT_EQ(session->asset()->tracksWithMediaType(platform::MediaType::Audio).size(), 3u);
    EXPECT_EQ(session->asset()->tracksWithMediaType(platform::MediaType::Video).size(), 3u);

    std::string error;
    auto info = platform::av::probeMedia(merged, error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->duration, 12, 0.001);
    EXPECT_NEAR(info->fps, 30, 0.01);
    EXPECT_EQ(info->width, 1080);
    EXPECT_EQ(info->height, 1080);
    EXPECT_TRUE(info->hasAudio);
    for (const std::string& segment : segments)
        EXPECT_TRUE(std::filesystem::exists(segment)) << "segments stay after a merge";
}

// Back 1920 x 1080 and front 1280 x 720: the square is 1080 wide, the front segment is scaled by
// 1.5 and shifted by (720 - 1280) / 2 unscaled.
TEST_F(RecorderTest, ASmallerSegmentIsScaledUpToTheSquare)
{
    fullSizeCameras();
    makeRecorder();
    record(0.5);
    recorder->switchCamera();
    record(0.5);
    ASSERT_FALSE(mergeAndWait().empty()) << spy->mergeFailed;
    const auto built = layers();
    ASSERT_EQ(built.size(), 2u);
    // Across the square, x becomes 1080 - 1.5 * y: the short side of 720 runs from 1080 down to 0
    // and fills the full width.
    EXPECT_EQ(built[1]->transformAtTime(platform::MediaTime::zero()), (platform::AffineTransform{0, 1.5, -1.5, 0, 1080, -280}));
    std::string error;
    auto info = platform::av::probeMedia(spy->merged, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->width, 1080);
}

// A segment filmed without a microphone is silent in the merged movie; the others keep their sound.
TEST_F(RecorderTest, ASegmentWithoutSoundMergesAsSilence)
{
    makeRecorder();
    record(1);
    // Taken away between the two segments, so the same recorder has one with sound and one
    // without.
    platform::CaptureControl::removeMicrophone();
    record(1);
    const std::string merged = mergeAndWait();
    ASSERT_FALSE(merged.empty()) << spy->mergeFailed;
    std::string error;
    auto sound = platform::av::MovieReader::open(merged, platform::av::MovieReader::Track::Audio, error);
    ASSERT_TRUE(sound) << error;
    std::vector<int16_t> samples;
    ASSERT_TRUE(sound->readSamples(0, 2, 44100, samples, error)) << error;
    // Finds the loudest sample between two times in seconds. At 44100 samples a second, 0.1 s is
    // index 4410. Samples are widened to int before abs(), since -32768 has no positive 16-bit
    // partner.
    auto peak = [&](double from, double to) {
        int loudest = 0;
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100); ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        return loudest;
    };
    // Both windows stay 0.1 s clear of the join at 1.0 s and of the ends. The silent half may hold
    // a little noise, but far less than the 4000 asked of the other.
    EXPECT_GT(peak(0.1, 0.9), 4000);
    EXPECT_LT(peak(1.1, 1.9), 200);
}

TEST_F(RecorderTest, AMissingSegmentFailsTheMergeAndKeepsTheSegments)
{
    makeRecorder();
    record(1);
    const std::string gone = record(1);
    // The recorder still lists this segment, so the merge finds out about the loss only when it
    // needs the file.
    std::filesystem::remove(gone);
    EXPECT_TRUE(mergeAndWait().empty());
    EXPECT_FALSE(spy->mergeFailed.empty());
    // The reported path is that of the merged movie, and no partial file may remain there.
    EXPECT_FALSE(std::filesystem::exists(spy->mergeFailed));
    // A failed merge changes no list: both segments are counted, even the one whose file is gone,
    // and the merging flag is down again.
    EXPECT_EQ(recorder->getVideoCount(), 2);
    EXPECT_FALSE(recorder->isMerging());
}

// A merge asked for while a segment is still being written waits for it and takes it along.
TEST_F(RecorderTest, AMergeWaitsForTheSegmentOnItsWayIn)
{
    makeRecorder();
    record(1);
    startSegment(2);
    recorder->stopCurrentVideoRecording();
    // Asked right after the stop, before the second file has arrived. The merging flag must rise
    // at once, although the merge itself has to wait.
    recorder->mergeVideoFiles();
    EXPECT_TRUE(recorder->isMerging());
    ASSERT_TRUE(runUntil([&] { return !spy->merged.empty() || !spy->mergeFailed.empty(); }, 30));
    ASSERT_FALSE(spy->merged.empty());
    std::string error;
    auto info = platform::av::probeMedia(spy->merged, error);
    ASSERT_TRUE(info) << error;
    // 1 + 2 = 3 s proves that the late segment is in the movie; without it the length would be 1
    // s.
    EXPECT_NEAR(info->duration, 3, 0.001);
}

} // namespace
