#include "platform/av/MovieReader.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace av = platform::av;

namespace {

// Every sample of the plane within a step or two of the value.
::testing::AssertionResult planeNear(const std::vector<uint8_t>& plane, int value)
{
    for (size_t i = 0; i < plane.size(); ++i) {
        if (std::abs(int(plane[i]) - value) > 2)
            return ::testing::AssertionFailure() << "sample " << i << " is " << int(plane[i]) << ", not about " << value;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A still picture read as a one-frame movie decodes as RGB: it is converted to 4:2:0 at its even
// size, each plane exactly as large as its rows.
TEST(MovieReaderTest, PicturesOfAnotherLayoutComeOutAsTightFourTwoZeroPlanes)
{
    TemporaryHome home;
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{66, 38}, Case{67, 39}, Case{1080, 1080}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = home.path() + "/red-" + std::to_string(c.width) + ".png";
        std::ofstream(path, std::ios::binary)
            << platform::Image::solidColor(platform::Color::rgb255(255, 0, 0), {double(c.width), double(c.height)})->pngData();
        std::string error;
        auto reader = av::MovieReader::open(path, av::MovieReader::Track::Video, error);
        ASSERT_TRUE(reader) << error;
        av::Picture picture;
        double seconds = -1;
        ASSERT_TRUE(reader->nextPicture(picture, seconds, error)) << error;
        const int width = c.width & ~1, height = c.height & ~1;
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        ASSERT_EQ(picture.y.size(), size_t(width) * height);
        ASSERT_EQ(picture.u.size(), size_t(width / 2) * (height / 2));
        ASSERT_EQ(picture.v.size(), size_t(width / 2) * (height / 2));
        // Pure red in the studio range of BT.601; an odd size is scaled down by one, which blurs
        // the colour of its last column.
        EXPECT_TRUE(planeNear(picture.y, 81));
        if (width == c.width && height == c.height) {
            EXPECT_TRUE(planeNear(picture.u, 90));
            EXPECT_TRUE(planeNear(picture.v, 240));
        }
    }
}
