/*
 * Builds pictures from known pixels, sends them through the PNG and JPEG codecs or a bundle on
 * disk, and compares what comes back. The fixture makes a temporary directory, points Paths at it,
 * and writeImage fills its images folder so that Image::named has files to find. PNG results are
 * compared byte for byte with their source, JPEG results within a tolerance. Sharing of a bitmap
 * is proved by comparing the addresses of pixels(), not the contents. Tests of the pixel budget
 * change a setting, which TearDown puts back.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Screen.h"
#include "tests/support/HostileMedia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace platform;

namespace {

// A 3 x 2 bitmap with a different colour (and alpha) in every pixel.
std::vector<uint8_t> samplePixels()
{
    // Four bytes a pixel in the order red, green, blue, alpha, row after row. Pixel (0, 1)
    // therefore starts at byte 12 with 10, 20, 30, 128. The fifth pixel has alpha 0 but keeps a
    // colour, which a codec that multiplied colour by alpha would lose.
    return {255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 255, 255,
            10, 20, 30, 128,  200, 150, 100, 0, 255, 255, 255, 255};
}

// Gives each test its own bundle directory. The bundle path and the settings are shared by the
// whole process, so both are reset afterwards and tests must not rely on what an earlier one left.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the buffer
        // must be writable, and the string holds the real path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-image-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        bundle = pattern;
        ASSERT_TRUE(FileManager::createDirectory(bundle + "/images"));
        Paths::setBundle(bundle);
    }
    void TearDown() override
    {
        Paths::setBundle("");
        std::filesystem::remove_all(bundle);
        Settings::resetForTesting();
    }
    // The ASSERT returns from this helper alone: after a failed write the test is marked as failed
    // but its body goes on. Writing to a name already there replaces the file, which the caching
    // test relies on.
    void writeImage(const std::string& file, const std::string& bytes)
    {
        ASSERT_TRUE(FileManager::writeFile(bundle + "/images/" + file, bytes));
    }

    std::string bundle;
};

TEST_F(ImageTest, PixelsSurviveAPngRoundTrip)
{
    auto image = Image::create(3, 2, 1, ImageOrientation::Up, samplePixels());
    ASSERT_TRUE(image);
    const std::string png = image->pngData();
    EXPECT_TRUE(ImageCodec::isPng(png));
    auto back = Image::imageWithData(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 3);
    EXPECT_EQ(back->pixelHeight(), 2);
    EXPECT_EQ(back->pixels(), samplePixels());
    EXPECT_EQ(back->pixelAt(0, 1), Color::rgb255(10, 20, 30, 128 / 255.0));
    EXPECT_EQ(back->pixelAt(3, 0), Color::clear()); // outside
}

TEST_F(ImageTest, JpegKeepsTheSizeAndRoughlyTheColours)
{
    // The size is in points: 16 x 8 at scale 2 makes a bitmap of 32 x 16 pixels, the size checked
    // after decoding.
    auto image = Image::solidColor(Color::rgb255(200, 100, 50), {16, 8}, 2);
    const std::string jpeg = image->jpegData(0.5);
    EXPECT_TRUE(ImageCodec::isJpeg(jpeg));
    auto back = Image::imageWithData(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    const Color c = back->pixelAt(5, 5);
    // JPEG is lossy, so each channel may be off by up to 6 steps of 255. The picture has one flat
    // colour, so no edge near the sampled pixel adds to the error.
    EXPECT_NEAR(c.red * 255, 200, 6);
    EXPECT_NEAR(c.green * 255, 100, 6);
    EXPECT_NEAR(c.blue * 255, 50, 6);
    // JPEG stores no alpha, so a decoded pixel must come back opaque.
    EXPECT_EQ(c.alpha, 1);
}

TEST_F(ImageTest, JpegQualityTradesBytesForFidelity)
{
    // Noise compresses badly, so quality shows in the size.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // A fixed seed gives the same noise on each run, which keeps the size comparisons below
    // repeatable.
    uint32_t seed = 12345;
    for (size_t i = 0; i < noise.size(); ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the overflow is harmless. The
        // bytes are taken from bit 16 upwards because the low bits of such a generator repeat
        // after short periods.
        seed = seed * 1103515245 + 12345;
        noise[i] = (i % 4 == 3) ? 255 : uint8_t(seed >> 16);
    }
    auto image = Image::create(64, 64, 1, ImageOrientation::Up, noise);
    EXPECT_LT(image->jpegData(0.1).size(), image->jpegData(0.5).size());
    EXPECT_LT(image->jpegData(0.5).size(), image->jpegData(1.0).size());
}

TEST_F(ImageTest, TransparentPixelsEncodeToJpegAsBlack)
{
    // Red with alpha 0 looks like nothing, yet JPEG cannot say so. Were the hidden red written
    // out, the channel read below would be near 1 instead of near 0.
    auto clear = Image::solidColor(Color::redColor().withAlpha(0), {8, 8});
    auto back = Image::imageWithData(clear->jpegData(1));
    ASSERT_TRUE(back);
    EXPECT_LT(back->pixelAt(4, 4).red, 0.05);
}

TEST_F(ImageTest, OpaqueAndTranslucentPicturesKeepEveryPixelThroughPng)
{
    // Every pixel differs from its neighbours, so a wrong row or channel shows.
    auto pattern = [](int width, int height, bool opaque, bool onlyLastTranslucent) {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        // Byte 0 to 2 give 0, 37, 74 for the first pixel and bytes 4 to 6 give 159, 196, 233 for
        // the second. The alpha bytes are filled here too and overwritten by the next loop.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 37 + i / 4 * 11) % 251);
        // Alpha sits at bytes 3, 7, 11 and so on. In the translucent pattern those divisible by 7
        // (bytes 7, 35, 63) get 254, just one step below opaque, so an encoder that dropped nearly
        // opaque alpha would be caught.
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = opaque || onlyLastTranslucent ? 255 : uint8_t(i % 7 == 0 ? 254 : 255);
        if (onlyLastTranslucent)
            pixels.back() = 3;
        return pixels;
    };
    struct Case {
        int width, height;
        bool opaque;
        // The default lets most cases list three values. When this is set, the pattern makes the
        // other pixels opaque whatever the opaque field says.
        bool onlyLastTranslucent = false;
    };
    // The last pixel alone translucent: the alpha found only at the very end still goes in.
    for (const Case c : {Case{1, 1, true}, Case{17, 9, true}, Case{17, 9, false}, Case{64, 3, false},
                         Case{31, 7, false, true}, Case{1, 1, false, true}, Case{750, 41, true}, Case{750, 1334, true},
                         Case{1001, 777, false}}) {
        const auto pixels = pattern(c.width, c.height, c.opaque, c.onlyLastTranslucent);
        auto back = Image::imageWithData(Image::create(c.width, c.height, 1, ImageOrientation::Up, pixels)->pngData());
        ASSERT_TRUE(back) << c.width << "x" << c.height;
        EXPECT_EQ(back->pixelWidth(), c.width);
        EXPECT_EQ(back->pixelHeight(), c.height);
        EXPECT_TRUE(back->pixels() == pixels) << c.width << "x" << c.height << (c.opaque ? " opaque" : " translucent");
    }
}

TEST_F(ImageTest, NamedImagesComeFromTheBundleByEveryAcceptedFileName)
{
    const std::string png = Image::create(3, 2, 1, ImageOrientation::Up, samplePixels())->pngData();
    const std::string jpeg = Image::solidColor(Color::whiteColor(), {4, 6})->jpegData(0.8);
    writeImage("back_icon.png", png);
    writeImage("photo.jpg", jpeg);
    writeImage("chat_sender_bg@2x.png", png);
    writeImage("Country", png); // no extension at all
    writeImage("broken.png", "not an image");
    ASSERT_TRUE(FileManager::createDirectory(bundle + "/images/folder"));

    // The expected size is in points, the pixel size divided by the scale: the 3 x 2 bitmap in the
    // @2x file measures 1.5 x 1.
    struct Case {
        std::string name;
        int pixelWidth;
        double scale;
        Size size;
    };
    const Case cases[] = {
        {"back_icon", 3, 1, {3, 2}},
        {"back_icon.png", 3, 1, {3, 2}},
        {"photo", 4, 1, {4, 6}},
        {"chat_sender_bg", 3, 2, {1.5, 1}},
        {"chat_sender_bg.png", 3, 2, {1.5, 1}},
        {"Country", 3, 1, {3, 2}},
    };
    for (const auto& c : cases) {
        auto image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.name;
        EXPECT_EQ(image->scale(), c.scale) << c.name;
        EXPECT_EQ(image->size(), c.size) << c.name;
        // An image keeps the name it was asked for, with or without extension, not the name of the
        // file that was found.
        EXPECT_EQ(image->name(), c.name);
    }
    // Four ways to fail: no such file, an empty name, a file whose bytes are no image, and a
    // directory. Each must give null instead of an empty image.
    for (const char* missing : {"missing", "", "broken", "folder"})
        EXPECT_EQ(Image::named(missing), nullptr) << missing;
}

// A picture drawn at two and at three pixels a point comes in the size made for the screen's
// scale, by its plain name and by its name with the extension.
TEST_F(ImageTest, NamedImagesComeInTheFileMadeForTheScreensScale)
{
    // The size is 10 points in both files, so they hold 20 and 30 pixels across.
    writeImage("mark@2x.png", Image::solidColor(Color::blackColor(), {10, 10}, 2)->pngData());
    writeImage("mark@3x.png", Image::solidColor(Color::blackColor(), {10, 10}, 3)->pngData());
    writeImage("page@2x.jpg", Image::solidColor(Color::whiteColor(), {10, 20}, 2)->jpegData(0.8));
    writeImage("page@3x.jpg", Image::solidColor(Color::whiteColor(), {10, 20}, 3)->jpegData(0.8));
    // The screen's scale outlives the test and the fixture does not reset it. A destructor does so
    // even when an ASSERT below returns early.
    struct ScreenBack {
        ~ScreenBack() { Screen::main().resetForTesting(); }
    } back;
    for (const double scale : {2.0, 3.0}) {
        Screen::main().setScale(scale);
        for (const char* name : {"mark", "mark.png", "page.jpg"}) {
            auto image = Image::named(name);
            ASSERT_TRUE(image) << name << " at " << scale;
            EXPECT_EQ(image->scale(), scale) << name;
            // The width in points is 10 whichever file is picked, so the scale and the pixel
            // width, 20 or 30, are what tell the two files apart.
            EXPECT_EQ(image->pixelWidth(), int(10 * scale)) << name;
            EXPECT_EQ(image->size().width, 10) << name;
        }
    }
}

TEST_F(ImageTest, FilesAndDataThatAreNotImagesGiveNothing)
{
    // The bitmap is 3 x 3 pixels, drawn at scale 1. The scale read back comes from the @3x in the
    // file name, which makes the picture 1 x 1 point.
    writeImage("x@3x.png", Image::solidColor(Color::blackColor(), {3, 3})->pngData());
    auto file = Image::imageWithContentsOfFile(bundle + "/images/x@3x.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->scale(), 3);
    EXPECT_EQ(file->size(), (Size{1, 1}));
    EXPECT_TRUE(file->name().empty());

    EXPECT_EQ(Image::imageWithContentsOfFile(bundle + "/images/none.png"), nullptr);
    EXPECT_EQ(Image::imageWithData(""), nullptr);
    EXPECT_EQ(Image::imageWithData("GIF89a...."), nullptr);
    const std::string png = file->pngData();
    EXPECT_EQ(Image::imageWithData(png.substr(0, png.size() / 2)), nullptr); // cut short
    // The first bytes are a genuine JPEG opening, so recognising the format is not enough: the
    // decoder has to fail cleanly on the rest.
    EXPECT_EQ(Image::imageWithData("\xFF\xD8\xFF\xE0 garbage"), nullptr);
    // A 2 x 2 bitmap needs 2 * 2 * 4 = 16 bytes. One byte too few must be refused, or reading the
    // last pixel would run past the buffer.
    EXPECT_EQ(Image::create(2, 2, 1, ImageOrientation::Up, std::vector<uint8_t>(15)), nullptr);
}

TEST_F(ImageTest, SideWaysOrientationsSwapThePointSize)
{
    // The stored bitmap stays 40 x 20 pixels at scale 2, so 20 x 10 points. The four orientations
    // that include a quarter turn exchange width and height; turning upside down or mirroring does
    // not.
    const std::pair<ImageOrientation, Size> cases[] = {
        {ImageOrientation::Up, {20, 10}},          {ImageOrientation::Down, {20, 10}},
        {ImageOrientation::UpMirrored, {20, 10}},  {ImageOrientation::DownMirrored, {20, 10}},
        {ImageOrientation::Left, {10, 20}},        {ImageOrientation::Right, {10, 20}},
        {ImageOrientation::LeftMirrored, {10, 20}}, {ImageOrientation::RightMirrored, {10, 20}},
    };
    for (auto [orientation, size] : cases) {
        auto image = Image::create(40, 20, 2, orientation, std::vector<uint8_t>(40 * 20 * 4));
        EXPECT_EQ(image->size(), size) << int(orientation);
    }
}

TEST_F(ImageTest, ARotatedImageEncodesItsStoredPixels)
{
    // Orientation is a note beside the pixels, not applied to them. The PNG holds the stored 3 x 2
    // rows and comes back as Up, so the turn does not survive this trip.
    auto image = Image::create(3, 2, 1, ImageOrientation::Right, samplePixels());
    auto back = Image::imageWithData(image->pngData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->orientation(), ImageOrientation::Up);
    EXPECT_EQ(back->pixelWidth(), 3);
    EXPECT_EQ(back->pixels(), samplePixels());
}

TEST_F(ImageTest, ResizableCopiesRememberTheirCapsAndShareThePixels)
{
    auto bubble = Image::solidColor(Color::whiteColor(), {40, 50}, 2);
    auto stretched = bubble->resizableImageWithCapInsets({30, 5, 10, 20});
    EXPECT_TRUE(stretched->isResizable());
    EXPECT_EQ(stretched->capInsets(), (EdgeInsets{30, 5, 10, 20}));
    // Equal addresses show that the copy uses the same bitmap and only its caps differ.
    EXPECT_EQ(&stretched->pixels(), &bubble->pixels());
    EXPECT_FALSE(bubble->isResizable());

    // Left cap 5 and top cap 35 leave one stretching column and row.
    auto old = bubble->stretchableImageWithLeftCapWidthTopCapHeight(5, 35);
    // The insets run top, left, bottom, right. The picture is 40 x 50 points, so the right cap is
    // 40 - 5 - 1 = 34 and the bottom cap 50 - 35 - 1 = 14.
    EXPECT_EQ(old->capInsets(), (EdgeInsets{35, 5, 14, 34}));
}

// A screen of many cards asks for the same few images again and again; each must cost its
// bitmap once, not once per view.
TEST_F(ImageTest, EqualSolidColourImagesShareOneBitmap)
{
    auto first = Image::solidColor(Color::blackColor(), {375, 64});
    auto second = Image::solidColor(Color::blackColor(), {375, 64});
    ASSERT_TRUE(first && second);
    // Both images are still held here, so equal addresses mean a shared bitmap and not memory
    // reused after one was freed.
    EXPECT_EQ(&first->pixels(), &second->pixels());
    EXPECT_EQ(second->pixelAt(374, 63), Color::blackColor());

    // Each entry changes one thing about the first image: its colour or alpha, its height or its
    // scale. A shared store that ignored any of these would hand back the wrong bitmap.
    const struct {
        Color color;
        Size size;
        double scale;
    } others[] = {
        {Color::blackColor().withAlpha(0.15), {375, 64}, 1},
        {Color::clear(), {375, 64}, 1},
        {Color::blackColor(), {375, 0.5}, 1},
        {Color::blackColor(), {375, 64}, 2},
    };
    for (const auto& other : others) {
        auto image = Image::solidColor(other.color, other.size, other.scale);
        ASSERT_TRUE(image);
        EXPECT_NE(&image->pixels(), &first->pixels());
        // The expected colour is read from a one-point image of the same colour. Both sides then
        // go through the same rounding to bytes; an alpha of 0.15, for example, is 38.25 of 255.
        EXPECT_EQ(image->pixelAt(0, 0), Image::solidColor(other.color, {1, 1})->pixelAt(0, 0));
        EXPECT_EQ(image->scale(), other.scale);
    }
}

TEST_F(ImageTest, ABundleImageIsDecodedOnceWhileItIsInUse)
{
    writeImage("icon.png", Image::create(3, 2, 1, ImageOrientation::Up, samplePixels())->pngData());
    auto first = Image::named("icon");
    auto second = Image::named("icon.png");
    ASSERT_TRUE(first && second);
    // Two names that lead to one file share its bitmap, while each image still reports its own
    // name.
    EXPECT_EQ(&first->pixels(), &second->pixels());
    EXPECT_EQ(first->name(), "icon");
    EXPECT_EQ(second->name(), "icon.png");

    // A file that changes is read again.
    writeImage("icon.png", Image::solidColor(Color::greenColor(), {5, 5})->pngData());
    // The first two images still hold the old bitmap at this point. A lookup that went by path
    // alone would return that 3-pixel-wide picture instead of the new one.
    auto changed = Image::named("icon");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->pixelWidth(), 5);
    EXPECT_EQ(changed->pixelAt(0, 0), Color::greenColor());
    // Images handed out earlier keep the pixels they had; a changed file does not alter them.
    EXPECT_EQ(first->pixelWidth(), 3);
}

// A bundle picture is measured at load and decoded when first drawn or read, from whichever
// thread asks first: every copy sees the same pixels, in the same store, for its whole life.
TEST_F(ImageTest, ABundlePictureDecodedOnFirstUseIsTheSameForEveryThreadAndCopy)
{
    writeImage("photo@2x.jpg", Image::solidColor(Color::redColor(), {40, 30})->jpegData(0.9));
    writeImage("icon.png", Image::create(3, 2, 1, ImageOrientation::Up, samplePixels())->pngData());
    auto photo = Image::named("photo@2x.jpg");
    auto icon = Image::named("icon");
    ASSERT_TRUE(photo && icon);
    EXPECT_EQ(photo->size(), (Size{20, 15}));
    // The copy is made before anything has asked for pixels, so the copy and its source must share
    // the decoding still to come, not just a finished bitmap.
    auto stretched = icon->resizableImageWithCapInsets({1, 1, 0, 0});

    // Thread a writes slots 0 and 2, thread b slots 1 and 3. No slot is touched by both, and they
    // are read only after the joins, so the array needs no lock.
    const std::vector<uint8_t>* seen[4] = {};
    std::thread a([&] { seen[0] = &icon->pixels(); seen[2] = &photo->pixels(); });
    // The image looked up here is destroyed at the end of the statement. Its address stays valid
    // only because photo holds the same store.
    std::thread b([&] { seen[1] = &stretched->pixels(); seen[3] = &Image::named("photo@2x.jpg")->pixels(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[2], seen[3]);
    EXPECT_EQ(icon->pixelStore().get(), seen[0]);
    EXPECT_EQ(icon->pixels(), samplePixels());
    EXPECT_EQ(icon->pngData(), Image::create(3, 2, 1, ImageOrientation::Up, samplePixels())->pngData());
    EXPECT_NEAR(photo->pixelAt(39, 29).red, 1, 0.03);
    EXPECT_NEAR(photo->pixelAt(39, 29).green, 0, 0.03);
}

// What decoding would refuse is refused at load, though the pixels are not decoded yet; a damaged
// side chunk, which decoding skips, is no reason to refuse.
TEST_F(ImageTest, ABundlePictureDecodingWouldRefuseGivesNothingAtLoad)
{
    const std::string png = Image::create(3, 2, 1, ImageOrientation::Up, samplePixels())->pngData();
    // This finds the chunk's type name, not its content, which starts four bytes later. Offset
    // data + 5 is thus the second byte of the compressed pixels, and flipping bits there also
    // breaks the chunk's checksum.
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string damagedData = png;
    damagedData[data + 5] = char(damagedData[data + 5] ^ 0x55);
    // A text chunk with a wrong checksum after the header chunk (8 + 25 bytes).
    std::string damagedText = png;
    // Four bytes of length (3), the type tEXt, the three bytes a, NUL, b, and a zero checksum make
    // 15. The count must be given, since a plain C string would end at the first NUL.
    damagedText.insert(33, std::string("\0\0\0\x03tEXta\0b\0\0\0\0", 15));
    // The closing chunk takes 12 bytes, so cutting 12 or 6 from the end leaves the pixel data
    // whole and the picture still loads. Cutting at data + 10 keeps six bytes of pixel data, and
    // 40 bytes end inside the chunk after the header; both are refused.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"whole.png", png, true},
        {"side.png", damagedText, true},
        {"data.png", damagedData, false},
        {"no-end.png", png.substr(0, png.size() - 12), true},
        {"cut-end.png", png.substr(0, png.size() - 6), true},
        {"cut.png", png.substr(0, data + 10), false},
        {"header.png", png.substr(0, 40), false},
        {"huge.png", pngClaiming(4097, 4096), false},
        {"huge.jpg", jpegClaiming(16384, 16384), false},
    };
    for (const auto& c : cases) {
        writeImage(c.name, c.bytes);
        // Decoding at once and loading by name must agree on each case. If the load were more
        // lenient, a later first use would find no pixels to show.
        EXPECT_EQ(Image::imageWithData(c.bytes) != nullptr, c.loads) << c.name;
        auto image = Image::named(c.name);
        ASSERT_EQ(image != nullptr, c.loads) << c.name;
        if (image)
            EXPECT_EQ(image->pixels(), samplePixels()) << c.name;
    }
}

TEST_F(ImageTest, SolidColourImagesCoverWholePixels)
{
    // Half a point at scale 1 is half a pixel, and the height is rounded up to one whole row, so a
    // hairline does not vanish.
    auto bar = Image::solidColor(Color::blackColor().withAlpha(0.5), {375, 0.5}, 1);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->pixelWidth(), 375);
    EXPECT_EQ(bar->pixelHeight(), 1);
    EXPECT_EQ(bar->pixelAt(374, 0), Color::blackColor().withAlpha(0.5));
    EXPECT_EQ(bar->describeName(), "375x1");
    // Rounding up does not rescue a side of zero: there is nothing to draw, so the result is null.
    EXPECT_EQ(Image::solidColor(Color::blackColor(), {0, 10}), nullptr);
}

// A picture is measured from its header first: one claiming more pixels than the budget is
// refused before its pixels take any memory, however small the file.
TEST_F(ImageTest, PicturesClaimingMorePixelsThanTheBudgetAreRefusedUnread)
{
    const struct {
        const char* what;
        std::string bytes;
    } bombs[] = {
        {"png 16384 x 16384", pngClaiming(16384, 16384)},
        {"jpeg 16384 x 16384", jpegClaiming(16384, 16384)},
        {"png 4097 x 4096", pngClaiming(4097, 4096)},
    };
    for (const auto& bomb : bombs) {
        ASSERT_LT(bomb.bytes.size(), 64u * 1024) << bomb.what;
        // The header must be readable, so that the refusals below come from the budget and not
        // from a malformed file.
        const auto claimed = ImageCodec::readDimensions(bomb.bytes);
        ASSERT_TRUE(claimed) << bomb.what;
        EXPECT_GE(claimed->width, 4096) << bomb.what;
        // Taken before the three attempts, this is the base for a growth limit of 32 MiB. At four
        // bytes a pixel even the 4097 x 4096 picture would fill about 64 MiB, so a bitmap that was
        // really written would break the limit.
        const uint64_t before = residentBytes();
        EXPECT_FALSE(ImageCodec::isWithinBudget(bomb.bytes)) << bomb.what;
        EXPECT_FALSE(ImageCodec::decode(bomb.bytes)) << bomb.what;
        EXPECT_FALSE(Image::imageWithData(bomb.bytes)) << bomb.what;
        EXPECT_LT(residentBytes(), before + (32u << 20)) << bomb.what;
    }
    // The budget is a setting; a picture at it decodes.
    const std::string square = pngClaiming(64, 64);
    EXPECT_TRUE(Image::imageWithData(square));
    // The square has 64 * 64 = 4096 pixels, one more than this limit allows. Raising the limit to
    // 4096 lets it in, so the limit itself is still allowed.
    Settings::set("image_pixel_limit", "4095");
    EXPECT_FALSE(Image::imageWithData(square));
    Settings::set("image_pixel_limit", "4096");
    auto image = Image::imageWithData(square);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(63, 63), Color::blackColor());
}

// For a box in pixels, a larger picture comes out scaled down to the least size that covers the
// box, keeping its shape, its colours and its size in points; a smaller one stays as it is.
TEST_F(ImageTest, ALargePictureDecodesScaledDownToCoverItsBox)
{
    const auto red = Image::solidColor(Color::redColor(), {1200, 900});
    // The shape 1200 x 900 is 4 to 3, and the result keeps it exactly. A box 750 wide needs 750 /
    // 4 = 187.5, rounded up to 188, giving 752 x 564. A box 600 high needs 600 / 3 = 200, giving
    // 800 x 600. A larger box never enlarges the picture, and a box of 0 x 0 means no limit.
    const struct {
        const char* what;
        std::string bytes;
        int boxWidth, boxHeight;
        int pixelWidth, pixelHeight;
    } cases[] = {
        {"png for a wide box", red->pngData(), 750, 500, 752, 564},
        {"jpeg for a wide box", red->jpegData(0.9), 750, 500, 752, 564},
        {"jpeg for a tall box", red->jpegData(0.9), 100, 600, 800, 600},
        {"jpeg for an eighth", red->jpegData(0.9), 150, 100, 152, 114},
        {"png for a larger box", red->pngData(), 2000, 2000, 1200, 900},
        {"png without a box", red->pngData(), 0, 0, 1200, 900},
    };
    for (const auto& c : cases) {
        auto image = Image::imageWithData(c.bytes, 1, c.boxWidth, c.boxHeight);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.what;
        EXPECT_EQ(image->pixelHeight(), c.pixelHeight) << c.what;
        // Fewer pixels must not change the layout: the size in points stays that of the full
        // picture, so the scale falls with the pixel count.
        EXPECT_DOUBLE_EQ(image->size().width, 1200) << c.what;
        EXPECT_DOUBLE_EQ(image->size().height, 900) << c.what;
        const Color middle = image->pixelAt(c.pixelWidth / 2, c.pixelHeight / 2);
        EXPECT_NEAR(middle.red, 1, 0.03) << c.what;
        EXPECT_NEAR(middle.green, 0, 0.03) << c.what;
    }
    // A shape of no small whole numbers still covers the box.
    auto odd = Image::imageWithData(Image::solidColor(Color::blueColor(), {1201, 901})->pngData(), 1, 300, 200);
    // 1201 and 901 share no factor, so no smaller whole size has exactly their shape. The result
    // may only come close, which is why ranges are checked here.
    ASSERT_TRUE(odd);
    EXPECT_GE(odd->pixelWidth(), 300);
    EXPECT_GE(odd->pixelHeight(), 200);
    EXPECT_LT(odd->pixelWidth(), 1201);
    // Within half a decoded pixel.
    const double pixel = 1201.0 / odd->pixelWidth();
    // One decoded pixel now stands for several points. At 301 pixels across, for example, it would
    // be about 4 points, allowing an error of about 2.
    EXPECT_NEAR(odd->size().width, 1201, pixel / 2);
    EXPECT_NEAR(odd->size().height, 901, pixel / 2);
}

} // namespace
