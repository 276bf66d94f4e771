#include "tests/chat/ChatRelayFixture.h"

#include "chat/UIImageUIImageExt.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/BackendObject.h"
#include "platform/services/BackendStore.h"
#include "platform/ui/Image.h"
#include "tools/sampleserver/SampleChatProfiles.h"

#include <httplib.h>

using platform::Json;

namespace {

class ProfilesTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        sampleserver::SampleChatProfiles::install(server().server(), relay_);
        platform::Settings::set("backend_server_url", server().baseUrl());
        auto& backend = platform::BackendStore::shared();
        backend.enableLocalDatastore();
        backend.setApplicationIdClientKey("app-id", "client-key");
        platform::BackendACL acl;
        acl.setPublicReadAccess(true);
        backend.setDefaultACLWithAccessForCurrentUser(acl, true);
        profiles().clearProfileStore();
    }
    void TearDown() override
    {
        profiles().clearProfileStore();
        ChatRelayTest::TearDown();
    }
    UserProfileManager& profiles() { return UserProfileManager::sharedInstance(); }
    // Runs a profile call to its completion: whether it succeeded, and its error code.
    std::pair<bool, int> wait(const std::function<void(UserProfileManager::Completion)>& call)
    {
        bool done = false;
        std::pair<bool, int> result{false, 0};
        call([&](bool succeeded, const std::optional<platform::BackendError>& error) {
            done = true;
            result = {succeeded, error ? error->code : 0};
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return result;
    }
    // Left quarter red, middle half green, right quarter blue.
    static std::shared_ptr<platform::Image> stripes(int width, int height)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool left = x < width / 4;
                const bool right = x >= width * 3 / 4;
                pixels.insert(pixels.end(), {uint8_t(left ? 255 : 0), uint8_t(!left && !right ? 255 : 0), uint8_t(right ? 255 : 0), 255});
            }
        }
        return platform::Image::create(width, height, 1, platform::ImageOrientation::Up, std::move(pixels));
    }
};

} // namespace

TEST_F(ProfilesTest, NicknamesFallBackToTheUserNameUntilAProfileIsCached)
{
    ASSERT_TRUE(clientLogin(person()));
    profiles().initProfileStore();
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002");
    EXPECT_FALSE(profiles().getUserProfileByUsername("10002"));

    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002", "10003", "nobody"}, true, done); }),
              std::make_pair(true, 0));
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "李师傅");
    ASSERT_TRUE(profiles().getUserProfileByUsername("10003"));
    EXPECT_EQ(profiles().getUserProfileByUsername("10003")->imageUrl, server().baseUrl() + "/images/head3.png");
    EXPECT_EQ(profiles().getNickNameWithUsername("nobody"), "nobody");

    // Kept under the user's pin: a new start reads them back without asking the backend.
    profiles().initProfileStore();
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002") << "read in the background";
    ASSERT_TRUE(runUntil([&] { return profiles().getNickNameWithUsername("10002") == "李师傅"; }));

    profiles().clearProfileStore();
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002");
    EXPECT_FALSE(profiles().getCurUserProfile());
}

TEST_F(ProfilesTest, AvatarsAreScaledToFillAndCroppedAroundTheCentre)
{
    auto wide = stripes(240, 120);
    auto cropped = UIImageUIImageExt::imageByScalingAndCroppingForSize(*wide, platform::Size(120, 120));
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixelWidth(), 120);
    EXPECT_EQ(cropped->pixelHeight(), 120);
    for (int x : {0, 60, 119})
        EXPECT_EQ(cropped->pixelAt(x, 60), platform::Color::rgb(0, 1, 0)) << "only the middle half shows, at x " << x;

    auto square = stripes(120, 120);
    auto same = UIImageUIImageExt::imageByScalingAndCroppingForSize(*square, platform::Size(120, 120));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixels(), square->pixels()) << "drawn unchanged";

    auto empty = platform::Image::create(0, 0, 1, platform::ImageOrientation::Up, {});
    if (empty) {
        EXPECT_FALSE(UIImageUIImageExt::imageByScalingAndCroppingForSize(*empty, platform::Size(120, 120)));
        EXPECT_TRUE(platform::Log::capturedContains("could not scale image"));
    }
}

TEST_F(ProfilesTest, TheOwnRecordTakesTheAvatarAndOnlyItsOwnerWrites)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    profiles().initProfileStore();
    EXPECT_FALSE(profiles().objectId());
    EXPECT_EQ(wait([&](auto done) { profiles().uploadUserHeadImageProfileInBackground(*stripes(240, 120), done); }),
              std::make_pair(true, 0));
    ASSERT_TRUE(profiles().objectId()) << "the query found the record and kept its id";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("chatuser" + me.userId), *profiles().objectId());
    auto own = profiles().getCurUserProfile();
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->imageUrl.empty());
    httplib::Client http("127.0.0.1", server().server().port());
    auto avatar = http.Get(own->imageUrl.substr(server().baseUrl().size()));
    ASSERT_TRUE(avatar);
    auto picture = platform::Image::imageWithData(avatar->body);
    ASSERT_TRUE(picture) << "JPEG bytes";
    EXPECT_EQ(picture->pixelWidth(), 120);
    EXPECT_EQ(picture->pixelHeight(), 120);

    EXPECT_EQ(wait([&](auto done) { profiles().updateUserProfileInBackground({{"nickname", "龙哥"}}, done); }), std::make_pair(true, 0));
    EXPECT_EQ(profiles().getNickNameWithUsername(me.userId), "龙哥");

    // Another user's record: everybody reads it, nobody but its owner writes it.
    std::shared_ptr<platform::BackendObject> coachRecord;
    platform::BackendStore::shared().findObjectsInBackground("chatuser", "username", {"10002"}, [&](const auto& records, const auto&) {
        coachRecord = records.empty() ? nullptr : records.front();
    });
    ASSERT_TRUE(runUntil([&] { return coachRecord != nullptr; }));
    coachRecord->setObject("nickname", "冒名");
    std::optional<platform::BackendError> refused;
    bool answered = false;
    platform::BackendStore::shared().saveInBackground(coachRecord, [&](bool, const auto& error) {
        refused = error;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, platform::BackendError::OperationForbidden);
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002"}, false, done); }), std::make_pair(true, 0));
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "李师傅");
}

TEST_F(ProfilesTest, WithoutTheBackendProfileCallsFailAndTheCacheStays)
{
    platform::Settings::set("backend_server_url", "");
    ASSERT_TRUE(clientLogin(person()));
    profiles().initProfileStore();
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002"}, true, done); }),
              std::make_pair(false, static_cast<int>(platform::BackendError::Unavailable)));
    EXPECT_EQ(wait([&](auto done) { profiles().updateUserProfileInBackground({{"nickname", "x"}}, done); }).first, false);
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackgroundWithBuddy({"", "10002"}, true, done); }).first, false);
}
