/*
 * Writes movies with MovieWriter and reads them back with probeMedia, so each side checks the
 * other. The parameterised test compares length, size, turn and tracks for several shapes of
 * movie. The others cover refusals: odd sizes, frames of the wrong size, files already there,
 * movies shorter than a frame, and input that cannot be probed. Each test that writes does so in
 * its own temporary home.
 */
#include "platform/av/MediaProbe.h"
#include "platform/av/MovieWriter.h"
#include "platform/foundation/Paths.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::av::MovieWriter;

// One movie to write and then find again by probing; name becomes part of the test's name.
struct Case {
    const char* name;
    int width;
    int height;
    bool audio;
    int rotation;
    double seconds;
};

class MovieWriterTest : public ::testing::TestWithParam<Case> {};

TEST_P(MovieWriterTest, WritesAMovieThatReadsBackWithItsOwnLengthSizeAndTracks)
{
    const Case& c = GetParam();
    TemporaryHome home;
    const std::string path = home.path() + "/movie.mp4";
    MovieWriter::Options options;
    options.width = c.width;
    options.height = c.height;
    options.audio = c.audio;
    options.rotationDegrees = c.rotation;
    std::string error;
    ASSERT_TRUE(platform::av::writeGeneratedMovie(path, options, c.seconds, error)) << error;

    auto info = platform::av::probeMedia(path, error);
    ASSERT_TRUE(info) << error;
    // The tolerance of 0.1 s is three frames at 30 a second.
    EXPECT_NEAR(info->duration, c.seconds, 0.1);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    // The quarter turn is reported on its own: that movie still reads 192 by 108, not 108 by 192.
    EXPECT_EQ(info->rotationDegrees, c.rotation);
    // No rate is set in the options above, so 30 is the writer's default.
    EXPECT_NEAR(info->fps, 30, 0.01);
    EXPECT_TRUE(info->hasVideo);
    EXPECT_EQ(info->hasAudio, c.audio);
}

INSTANTIATE_TEST_SUITE_P(Movies, MovieWriterTest,
    ::testing::Values(Case{"landscape", 320, 180, true, 0, 2.0}, Case{"quarter turn", 192, 108, true, 90, 1.0},
        Case{"silent square", 120, 120, false, 0, 0.5}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "quarter turn"
        // becomes "quarter_turn".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(MovieWriter, RefusesOddSizesAndLeavesNoFileWhenDroppedUnfinished)
{
    TemporaryHome home;
    std::string error;
    // Both sides must be even; a width of 321 gives no writer and sets out to write nothing.
    EXPECT_FALSE(MovieWriter::create(home.path() + "/odd.mp4", {.width = 321, .height = 180}, error));

    const std::string path = home.path() + "/dropped.mp4";
    {
        // The writer lives only to the end of this block and is never finished, so its destruction
        // has to remove the file, even though one frame went in.
        auto writer = MovieWriter::create(path, {.width = 64, .height = 64}, error);
        ASSERT_TRUE(writer) << error;
        auto picture = platform::av::Picture::blank(64, 64);
        EXPECT_TRUE(writer->writeFrame(picture));
        // A picture must have the size the writer was made with; another size is refused by the
        // return value.
        EXPECT_FALSE(writer->writeFrame(platform::av::Picture::blank(32, 32)));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Files are private; a writer told not to replace leaves an existing file alone, even when it
// gives up.
TEST(MovieWriter, WritesPrivateFilesAndCanRefuseToReplace)
{
    TemporaryHome home;
    const std::string path = home.path() + "/taken.mp4";
    std::ofstream(path) << "taken";
    std::string error;
    // With replacing turned off, create() itself fails, before a frame is offered, and the five
    // bytes of "taken" stay.
    MovieWriter::Options options{.width = 64, .height = 64, .replaceExisting = false};
    EXPECT_FALSE(MovieWriter::create(path, options, error));
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(path), 5u);

    options.replaceExisting = true;
    ASSERT_TRUE(platform::av::writeGeneratedMovie(path, options, 0.5, error)) << error;
    const auto permissions = std::filesystem::status(path).permissions();
    // Compared for equality, so a single permission bit for group or others would fail the test.
    EXPECT_EQ(permissions, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // At 30 frames a second, 0.01 s is 0.3 of a frame, so there is nothing to write.
    EXPECT_FALSE(platform::av::writeGeneratedMovie(home.path() + "/none.mp4", options, 0.01, error))
        << "less than a frame is no movie";
}

TEST(MediaProbe, FailsOnWhatIsNoMovieAndOnOtherSchemes)
{
    TemporaryHome home;
    const std::string html = home.path() + "/page.mp4";
    std::ofstream(html) << "<html><body>404</body></html>";
    std::string error;
    EXPECT_FALSE(platform::av::probeMedia(html, error));
    EXPECT_FALSE(platform::av::probeMedia(home.path() + "/missing.mp4", error));
    EXPECT_FALSE(platform::av::probeMedia("ftp://example.invalid/a.mp4", error));
    // The string is shared by the three probes, so this is the message of the last one, which is
    // turned down for its scheme.
    EXPECT_EQ(error, "unsupported scheme");
}

TEST(MediaProbe, TheBuildsSampleMoviesAreThere)
{
    std::string error;
    // The last name is not ASCII, so the path must also survive as UTF-8 on its way to the reader.
    for (const char* name : {"clip-360.mp4", "clip-540.mp4", "clip-720.mp4", "太极示范.mp4"}) {
        auto info = platform::av::probeMedia(platform::Paths::sampleMedia() + "/" + name, error);
        ASSERT_TRUE(info) << name << ": " << error;
        EXPECT_GE(info->duration, 5.0) << name;
    }
}

} // namespace
