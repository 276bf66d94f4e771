/*
 * Exercises the path from a movie file to an exported one: generated movies are opened as assets,
 * their tracks are laid on a composition's timeline, layer instructions place and hide the
 * pictures, and an export session writes the result. The finished file is then probed and decoded
 * again, so the checks rest on its real frames and samples and not on the session's word. Exports
 * finish asynchronously, with the completion delivered on the main run loop, so a test has to keep
 * that loop running until it arrives. The fixture resets the loop and the capture state around
 * each test.
 */
#include "platform/av/AssetExportSession.h"
#include "platform/av/CaptureControl.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/MovieReader.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform;

namespace {

class CompositionExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        // No test here advances this clock, so the loop's time stands still while an export runs.
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        CaptureControl::resetForTesting();
    }
    void TearDown() override
    {
        CaptureControl::resetForTesting();
        RunLoop::main().reset();
    }

    // Writes a generated movie into the temporary home and returns its path. Width and height are
    // those of the stored picture, before the turn: 64 by 36 with a rotation of 90 shows as 36
    // wide and 64 high.
    std::string movie(const std::string& name, int width, int height, int rotation, bool sound, double seconds)
    {
        av::MovieWriter::Options options;
        options.width = width;
        options.height = height;
        options.rotationDegrees = rotation;
        options.audio = sound;
        std::string error;
        const std::string path = home / name;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void. After a failed write the path is still returned.
        EXPECT_TRUE(av::writeGeneratedMovie(path, options, seconds, error)) << error;
        return path;
    }

    // Runs the export to its end on the main loop; the completion must come there, once.
    void exportAndWait(AssetExportSession& session)
    {
        int completions = 0;
        bool onMain = false;
        session.exportAsynchronouslyWithCompletionHandler([&] {
            ++completions;
            onMain = RunLoop::main().isMainThread();
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return completions > 0; }, 30));
        // The wait above ends at the first completion. Draining the loop lets a second one that is
        // already queued run too, so that the count below would show it.
        RunLoop::main().drain();
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(onMain);
    }

    // GoogleTest builds a new fixture for each test, so file names such as source.mp4 can be used
    // again in another test.
    TemporaryHome home;
};

// The size stays as stored and the turn is reported apart from it, so a caller has to apply the
// transform to learn the shown size. A missing file still gives an asset object, but one that is
// unreadable, has no tracks and lasts zero seconds.
TEST_F(CompositionExportTest, AnAssetReadsItsLengthTracksSizeAndTurnFromTheFile)
{
    auto asset = Asset::assetWithURL(movie("turned.mp4", 64, 36, 90, true, 1.5));
    EXPECT_TRUE(asset->isReadable());
    EXPECT_DOUBLE_EQ(asset->duration().seconds(), 1.5);
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->naturalSize(), (Size{64, 36}));
    // This matrix sends a point (x, y) to (36 - y, x). The corner (0, 0) lands at (36, 0) and (64,
    // 36) at (0, 64), so the turned picture fills 36 by 64 with no negative coordinates.
    EXPECT_EQ(video[0]->preferredTransform(), (AffineTransform{0, 1, -1, 0, 36, 0}));
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1u);

    auto missing = Asset::assetWithURL(home / "none.mp4");
    EXPECT_FALSE(missing->isReadable());
    EXPECT_TRUE(missing->tracks().empty());
    EXPECT_EQ(missing->duration().seconds(), 0);
}

// An insert moves later pieces along and does not overwrite them: 2 seconds at zero, then 1 second
// at zero, make 3 seconds. A refused insert returns false and leaves the segments as they were.
TEST_F(CompositionExportTest, CompositionTracksLayPiecesOnATimelineAndRefuseWhatTheSourceLacks)
{
    auto asset = Asset::assetWithURL(movie("piece.mp4", 32, 18, 0, true, 2.0));
    auto composition = MutableComposition::composition();
    auto video = composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Video, MutableComposition::InvalidTrackID);
    auto audio = composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Audio, MutableComposition::InvalidTrackID);
    EXPECT_NE(video->trackID(), audio->trackID());
    const auto videoTrack = asset->tracksWithMediaType(MediaType::Video)[0];
    const MediaTimeRange whole{MediaTime::zero(), asset->duration()};
    ASSERT_TRUE(video->insertTimeRangeOfTrackAtTime(whole, videoTrack, MediaTime::zero()));
    ASSERT_TRUE(video->insertTimeRangeOfTrackAtTime({MediaTime::zero(), MediaTime::make(1, 1)}, videoTrack, MediaTime::zero()));
    // The second piece went first and pushed the first one back.
    ASSERT_EQ(video->segments().size(), 2u);
    EXPECT_DOUBLE_EQ(video->segments()[0].targetStart.seconds(), 0);
    EXPECT_DOUBLE_EQ(video->segments()[1].targetStart.seconds(), 1);
    EXPECT_DOUBLE_EQ(composition->duration().seconds(), 3);
    EXPECT_EQ(video->naturalSize(), (Size{32, 18}));

    MediaError error;
    // The source is a video track and the target an audio one, so the kinds do not match.
    EXPECT_FALSE(audio->insertTimeRangeOfTrackAtTime(whole, videoTrack, MediaTime::zero(), &error));
    EXPECT_EQ(error.code, MediaError::InvalidSourceMedia);
    // Asks for 3 seconds of a source that has only 2.
    EXPECT_FALSE(video->insertTimeRangeOfTrackAtTime({MediaTime::zero(), MediaTime::make(3, 1)}, videoTrack,
                                                     MediaTime::zero()));
    EXPECT_FALSE(video->insertTimeRangeOfTrackAtTime(whole, nullptr, MediaTime::zero()));
    EXPECT_EQ(video->segments().size(), 2u);
}

// A value set at a time holds from exactly that time until another replaces it. Before the first
// opacity is set the layer is fully opaque, so 3.99 s still gives 1 while 4 s gives 0.
TEST_F(CompositionExportTest, LayerInstructionValuesHoldFromTheirTimeOn)
{
    auto composition = MutableComposition::composition();
    auto track = composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Video, 7);
    auto layer = MutableVideoCompositionLayerInstruction::videoCompositionLayerInstructionWithAssetTrack(track);
    EXPECT_EQ(layer->trackID(), 7);
    layer->setOpacityAtTime(0, MediaTime::make(4, 1));
    layer->setTransformAtTime(AffineTransform::makeScale(2, 2), MediaTime::zero());
    EXPECT_EQ(layer->opacityAtTime(MediaTime::makeWithSeconds(3.99, 600)), 1);
    EXPECT_EQ(layer->opacityAtTime(MediaTime::make(4, 1)), 0);
    EXPECT_EQ(layer->transformAtTime(MediaTime::make(9, 1)), AffineTransform::makeScale(2, 2));
}

// Two pieces, the first turned a quarter and with sound, the second smaller and silent, drawn
// on a square: the export decodes at the composition's length and rate, the first piece shows
// upright (its top stripe along the right edge) and the second piece's span is silent.
TEST_F(CompositionExportTest, AnExportDrawsEveryPieceAsInstructedAndMixesTheirSound)
{
    auto first = Asset::assetWithURL(movie("first.mp4", 96, 54, 90, true, 1.0));
    auto second = Asset::assetWithURL(movie("second.mp4", 64, 36, 90, false, 0.5));
    auto composition = MutableComposition::composition();
    auto instruction = MutableVideoCompositionInstruction::videoCompositionInstruction();
    MediaTime at = MediaTime::zero();
    for (const auto& asset : {first, second}) {
        // The silent second piece gets an audio track as well, which stays empty.
        auto audio = composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Audio, 0);
        if (!asset->tracksWithMediaType(MediaType::Audio).empty())
            audio->insertTimeRangeOfTrackAtTime({MediaTime::zero(), asset->duration()},
                                                asset->tracksWithMediaType(MediaType::Audio)[0], at);
        auto video = composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Video, 0);
        const auto source = asset->tracksWithMediaType(MediaType::Video)[0];
        video->insertTimeRangeOfTrackAtTime({MediaTime::zero(), asset->duration()}, source, at);
        // Moved on only after both inserts, which need the piece's start. The opacity below needs
        // its end: the first layer is hidden from 1.0 s, the second from 1.5 s.
        at = at + asset->duration();
        auto layer = MutableVideoCompositionLayerInstruction::videoCompositionLayerInstructionWithAssetTrack(video);
        // Scales the stored height, which becomes the width after the quarter turn, to the 54 of
        // the square: 54 / 54 = 1 for the first piece, 54 / 36 = 1.5 for the second. Both then
        // stand 96 high (96 * 1 and 64 * 1.5).
        const double k = 54.0 / source->naturalSize().height;
        const AffineTransform p = source->preferredTransform();
        // The scale multiplies the offsets of the transform too, so the turned picture still
        // starts at the left edge. The 21 is subtracted after scaling because it is in output
        // pixels: (96 - 54) / 2 centres the picture in the square.
        layer->setTransformAtTime({p.a * k, p.b * k, p.c * k, p.d * k, p.tx * k, p.ty * k - 21}, MediaTime::zero());
        layer->setOpacityAtTime(0, at);
        instruction->layerInstructions.push_back(layer);
    }
    instruction->timeRange = {MediaTime::zero(), at};
    auto drawing = MutableVideoComposition::videoComposition();
    drawing->instructions = {instruction};
    drawing->frameDuration = MediaTime::make(1, 30);
    drawing->renderSize = {54, 54};

    auto session = AssetExportSession::exportSessionWithAssetPresetName(composition, AssetExportPresetMediumQuality);
    const std::string output = home / "square.mp4";
    session->setOutputURL(output);
    session->setOutputFileType(FileTypeMPEG4);
    session->setShouldOptimizeForNetworkUse(true);
    session->setVideoComposition(drawing);
    std::vector<std::shared_ptr<AssetExportSession>> started;
    // Has to be in place before the export starts, which happens inside exportAndWait. The
    // comparison below then also shows that there was just one start.
    AssetExportSession::observeStartsForTesting([&](const auto& one) { started.push_back(one); });
    exportAndWait(*session);
    ASSERT_EQ(session->status(), AssetExportSessionStatus::Completed) << session->error().value_or(MediaError{}).description;
    EXPECT_EQ(started, std::vector<std::shared_ptr<AssetExportSession>>{session});

    std::string error;
    auto info = av::probeMedia(output, error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->duration, 1.5, 0.001);
    EXPECT_NEAR(info->fps, 30, 0.01);
    EXPECT_EQ(info->width, 54);
    EXPECT_EQ(info->height, 54);
    // The turn is drawn into the pixels, so the output must not carry a rotation as well, or a
    // player would turn it again.
    EXPECT_EQ(info->rotationDegrees, 0);

    // Frame 29 is the first piece's last: its top stripe runs along the first third of the
    // width; turned upright and shifted up by 21, it is a bright column at the right, at the top.
    auto pictures = av::MovieReader::open(output, av::MovieReader::Track::Video, error);
    ASSERT_TRUE(pictures) << error;
    av::Picture picture;
    double seconds = 0;
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(pictures->nextPicture(picture, seconds, error)) << error;
    EXPECT_NEAR(seconds, 29.0 / 30, 1e-6);
    // Reads the brightness plane as rows of exactly picture.width bytes.
    auto luma = [&](int x, int y) { return int(picture.y[size_t(y) * picture.width + x]); };
    // For the first piece, output (x, y) comes from about source (54 - x, y + 21). So (52, 4)
    // reads (2, 25), inside the stripe; (52, 30) reads (2, 51), past the stripe's end at 32; (20,
    // 4) reads (34, 25), well below it.
    EXPECT_GT(luma(52, 4), 200);
    EXPECT_LT(luma(52, 30), 200);
    EXPECT_LT(luma(20, 4), 200);
    // Starts at the 30 frames already read; 1.5 s at 30 a second makes 45.
    int frames = 30;
    while (pictures->nextPicture(picture, seconds, error))
        ++frames;
    EXPECT_EQ(frames, 45);
    // nextPicture returns false at the end and on failure alike; an empty error tells that this
    // was the end.
    EXPECT_TRUE(error.empty()) << error;

    auto sound = av::MovieReader::open(output, av::MovieReader::Track::Audio, error);
    ASSERT_TRUE(sound) << error;
    std::vector<int16_t> samples;
    ASSERT_TRUE(sound->readSamples(0, 1.5, 44100, samples, error)) << error;
    // Finds the peak between two times in seconds. Samples are widened to int before abs, so that
    // -32768 has a positive counterpart. The windows used below keep a tenth of a second away from
    // the join at 1.0 s, where lossy coding can smear the tone.
    auto loudest = [&](double from, double to) {
        int peak = 0;
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100) && i < samples.size(); ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    };
    EXPECT_GT(loudest(0.1, 0.9), 4000) << "the first piece's tone";
    EXPECT_LT(loudest(1.1, 1.5), 200) << "silence where the second piece has no sound";
}

// A caller may let go of a session once it has started: the session lives on until its
// completion has run, and not a moment longer.
TEST_F(CompositionExportTest, AStartedSessionLivesUntilItsCompletionHasRun)
{
    auto asset = Asset::assetWithURL(movie("source.mp4", 32, 18, 0, false, 0.5));
    auto composition = MutableComposition::composition();
    composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Video, 0)
        ->insertTimeRangeOfTrackAtTime({MediaTime::zero(), asset->duration()}, asset->tracksWithMediaType(MediaType::Video)[0],
                                       MediaTime::zero());
    auto session = AssetExportSession::exportSessionWithAssetPresetName(composition, AssetExportPresetMediumQuality);
    session->setOutputURL(home / "out.mp4");
    session->setOutputFileType(FileTypeMPEG4);
    std::weak_ptr<AssetExportSession> weakSession = session;
    std::optional<AssetExportSessionStatus> statusSeen;
    // Captures only the weak pointer. A shared one held by the session's own handler could keep
    // the session alive and spoil the expiry check.
    session->exportAsynchronouslyWithCompletionHandler([&] {
        if (auto alive = weakSession.lock())
            statusSeen = alive->status();
    });
    session.reset();
    // Also stops when the session dies early, so that case fails at the status check at once and
    // does not wait out the limit.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return statusSeen.has_value() || weakSession.expired(); }, 30));
    EXPECT_EQ(statusSeen, AssetExportSessionStatus::Completed);
    // The status is recorded inside the completion, while the session is still in use. Background
    // work and queued loop tasks must finish before its expiry can be checked.
    CaptureControl::waitUntilIdle();
    RunLoop::main().drain();
    EXPECT_TRUE(weakSession.expired());
    EXPECT_TRUE(std::filesystem::exists(home / "out.mp4"));
}

// A source that is gone, or an output that exists, fails the export: no file is left (or the
// existing one is untouched) and the completion still comes.
TEST_F(CompositionExportTest, AnExportThatCannotReadOrWriteFails)
{
    const std::string source = movie("source.mp4", 32, 18, 0, true, 0.5);
    auto asset = Asset::assetWithURL(source);
    // Built once, while the source still exists, so in the second case the missing file is first
    // met during the export.
    auto composition = MutableComposition::composition();
    composition->addMutableTrackWithMediaTypePreferredTrackID(MediaType::Video, 0)
        ->insertTimeRangeOfTrackAtTime({MediaTime::zero(), asset->duration()}, asset->tracksWithMediaType(MediaType::Video)[0],
                                       MediaTime::zero());
    const std::string existing = home / "existing.mp4";
    // The temporary stream closes at the end of this statement, so the 4 bytes are on disk before
    // any export looks at the path.
    std::ofstream(existing) << "mine";

    struct Case {
        const char* name;
        std::string output;
        bool removeSource;
        int code;
    };
    // The order matters: removing the source cannot be undone for a later case, and the first case
    // needs it present so that only the existing output can be to blame.
    for (const Case& c : {Case{"existing output", existing, false, MediaError::FileAlreadyExists},
                          Case{"source gone", home / "out.mp4", true, MediaError::DecodeFailed}}) {
        SCOPED_TRACE(c.name);
        if (c.removeSource)
            std::filesystem::remove(source);
        auto session = AssetExportSession::exportSessionWithAssetPresetName(composition, AssetExportPresetMediumQuality);
        session->setOutputURL(c.output);
        session->setOutputFileType(FileTypeMPEG4);
        exportAndWait(*session);
        EXPECT_EQ(session->status(), AssetExportSessionStatus::Failed);
        ASSERT_TRUE(session->error());
        EXPECT_EQ(session->error()->code, c.code);
    }
    EXPECT_FALSE(std::filesystem::exists(home / "out.mp4"));
    // Still the 4 bytes of "mine", so the failed export neither replaced nor emptied the file.
    EXPECT_EQ(std::filesystem::file_size(existing), 4u);
}

} // namespace
