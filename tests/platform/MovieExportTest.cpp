/*
 * Exports generated movies to MP4 and checks each way an export can end, along with the files it
 * leaves behind. A session is made for a source file, given its output and file type, and then
 * started. The export waits its turn on the media queue, while its completion handler runs on the
 * main loop, so a test sees a result only by running that loop. Sources and outputs lie in a
 * temporary home that goes away with the fixture.
 */
#include "platform/av/AssetExportSession.h"
#include "platform/av/MediaProbe.h"
#include "platform/av/MediaQueue.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

using namespace platform;

namespace {

// A movie file exported whole to an MP4, as a picked movie is sent.
class MovieExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
    }
    void TearDown() override
    {
        // The queue has to be idle before the loop is reset and the home is destroyed; a job still
        // running would otherwise report to a loop already reset or write into a folder being
        // removed.
        av::mediaQueue().waitUntilIdle();
        RunLoop::main().reset();
    }

    // Writes a small movie of 64 by 36 at 10 frames a second and returns its path. ASSERT_ macros
    // work only in functions returning void, so a failed write is reported with EXPECT_ and the
    // path is returned all the same.
    std::string movie(const std::string& name, int rotation, double seconds)
    {
        av::MovieWriter::Options options;
        options.width = 64;
        options.height = 36;
        options.fps = 10;
        options.rotationDegrees = rotation;
        std::string error;
        const std::string path = home / name;
        EXPECT_TRUE(av::writeGeneratedMovie(path, options, seconds, error)) << error;
        return path;
    }
    // Starts the export; the completion's status once it has run on the main loop.
    std::optional<AssetExportSessionStatus> run(const std::shared_ptr<AssetExportSession>& session, bool cancelFirst)
    {
        // Empty until the handler has run, which tells "not ended yet" apart from every status.
        std::optional<AssetExportSessionStatus> seen;
        bool onMain = false;
        // A cancel that comes before the start must still lead to a completion call, or the wait
        // below runs out.
        if (cancelFirst)
            session->cancelExport();
        session->exportAsynchronouslyWithCompletionHandler([&] {
            seen = session->status();
            onMain = RunLoop::main().isMainThread();
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return seen.has_value(); }, 30));
        EXPECT_TRUE(onMain);
        return seen;
    }

    TemporaryHome home;
};

TEST_F(MovieExportTest, AMovieOffersTheHighestQualityAndAnythingElseNothing)
{
    const std::string junk = home / "junk.mov";
    std::ofstream(junk) << "not a movie";
    const std::vector<std::string> all{AssetExportPresetLowQuality, AssetExportPresetMediumQuality, AssetExportPresetHighestQuality};
    // The comparison covers order as well: low, medium, highest.
    EXPECT_EQ(AssetExportSession::exportPresetsCompatibleWithAsset(Asset::assetWithURL(movie("a.mov", 0, 1))), all);
    EXPECT_TRUE(AssetExportSession::exportPresetsCompatibleWithAsset(Asset::assetWithURL(junk)).empty());
    EXPECT_TRUE(AssetExportSession::exportPresetsCompatibleWithAsset(Asset::assetWithURL(home / "gone.mp4")).empty());
    // A file that is no movie gives no session at all, rather than one that fails later.
    EXPECT_FALSE(AssetExportSession::exportSessionWithAssetPresetName(Asset::assetWithURL(junk), AssetExportPresetHighestQuality));
}

TEST_F(MovieExportTest, AnExportEndsCompletedFailedOrCancelledAndLeavesAFileOnlyWhenCompleted)
{
    // One export and the way it must end. Source and output are file names under the home, and
    // cancel asks for a cancel before the start.
    struct Case {
        const char* what;
        std::string source;
        int rotation;
        std::string output;
        bool cancel;
        AssetExportSessionStatus status;
    };
    // Put there before any export runs; the fourth case aims at it and must fail without touching
    // it.
    const std::string taken = home / "taken.mp4";
    std::ofstream(taken) << "mine";
    const Case cases[] = {
        {"a camera movie", "camera.mov", 0, "camera.mp4", false, AssetExportSessionStatus::Completed},
        {"an upright phone's movie keeps its turn", "upright.mov", 90, "upright.mp4", false, AssetExportSessionStatus::Completed},
        {"an mp4 to another name", "picked.mp4", 0, "picked-1.mp4", false, AssetExportSessionStatus::Completed},
        {"over a file already there", "over.mov", 0, "taken.mp4", false, AssetExportSessionStatus::Failed},
        {"cancelled before it ran", "stopped.mov", 0, "stopped.mp4", true, AssetExportSessionStatus::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = movie(c.source, c.rotation, 1.5);
        const std::string output = home / c.output;
        auto session = AssetExportSession::exportSessionWithAssetPresetName(Asset::assetWithURL(source), AssetExportPresetHighestQuality);
        ASSERT_TRUE(session);
        session->setOutputURL(output);
        session->setOutputFileType(FileTypeMPEG4);
        session->setShouldOptimizeForNetworkUse(true);
        EXPECT_EQ(run(session, c.cancel), c.status);
        // An error is set for a failure only: a cancelled export ends without one.
        EXPECT_EQ(bool(session->error()), c.status == AssetExportSessionStatus::Failed);
        std::string error;
        const auto exported = av::probeMedia(output, error);
        if (c.status == AssetExportSessionStatus::Completed) {
            ASSERT_TRUE(exported) << error;
            // At 10 frames a second the tolerance of 0.15 s is one and a half frames.
            EXPECT_NEAR(exported->duration, 1.5, 0.15);
            EXPECT_EQ(exported->width, 64);
            EXPECT_EQ(exported->height, 36);
            // The turn is carried beside the picture size, not applied to it: the upright movie
            // still reads 64 by 36, with a rotation of 90.
            EXPECT_EQ(exported->rotationDegrees, c.rotation);
        } else if (output != taken) {
            // taken.mp4 is left out of this check because it was there before the export and has
            // to stay.
            EXPECT_FALSE(std::filesystem::exists(output));
        }
        EXPECT_TRUE(av::probeMedia(source, error)) << "the source is left as it was";
    }
    // Four bytes are the word "mine" written above.
    EXPECT_EQ(std::filesystem::file_size(taken), 4u) << "never written over";
}

TEST_F(MovieExportTest, ACancelWhileItRunsStopsItAndTakesItsPartialFile)
{
    const std::string source = movie("long.mov", 0, 4);
    auto session = AssetExportSession::exportSessionWithAssetPresetName(Asset::assetWithURL(source), AssetExportPresetHighestQuality);
    session->setOutputURL(home / "long.mp4");
    session->setOutputFileType(FileTypeMPEG4);
    // The queue holds the export until the cancel is in, as a user may leave while it waits.
    std::promise<void> release;
    // This job blocks the queue until the promise is set, so the export started next cannot begin.
    // share() turns the move-only future into one that can be copied along with the lambda.
    av::mediaQueue().async([gate = release.get_future().share()] { gate.wait(); });
    std::optional<AssetExportSessionStatus> seen;
    session->exportAsynchronouslyWithCompletionHandler([&] { seen = session->status(); });
    // The status changes on the call itself, before the queue has reached the export.
    EXPECT_EQ(session->status(), AssetExportSessionStatus::Exporting);
    RunLoop::main().drain();
    EXPECT_FALSE(seen) << "the main loop runs on while the export waits";
    // The cancel has to come before the release; the other way round the export could finish first
    // and end as completed.
    session->cancelExport();
    release.set_value();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return seen.has_value(); }, 30));
    EXPECT_EQ(seen, AssetExportSessionStatus::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(home / "long.mp4"));

    // Once ended, a cancel changes nothing.
    auto done = AssetExportSession::exportSessionWithAssetPresetName(Asset::assetWithURL(source), AssetExportPresetHighestQuality);
    done->setOutputURL(home / "done.mp4");
    done->setOutputFileType(FileTypeMPEG4);
    // The same source exports in full here, so the cancelled run left it usable.
    EXPECT_EQ(run(done, false), AssetExportSessionStatus::Completed);
    done->cancelExport();
    EXPECT_EQ(done->status(), AssetExportSessionStatus::Completed);
    EXPECT_TRUE(std::filesystem::exists(home / "done.mp4"));
}

} // namespace
