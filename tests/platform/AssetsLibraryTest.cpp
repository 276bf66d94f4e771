/*
 * Checks the photo album both directly and through the library interface that lists its groups and
 * pictures. Listing groups is asynchronous: a test starts it, drains the main run loop, and only
 * then reads what was delivered. Listing the assets within a group, by contrast, finishes inside
 * the call. The album and the run loop are shared by the whole process, so the fixture resets them
 * on both sides of each test. The tests use the built-in sample album, except the last, which sets
 * up groups of its own.
 */
#include "tests/support/TemporaryHome.h"

#include "platform/av/MediaProbe.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Album.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/AssetsGroup.h"
#include "platform/ui/AssetsLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// What an enumeration delivered: group names in order, "end" for the last call, or the failure.
struct Delivery {
    std::vector<std::string> groups;
    // Holds on to the groups after the enumeration has ended, so a test can filter and list them
    // later.
    std::vector<std::shared_ptr<AssetsGroup>> kept;
    // Without a value as long as the failure block has not been called.
    std::optional<AssetsLibraryError> failure;
};

class AssetsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are shared by the process; without this, groups one test has set or work it has
        // queued could still be there for the next.
        RunLoop::main().reset();
        Album::Testing::reset();
    }
    void TearDown() override
    {
        Album::Testing::reset();
        RunLoop::main().reset();
    }

    // Returns at once with a delivery that is still empty and fills up as the main loop turns. The
    // blocks share ownership of it because they run after this function has returned. stopAfter
    // counts calls, the closing one included; the default of -1 equals no size, so the enumeration
    // runs to its end.
    std::shared_ptr<Delivery> enumerate(unsigned types, int stopAfter = -1)
    {
        auto delivery = std::make_shared<Delivery>();
        library->enumerateGroupsWithTypesUsingBlockFailureBlock(
            types,
            [delivery, stopAfter](std::shared_ptr<AssetsGroup> group, bool& stop) {
                // A null group marks the closing call.
                delivery->groups.push_back(group ? group->name() : "end");
                if (group)
                    delivery->kept.push_back(group);
                if (int(delivery->groups.size()) == stopAfter)
                    stop = true;
            },
            [delivery](const AssetsLibraryError& error) { delivery->failure = error; });
        return delivery;
    }

    // Collects what the group's current filter lets through and checks the protocol on the way.
    // The block captures locals by reference, which is sound only because the enumeration finishes
    // before the call returns.
    static std::vector<std::shared_ptr<AlbumAsset>> assetsOf(const AssetsGroup& group)
    {
        std::vector<std::shared_ptr<AlbumAsset>> assets;
        bool ended = false;
        group.enumerateAssetsUsingBlock([&](std::shared_ptr<AlbumAsset> asset, size_t index, bool&) {
            if (asset) {
                // Indexes count from 0 without gaps, so each equals the number of assets collected
                // so far.
                EXPECT_EQ(index, assets.size());
                assets.push_back(asset);
            } else {
                // The closing call has no asset and carries notFound in place of an index.
                EXPECT_EQ(index, AssetsGroup::notFound);
                ended = true;
            }
        });
        EXPECT_TRUE(ended);
        return assets;
    }

    std::shared_ptr<AssetsLibrary> library = std::make_shared<AssetsLibrary>();
};

TEST_F(AssetsLibraryTest, TheSampleAlbumHoldsSevenPicturesAndTwoRealMoviesOnePictureInTwoGroups)
{
    const auto assets = Album::assets();
    std::vector<std::string> photos, movies;
    // Whatever is not a photo goes with the movies, so the exact list of movie names below also
    // shows that no other kind is in the album.
    for (const auto& asset : assets)
        (asset->type() == AssetType::Photo ? photos : movies).push_back(asset->defaultRepresentation().filename());
    EXPECT_EQ(photos.size(), 7u);
    EXPECT_EQ(movies, (std::vector<std::string>{"太极示范.mp4", "咏春木人桩.mp4"}));
    for (const auto& name : movies) {
        std::string error;
        // The file itself is probed, so the sample movies must be real media and not just names
        // ending in mp4.
        auto info = av::probeMedia(Album::assetNamed(name)->defaultRepresentation().path(), error);
        ASSERT_TRUE(info) << name << ": " << error;
        EXPECT_GE(info->duration, 5);
        EXPECT_LE(info->duration, 300);
    }

    auto venue = Album::assetNamed("武术馆");
    ASSERT_TRUE(venue);
    EXPECT_EQ(venue->defaultRepresentation().filename(), "武术馆.jpg");
    // A name is found with or without its extension, and the equal URLs show that both lead to the
    // same picture.
    EXPECT_EQ(Album::assetNamed("武术馆.jpg")->url(), venue->url());
    EXPECT_GT(venue->defaultRepresentation().size(), 0u);
    EXPECT_GT(venue->defaultRepresentation().dimensions().width, 0);
    EXPECT_EQ(Album::assetNamed("没有这张"), nullptr);
    // Each comparison adds 1 when the path matches, so this counts how often the picture's file
    // appears across the groups.
    int groupsHoldingIt = 0;
    for (const auto& group : Album::groups()) {
        for (const auto& path : group.paths)
            groupsHoldingIt += path == venue->defaultRepresentation().path();
    }
    EXPECT_EQ(groupsHoldingIt, 2);
}

TEST_F(AssetsLibraryTest, GroupsArriveOneTurnAtATimeThenALastCallWithNone)
{
    auto all = enumerate(AssetsGroupAll);
    EXPECT_TRUE(all->groups.empty()) << "nothing arrives inside the call";
    RunLoop::main().drain();
    EXPECT_EQ(all->groups, (std::vector<std::string>{"相机胶卷", "武馆", "end"}));
    EXPECT_FALSE(all->failure);

    // Filtered to photos; the picture in both groups has the same URL in each.
    ASSERT_EQ(all->kept.size(), 2u);
    // Sets, so that a picture listed twice would make the count fall short of the 7 expected in
    // the first group.
    std::vector<std::set<std::string>> urls(2);
    for (size_t g = 0; g < 2; ++g) {
        // The filter belongs to the group object and stays on it, governing both the enumeration
        // and numberOfAssets until another is set.
        all->kept[g]->setAssetsFilter(AssetsFilter::AllPhotos);
        for (const auto& asset : assetsOf(*all->kept[g])) {
            EXPECT_EQ(asset->type(), AssetType::Photo);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix; what follows id= differs from asset to asset.
            EXPECT_EQ(asset->url().rfind("assets-library://asset/asset.JPG?id=", 0), 0u) << asset->url();
            urls[g].insert(asset->url());
        }
    }
    EXPECT_EQ(urls[0].size(), 7u);
    EXPECT_EQ(urls[1], (std::set<std::string>{Album::assetNamed("武术馆")->url()}));
    // The second group holds one movie and one photo, so each filter leaves 1 and no filter leaves
    // 2.
    all->kept[1]->setAssetsFilter(AssetsFilter::AllVideos);
    EXPECT_EQ(all->kept[1]->numberOfAssets(), 1u);
    all->kept[1]->setAssetsFilter(AssetsFilter::AllAssets);
    EXPECT_EQ(all->kept[1]->numberOfAssets(), 2u);

    // Only the kinds asked for; a block that stops hears nothing more.
    auto roll = enumerate(AssetsGroupSavedPhotos);
    // Started before the other has delivered anything, so one drain serves both, and each must
    // still fill only its own delivery.
    auto stopped = enumerate(AssetsGroupAll, 1);
    RunLoop::main().drain();
    EXPECT_EQ(roll->groups, (std::vector<std::string>{"相机胶卷", "end"}));
    // Stopping at the first group suppresses the closing call too, hence no end here.
    EXPECT_EQ(stopped->groups, (std::vector<std::string>{"相机胶卷"}));
}

TEST_F(AssetsLibraryTest, AnAlbumTheUserHasNotAllowedOnlyFails)
{
    struct Case {
        AuthorizationStatus status;
        int code;
    };
    // Each refusal has its own code, which lets a caller tell a user's no from a restriction.
    for (const Case c : {Case{AuthorizationStatus::Denied, -3311}, Case{AuthorizationStatus::Restricted, -3310}}) {
        SCOPED_TRACE(int(c.status));
        Album::setAuthorizationStatus(c.status);
        EXPECT_EQ(AssetsLibrary::authorizationStatus(), c.status);
        auto delivery = enumerate(AssetsGroupAll);
        RunLoop::main().drain();
        // A refusal goes to the failure block alone; the group block does not even get its closing
        // call.
        EXPECT_TRUE(delivery->groups.empty());
        ASSERT_TRUE(delivery->failure);
        EXPECT_EQ(delivery->failure->code, c.code);
    }
    // Not asked yet: the prompt comes and the user allows.
    Album::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    // Asking for the groups is what settles the question: afterwards the status reads Authorized
    // and the groups have arrived as usual.
    auto delivery = enumerate(AssetsGroupAll);
    RunLoop::main().drain();
    EXPECT_FALSE(delivery->failure);
    EXPECT_EQ(delivery->groups.back(), "end");
    EXPECT_EQ(AssetsLibrary::authorizationStatus(), AuthorizationStatus::Authorized);
}

TEST_F(AssetsLibraryTest, ThumbnailsAreTheMiddleSquareAndTheWholePictureAtMost256Pixels)
{
    TemporaryHome home;
    // 400 x 200: red left quarter, green middle half, blue right quarter.
    std::vector<uint8_t> pixels;
    // Pixels go in row by row, four bytes each, with full alpha. Columns 0 to 99 are red, 100 to
    // 299 green and 300 to 399 blue.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x)
            pixels.insert(pixels.end(), {uint8_t(x < 100 ? 255 : 0), uint8_t(x >= 100 && x < 300 ? 255 : 0),
                                         uint8_t(x >= 300 ? 255 : 0), 255});
    }
    const std::string picture = home / "bands.png";
    ASSERT_TRUE(FileManager::writeFile(picture, Image::create(400, 200, 1, ImageOrientation::Up, pixels)->pngData()));
    // The test writes no file at the two movie paths, so the assets made from them count as videos
    // without any movie content to read.
    Album::Testing::setGroups({{"相机胶卷", AssetsGroupSavedPhotos, {picture, home / "clip.mp4", home / "太极示范.mp4"}}});

    auto photo = Album::assetNamed("bands");
    ASSERT_TRUE(photo);
    auto square = photo->thumbnail();
    ASSERT_TRUE(square);
    // The size is in points and the width below in pixels: 75 points at 150 pixels is a scale of
    // 2.
    EXPECT_EQ(square->size(), (Size{75, 75}));
    EXPECT_EQ(square->pixelWidth(), 150);
    // The square is cut from the middle: green right across.
    EXPECT_EQ(square->pixelAt(5, 75), Color::greenColor());
    // The middle 200 x 200 of the picture is columns 100 to 299, exactly the green band. The
    // samples at 5 and 144 lie near the two edges of the tile, where a cut that was off-centre
    // would show red or blue.
    EXPECT_EQ(square->pixelAt(144, 75), Color::greenColor());
    auto whole = photo->aspectRatioThumbnail();
    ASSERT_TRUE(whole);
    // The longer side shrinks from 400 to 256, a factor of 0.64, which makes the height 128. Red
    // then ends at column 64 and blue begins at 192, so the samples at 10 and 245 fall well within
    // them.
    EXPECT_EQ(whole->size(), (Size{256, 128}));
    EXPECT_EQ(whole->pixelAt(10, 64), Color::redColor());
    EXPECT_EQ(whole->pixelAt(245, 64), Color::blueColor());

    // A movie shows as a tile; it has no full picture.
    auto movie = Album::assetNamed("clip");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->type(), AssetType::Video);
    ASSERT_TRUE(movie->thumbnail());
    EXPECT_EQ(movie->thumbnail()->size(), (Size{75, 75}));
    EXPECT_EQ(movie->defaultRepresentation().fullResolutionImage(), nullptr);
    // Each movie's tile carries its name: two movies never look the same in the grid.
    auto other = Album::assetNamed("太极示范");
    ASSERT_TRUE(other && other->thumbnail());
    // Comparing the encoded bytes catches a difference anywhere in the tile.
    EXPECT_NE(movie->thumbnail()->pngData(), other->thumbnail()->pngData());
    EXPECT_NE(movie->aspectRatioThumbnail()->pngData(), other->aspectRatioThumbnail()->pngData());
}

} // namespace
