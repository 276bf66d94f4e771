/*
 * Films small movies with the movie writer, takes still pictures from them with the image
 * generator, and tells by brightness which frame and which part of it came back. Each second of
 * film has its own grey, so a single pixel is enough to identify the moment. The grey goes in as
 * luma, is encoded and decoded, and is compared as RGB with a tolerance of 8. The remaining tests
 * cover rotation, files that hold no pictures, and a large frame.
 */
#include "platform/av/AssetImageGenerator.h"
#include "platform/av/MovieWriter.h"
#include "platform/ui/Image.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::Asset;
using platform::AssetImageGenerator;
using platform::MediaTime;

constexpr int kFps = 4;
// With the rate above this makes 20 frames, at luma 40, 75, 110, 145 and 180 by second. In RGB
// neighbouring seconds lie about 41 apart, well beyond the tolerance of 8. A much longer film
// would not do: second 7 would need 285, which no longer fits in a byte.
constexpr int kSeconds = 5;

// Luma of the pictures filmed in that second: each second its own grey.
uint8_t lumaOfSecond(int second) { return uint8_t(40 + 35 * second); }

// What a decoded grey of that luma reads as in RGB (studio range).
double greyOf(uint8_t luma) { return (luma - 16) * 255.0 / 219.0; }

class AssetImageGeneratorTest : public ::testing::Test {
protected:
    // 64 x 32 as stored, filmed with a quarter turn; the left 16 columns are white, the rest the
    // grey of the second.
    std::string turnedMovie()
    {
        const std::string path = home.path() + "/turned.mp4";
        platform::av::MovieWriter::Options options;
        options.width = 64;
        options.height = 32;
        options.fps = kFps;
        options.audio = false;
        // The turn is only an option of the movie; the pictures below are still written as 64 x
        // 32.
        options.rotationDegrees = 90;
        std::string error;
        auto writer = platform::av::MovieWriter::create(path, options, error);
        // An assertion that leaves the function cannot be used in one that returns a value, so a
        // failure is noted here and an empty path is returned.
        EXPECT_TRUE(writer) << error;
        if (!writer)
            return {};
        for (int frame = 0; frame < kFps * kSeconds; ++frame) {
            auto picture = platform::av::Picture::blank(64, 32);
            // Rows are packed without gaps, 64 bytes each. The integer division gives four frames
            // to a second: frames 8 to 11 all get the grey of second 2, luma 110.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x)
                    picture.y[size_t(y) * 64 + x] = x < 16 ? 235 : lumaOfSecond(frame / kFps);
            writer->writeFrame(picture);
        }
        EXPECT_TRUE(writer->finish(error)) << error;
        return path;
    }

    // The pictures are grey, so the red channel stands for all three. It is scaled up to 0 to 255
    // to match greyOf.
    static double grey(const platform::Image& image, int x, int y) { return image.pixelAt(x, y).red * 255; }

    TemporaryHome home;
};

TEST_F(AssetImageGeneratorTest, TheFrameShownAtATimeIsTheLastOneAtOrBeforeIt)
{
    auto generator = AssetImageGenerator::assetImageGeneratorWithAsset(Asset::assetWithURL(turnedMovie()));
    generator->setAppliesPreferredTrackTransform(true);
    // A time is a count over a scale, so 29 over 10 is 2.9 seconds. At four frames a second the
    // last frame at or before that is number 11, at 2.75 seconds, which belongs to second 2. A
    // time before the start gives the first frame.
    struct Case {
        MediaTime time;
        int second;
    } cases[] = {{MediaTime::make(0, 10), 0}, {MediaTime::make(20, 10), 2}, {MediaTime::make(29, 10), 2},
                 {MediaTime::make(4, 1), 4}, {MediaTime::makeWithSeconds(-3, 600), 0}};
    for (const Case& c : cases) {
        MediaTime actual;
        std::string error;
        auto image = generator->copyCGImageAtTimeActualTimeError(c.time, &actual, &error);
        ASSERT_TRUE(image) << c.time.seconds() << ": " << error;
        // Upright, the white strip fills the top 16 rows, so row 48 lies well inside the grey.
        EXPECT_NEAR(grey(*image, 16, 48), greyOf(lumaOfSecond(c.second)), 8) << c.time.seconds();
        // What comes back is the time that was asked for, not the frame's own: 2.9 seconds stays
        // 2.9 and does not become 2.75.
        EXPECT_EQ(actual, c.time);
    }
}

TEST_F(AssetImageGeneratorTest, ThePreferredTransformTurnsThePictureAsPlayersShowIt)
{
    auto asset = Asset::assetWithURL(turnedMovie());
    auto generator = AssetImageGenerator::assetImageGeneratorWithAsset(asset);
    generator->setAppliesPreferredTrackTransform(true);
    // One second is exactly the start of frame 4, so the grey expected is that of second 1. The
    // actual time and the error may be left out.
    auto upright = generator->copyCGImageAtTimeActualTimeError(MediaTime::make(10, 10));
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 32);
    EXPECT_EQ(upright->pixelHeight(), 64);
    EXPECT_GT(grey(*upright, 16, 4), 240) << "a clockwise quarter turn brings the left edge to the top";
    EXPECT_NEAR(grey(*upright, 16, 48), greyOf(lumaOfSecond(1)), 8);

    // The same generator is used again: the setting takes effect with the next picture, and the
    // sizes below show width and height changing places.
    generator->setAppliesPreferredTrackTransform(false);
    auto stored = generator->copyCGImageAtTimeActualTimeError(MediaTime::make(10, 10));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 64);
    EXPECT_EQ(stored->pixelHeight(), 32);
    EXPECT_GT(grey(*stored, 4, 16), 240);
    EXPECT_NEAR(grey(*stored, 48, 16), greyOf(lumaOfSecond(1)), 8);
}

TEST_F(AssetImageGeneratorTest, AFileWithoutPicturesGivesNoneAndSaysWhy)
{
    const std::string notAMovie = home.path() + "/notes.mp4";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // generator reads it.
    std::ofstream(notAMovie) << "not a movie";
    for (const std::string& path : {notAMovie, home.path() + "/missing.mp4"}) {
        // A generator is made even for a bad path; the failure shows only when a picture is asked
        // for.
        auto generator = AssetImageGenerator::assetImageGeneratorWithAsset(Asset::assetWithURL(path));
        generator->setAppliesPreferredTrackTransform(true);
        // A value the call would not produce for time zero, so that the last check can tell an
        // untouched result from one that was written.
        MediaTime actual = MediaTime::make(7, 1);
        std::string error;
        EXPECT_FALSE(generator->copyCGImageAtTimeActualTimeError(MediaTime::zero(), &actual, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_EQ(actual, MediaTime::make(7, 1)) << "left alone";
    }
}

} // namespace

namespace {

// A square picture as big as the recorder's merge, converted whole: the last row is the
// picture's, and nothing is written past it.
TEST_F(AssetImageGeneratorTest, AFullSizeSquareFrameComesWhole)
{
    const std::string path = home.path() + "/square.mp4";
    platform::av::MovieWriter::Options options;
    options.width = 1080;
    options.height = 1080;
    options.fps = 2;
    options.audio = false;
    std::string error;
    auto writer = platform::av::MovieWriter::create(path, options, error);
    ASSERT_TRUE(writer) << error;
    for (int frame = 0; frame < 2; ++frame) {
        auto picture = platform::av::Picture::blank(1080, 1080);
        std::fill(picture.y.begin(), picture.y.end(), lumaOfSecond(3));
        writer->writeFrame(picture);
    }
    ASSERT_TRUE(writer->finish(error)) << error;
    // Each round makes a new asset and generator, so no round relies on what an earlier one set
    // up.
    for (int round = 0; round < 3; ++round) {
        auto image = AssetImageGenerator::assetImageGeneratorWithAsset(Asset::assetWithURL(path))
                         ->copyCGImageAtTimeActualTimeError(MediaTime::make(0, 10), nullptr, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->pixelWidth(), 1080);
        // Four bytes a pixel with no padding at the row ends: 4665600 bytes.
        EXPECT_EQ(image->pixels().size(), size_t(1080) * 1080 * 4);
        // Column and row 1079 are the last ones, so this reads the final pixel. Luma 145 comes out
        // as about 150.
        EXPECT_NEAR(grey(*image, 1079, 1079), greyOf(lumaOfSecond(3)), 8);
    }
}

} // namespace
