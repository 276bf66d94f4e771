/*
 * Tests the profile store and the sample backend beneath it, with no screen opened. Client calls
 * go through UserProfileManager and BackendStore, and wait() turns the manager's callbacks into
 * plain results. The peer helpers post to the backend's routes directly, so the server's own rules
 * are met without the profile client in between. What was saved or uploaded is then read back
 * through recordsOf(), a file request or the manager's cache. The manager's tests call
 * clientLogin() and then initProfileStore(); peer saves and uploads need the token from
 * peerLogin() instead.
 */
#include "tests/chat/ChatRelayFixture.h"
#include "tests/support/SampleClock.h"

#include "chat/UIImageUIImageExt.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/FileManager.h"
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
    // No app is launched, so the backend store gets its address, its keys and its default access
    // here. That access lets everybody read a record, with the current user's own access added.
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
        // The shared manager outlives a test, so its store is cleared before the first use and
        // again in TearDown.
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
        // A call that fails without an error gives {false, 0}. So does one that does not complete
        // in time, but then the EXPECT below reports it as well.
        std::pair<bool, int> result{false, 0};
        call([&](bool succeeded, const std::optional<platform::BackendError>& error) {
            done = true;
            result = {succeeded, error ? error->code : 0};
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return result;
    }
    // A peer saving its record straight to the backend: the backend's code.
    int peerSave(const std::string& token, const std::string& objectId, const Json& fields)
    {
        // The fields go out as written, with no profile client to trim or refuse them, so the code
        // that comes back is the server's own verdict. The record travels as JSON text beside the
        // token.
        const Json object{{"className", "chatuser"}, {"objectId", objectId}, {"fields", fields}};
        return platform::intValue(
            platform::valueForKey(post("/backend/save", {{"token", token}, {"object", platform::toJsonString(object)}}), "code"));
    }
    // A picture a peer uploads to the backend: the backend's id for it.
    std::string peerAvatar(const std::string& token)
    {
        httplib::Client http("127.0.0.1", server().server().port());
        httplib::MultipartFormDataItems items{{"token", token, "", ""},
                                              {"file", stripes(12, 12)->jpegData(0.5), "image.png", "image/jpeg"}};
        auto reply = http.Post("/backend/file", items);
        const auto answer = reply ? platform::parseJson(reply->body) : std::nullopt;
        // An unanswered request, or an answer that is no JSON, comes out as an empty string, so
        // callers check for that to see whether the upload worked.
        return answer ? platform::stringValue(platform::valueForKey(*answer, "id")) : std::string();
    }
    // A peer's upload of the bytes as a picture: the backend's code.
    int uploadCode(const std::string& token, const std::string& bytes)
    {
        httplib::Client http("127.0.0.1", server().server().port());
        httplib::MultipartFormDataItems items{{"token", token, "", ""}, {"file", bytes, "image.png", "image/jpeg"}};
        auto reply = http.Post("/backend/file", items);
        const auto answer = reply ? platform::parseJson(reply->body) : std::nullopt;
        // The -1 keeps an unreadable answer apart from 0, the code of a success.
        return answer ? platform::intValue(platform::valueForKey(*answer, "code")) : -1;
    }
    // Whether the server's folder comes to hold that many uploaded files, as the requests that
    // brought them end.
    bool filesOnDiskCome(size_t count)
    {
        // Polled, because a file may go a little after the answer that made it superfluous. The
        // count must be met exactly, and files with other names in the folder are left out.
        const std::string folder = server().server().folder();
        return runUntil([&] {
            const auto names = platform::FileManager::subpaths(folder);
            return size_t(std::count_if(names.begin(), names.end(),
                                        [](const std::string& name) { return name.starts_with("upload-"); })) == count;
        });
    }
    // The records of the user as anyone reads them from the backend.
    Json recordsOf(const std::string& username)
    {
        // Sent without a token, as reading needs none. The name is put into the JSON list as it
        // stands, so it must hold no quotes or backslashes.
        return platform::valueForKey(
            post("/backend/query", {{"className", "chatuser"}, {"key", "username"}, {"values", "[\"" + username + "\"]"}}),
            "results");
    }
    // Left quarter red, middle half green, right quarter blue.
    static std::shared_ptr<platform::Image> stripes(int width, int height)
    {
        // Rows of RGBA bytes. At width 240 red covers x 0 to 59, green 60 to 179 and blue 180 to
        // 239; at width 12 the colours change at 3 and 9.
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

// Follows one nickname through the cache: the user name before the load, the nickname after it,
// the user name again right after a restart, the nickname once the device's copy is read, and the
// user name after the store is cleared.
TEST_F(ProfilesTest, NicknamesFallBackToTheUserNameUntilAProfileIsCached)
{
    ASSERT_TRUE(clientLogin(person()));
    profiles().initProfileStore();
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002");
    EXPECT_FALSE(profiles().getUserProfileByUsername("10002"));

    // A user without a record does not make the load fail: "nobody" is in the list, the call still
    // succeeds, and that name goes on falling back to itself.
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002", "10003", "nobody"}, true, done); }),
              std::make_pair(true, 0));
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "李师傅");
    ASSERT_TRUE(profiles().getUserProfileByUsername("10003"));
    EXPECT_EQ(profiles().getUserProfileByUsername("10003")->imageUrl, server().baseUrl() + "/backend/file?id=sample-head3.png")
        << "the backend's picture, from the backend";
    EXPECT_EQ(profiles().getNickNameWithUsername("nobody"), "nobody");

    // Kept under the user's pin: a new start reads them back without asking the backend.
    profiles().initProfileStore();
    // Starting the store empties the memory at once and reads the device's copy later, so code
    // that runs right after a start must be ready for the bare user name.
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002") << "read in the background";
    ASSERT_TRUE(runUntil([&] { return profiles().getNickNameWithUsername("10002") == "李师傅"; }));

    // Clearing takes effect at once, so the checks after it need no wait.
    profiles().clearProfileStore();
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "10002");
    EXPECT_FALSE(profiles().getCurUserProfile());
}

TEST_F(ProfilesTest, AvatarsAreScaledToFillAndCroppedAroundTheCentre)
{
    // To go from 240 by 120 to 120 by 120, the width asks for a factor of 0.5 and the height for
    // 1. The larger one fills the square, so the picture stays 240 wide and 60 columns go on each
    // side. Source columns 60 to 179 are left, which are just the green ones.
    auto wide = stripes(240, 120);
    auto cropped = UIImageUIImageExt::imageByScalingAndCroppingForSize(*wide, platform::Size(120, 120));
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixelWidth(), 120);
    EXPECT_EQ(cropped->pixelHeight(), 120);
    // The two edge columns are the telling ones: a crop one column off centre would let red in at
    // x 0 or blue in at x 119.
    for (int x : {0, 60, 119})
        EXPECT_EQ(cropped->pixelAt(x, 60), platform::Color::rgb(0, 1, 0)) << "only the middle half shows, at x " << x;

    // Here the factor is 1 and there is nothing to crop, so the pixels must come back byte for
    // byte.
    auto square = stripes(120, 120);
    auto same = UIImageUIImageExt::imageByScalingAndCroppingForSize(*square, platform::Size(120, 120));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixels(), square->pixels()) << "drawn unchanged";

    // Creating a picture without pixels may itself give nothing, and the scaling is then not
    // tried. If there is one, the scaling must return null and log why.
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
    // The manager has no record id until it has found the own record, which the upload below
    // brings about. The id is then kept in the user defaults too, under "chatuser" followed by the
    // user's id.
    EXPECT_FALSE(profiles().objectId());
    // The picture goes in as 240 by 120 and is fetched back below as 120 by 120, so it is scaled
    // and cropped on the way.
    EXPECT_EQ(wait([&](auto done) { profiles().uploadUserHeadImageProfileInBackground(*stripes(240, 120), done); }),
              std::make_pair(true, 0));
    ASSERT_TRUE(profiles().objectId()) << "the query found the record and kept its id";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("chatuser" + me.userId), *profiles().objectId());
    auto own = profiles().getCurUserProfile();
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->imageUrl.empty());
    httplib::Client http("127.0.0.1", server().server().port());
    // The HTTP client is already bound to host and port, so the base address is cut off and the
    // path with its query is left.
    auto avatar = http.Get(own->imageUrl.substr(server().baseUrl().size()));
    ASSERT_TRUE(avatar);
    auto picture = platform::Image::imageWithData(avatar->body);
    ASSERT_TRUE(picture) << "JPEG bytes";
    EXPECT_EQ(picture->pixelWidth(), 120);
    EXPECT_EQ(picture->pixelHeight(), 120);

    EXPECT_EQ(wait([&](auto done) { profiles().updateUserProfileInBackground({{"nickname", "龙哥"}}, done); }), std::make_pair(true, 0));
    // The cache takes the new name with the save; no load is needed in between.
    EXPECT_EQ(profiles().getNickNameWithUsername(me.userId), "龙哥");

    // Another user's record: everybody reads it, nobody but its owner writes it.
    std::shared_ptr<platform::BackendObject> coachRecord;
    platform::BackendStore::shared().findObjectsInBackground("chatuser", "username", {"10002"}, [&](const auto& records, const auto&) {
        coachRecord = records.empty() ? nullptr : records.front();
    });
    ASSERT_TRUE(runUntil([&] { return coachRecord != nullptr; }));
    // Changes the copy in memory alone; the server hears of it through the save below.
    coachRecord->setObject("nickname", "冒名");
    std::optional<platform::BackendError> refused;
    // A save that succeeds would leave refused empty, so a second flag is needed to tell that from
    // no answer yet.
    bool answered = false;
    platform::BackendStore::shared().saveInBackground(coachRecord, [&](bool, const auto& error) {
        refused = error;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, platform::BackendError::OperationForbidden);
    // Loads the record afresh, which shows that the refused name did not reach the server.
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002"}, false, done); }), std::make_pair(true, 0));
    EXPECT_EQ(profiles().getNickNameWithUsername("10002"), "李师傅");
}

TEST_F(ProfilesTest, WithoutTheBackendProfileCallsFailAndTheCacheStays)
{
    platform::Settings::set("backend_server_url", "");
    // The chat login still goes through, so the failures below come from the profile backend
    // alone. The calls must still complete: a callback that never came would fail inside wait().
    ASSERT_TRUE(clientLogin(person()));
    profiles().initProfileStore();
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackground({"10002"}, true, done); }),
              std::make_pair(false, static_cast<int>(platform::BackendError::Unavailable)));
    // This call and the next are held to failing, not to a particular error code.
    EXPECT_EQ(wait([&](auto done) { profiles().updateUserProfileInBackground({{"nickname", "x"}}, done); }).first, false);
    EXPECT_EQ(wait([&](auto done) { profiles().loadUserProfileInBackgroundWithBuddy({"", "10002"}, true, done); }).first, false);
}

// Whoever views a profile fetches its avatar: a record naming an address, or stating more than a
// profile shows, is refused, and an avatar is a picture the backend holds, named by its id.
TEST_F(ProfilesTest, TheBackendKeepsNoAddressAndNoOverlongNicknameInAProfile)
{
    const Account me = person();
    const std::string token = peerLogin(me);
    ASSERT_FALSE(token.empty());
    // A picture the server really holds, for the save further down that must go through.
    const std::string held = peerAvatar(token);
    ASSERT_FALSE(held.empty());
    const std::string beacon = "http://127.0.0.1:18760/avatar-beacon?victim";
    // Merges the given members into a file value, so each case below states just the part that
    // makes it differ.
    auto file = [](const Json& fields) {
        Json avatar{{"__type", "File"}, {"name", "image.png"}};
        avatar.update(fields);
        return avatar;
    };
    // Alternates characters of one and three bytes that each count one UTF-16 unit. Four of them
    // are 4 units but 8 bytes, so a server that measured the bound in bytes would refuse this
    // name, and the accepted save further down would fail.
    std::string justLongEnough;
    for (size_t i = 0; i < sampleserver::SampleChatProfiles::kMostNicknameUnits; ++i)
        justLongEnough += i % 2 ? "龙" : "a";
    const struct {
        const char* what;
        Json fields;
    } refused[] = {
        {"an avatar at an address", {{"avatar", file({{"url", beacon}})}}},
        {"an avatar the backend does not hold", {{"avatar", file({{"id", "made-up"}, {"url", beacon}})}}},
        {"an avatar as text", {{"avatar", beacon}}},
        {"an address in a field of its own", {{"homepage", beacon}}},
        {"a nickname of 3000 characters", {{"nickname", std::string(3000, 'x')}}},
        {"a nickname one past the bound", {{"nickname", justLongEnough + "x"}}},
        {"a nickname that is no text", {{"nickname", Json::array({"a", "b"})}}},
    };
    const Json before = recordsOf(me.userId);
    ASSERT_EQ(before.size(), 1u) << "the person's record of the sample data";
    const std::string own = platform::stringValue(before[0]["objectId"]);
    // Each case is tried twice, as a change to the existing record and as a new one, because both
    // ways in must apply the same checks. The new record gets the user name too, so that the bad
    // field is what sets it apart from an acceptable one.
    for (const auto& c : refused) {
        EXPECT_EQ(peerSave(token, own, c.fields), 400) << c.what;
        Json fields = c.fields;
        fields["username"] = me.userId;
        EXPECT_EQ(peerSave(token, "", fields), 400) << c.what << ", in a new record";
    }
    // The whole answer is compared, so a change applied in part or an extra record would show.
    EXPECT_EQ(recordsOf(me.userId), before) << "nothing of them kept";

    // The backend's picture with an address beside it: kept by its id alone.
    ASSERT_EQ(peerSave(token, own, {{"nickname", justLongEnough}, {"avatar", file({{"id", held}, {"url", beacon}})}}), 0);
    const Json records = recordsOf(me.userId);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["fields"]["nickname"], justLongEnough);
    // The server gives its own address for the id in place of the one sent. The text search on the
    // next line covers the whole record, so a trace of the sent address in another field would be
    // found too.
    EXPECT_EQ(records[0]["fields"]["avatar"]["url"], server().baseUrl() + "/backend/file?id=" + held);
    EXPECT_EQ(platform::toJsonString(records).find("avatar-beacon"), std::string::npos);
    httplib::Client http("127.0.0.1", server().server().port());
    const auto avatar = http.Get("/backend/file?id=" + held);
    ASSERT_TRUE(avatar);
    ASSERT_EQ(avatar->status, 200);
    ASSERT_TRUE(platform::Image::imageWithData(avatar->body)) << "the picture uploaded";
}

// A record read from the backend, or kept on this device before, may name an address for its
// avatar (a backend that passes on what a peer wrote): the client makes the avatar's address
// only from the backend's id, so nothing a peer named is ever fetched.
TEST_F(ProfilesTest, AProfileReadNamesNoAddressButTheBackendsOwn)
{
    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    profiles().initProfileStore();
    const std::string beacon = "http://127.0.0.1:18760/avatar-beacon?victim";
    const Json records = Json::array({
        {{"objectId", "1"},
         {"fields", {{"username", "10002"}, {"avatar", {{"__type", "File"}, {"name", "image.png"}, {"url", beacon}}}}}},
        {{"objectId", "2"},
         {"fields",
          {{"username", "10003"}, {"avatar", {{"__type", "File"}, {"name", "image.png"}, {"id", "a&b=c"}, {"url", beacon}}}}}},
    });
    // The fixed reply goes past the sample profiles' checks, which refuse to save an avatar like
    // the first one here, and hands the client both addresses as they are.
    server().server().setReply("POST", "/backend/query",
                               sampleserver::SampleReply::json(Json{{"code", 0}, {"results", records}}));
    EXPECT_EQ(wait([&](auto done) {
                  profiles().loadUserProfileInBackground({"10002", "10003"}, true, done);
              }),
              std::make_pair(true, 0));
    // The id is percent-encoded: & becomes %26 and = becomes %3D. Left raw, a&b=c would be read as
    // the id a and a second parameter b.
    const std::string fromTheBackend = server().baseUrl() + "/backend/file?id=a%26b%3Dc";
    // Without an id there is nothing to build an address from, so it stays empty and does not take
    // the one the record names.
    EXPECT_EQ(profiles().getUserProfileByUsername("10002")->imageUrl, "");
    EXPECT_EQ(profiles().getUserProfileByUsername("10003")->imageUrl, fromTheBackend);

    // A record this device kept before, as it came: read back, it names the backend's address alone.
    auto older = platform::BackendObject::objectWithoutDataWithClassNameObjectId("chatuser", "3");
    older->setObject("username", "10004");
    older->setObject("avatar", {{"__type", "File"}, {"name", "image.png"}, {"url", beacon}});
    // Pinned under the user's id, where the store looks on its next start, so this record comes in
    // from the device and not from the server's reply.
    ASSERT_TRUE(platform::BackendStore::shared().pinAll({older}, me.userId));
    profiles().initProfileStore();
    // The start reads the pinned records in the background, so the profile has to be awaited
    // before its address is checked.
    ASSERT_TRUE(runUntil([&] { return profiles().getUserProfileByUsername("10004") != nullptr; }));
    EXPECT_EQ(profiles().getUserProfileByUsername("10004")->imageUrl, "");
    EXPECT_EQ(profiles().getUserProfileByUsername("10003")->imageUrl, fromTheBackend) << "kept by its id";
}

// The backend pins its bound on a record exactly: what a save sends, up to 4096 bytes, is taken.
TEST_F(ProfilesTest, ARecordOf4096BytesIsTakenAndOneOf4097Refused)
{
    const Account me = person();
    const std::string token = peerLogin(me);
    const Json before = recordsOf(me.userId);
    ASSERT_EQ(before.size(), 1u);
    const std::string own = platform::stringValue(before[0]["objectId"]);
    // The record's text padded with white space before its last brace, as JSON allows.
    auto recordOf = [&](size_t bytes, const std::string& nickname) {
        std::string text =
            platform::toJsonString(Json{{"className", "chatuser"}, {"objectId", own}, {"fields", {{"nickname", nickname}}}});
        // The result has exactly the wanted length: a text of 100 bytes gets 3996 spaces to make
        // 4096. The text must not be longer than that length, as the difference is unsigned and
        // would wrap round to a huge count.
        text.insert(text.size() - 1, std::string(bytes - text.size(), ' '));
        return text;
    };
    // Posts the text as it is. peerSave() would write it anew from a Json value, and the padding
    // would be lost.
    auto save = [&](const std::string& object) {
        return platform::intValue(platform::valueForKey(post("/backend/save", {{"token", token}, {"object", object}}), "code"));
    };
    // The two sizes lie on either side of the bound, and the different nicknames show which of the
    // two saves was kept.
    EXPECT_EQ(save(recordOf(4097, "太长")), 400);
    EXPECT_EQ(recordsOf(me.userId), before) << "nothing of it kept";
    EXPECT_EQ(save(recordOf(4096, "正好")), 0);
    EXPECT_EQ(recordsOf(me.userId)[0]["fields"]["nickname"], "正好");
}

// A profile store holds a user's profile: a user makes a few records at most.
TEST_F(ProfilesTest, TheRecordsAUserMakesAreBounded)
{
    const Account me = person();
    const std::string token = peerLogin(me);
    ASSERT_EQ(recordsOf(me.userId).size(), 1u) << "the sample data's";
    const size_t most = sampleserver::SampleChatProfiles::kMostRecordsPerUser;
    // The sample record counts too, so the loop starts at 1: with a bound of 5 it makes 4 more,
    // and the save after it is one too many.
    for (size_t made = 1; made < most; ++made)
        EXPECT_EQ(peerSave(token, "", {{"username", me.userId}, {"nickname", "第" + std::to_string(made)}}), 0) << made;
    EXPECT_EQ(peerSave(token, "", {{"username", me.userId}, {"nickname", "再一个"}}), 140);
    EXPECT_EQ(recordsOf(me.userId).size(), most);
    const std::string coachToken = peerLogin(coach());
    EXPECT_EQ(peerSave(coachToken, "", {{"username", "10002"}, {"nickname", "教练的"}}), 0) << "each user's own bound";
}

// Each account holds a handful of the backend's pictures: a replaced avatar's goes at once, an
// upload past the bound is refused with the store's own code, and a record names only pictures
// its own user uploaded, so nobody pins another's.
TEST_F(ProfilesTest, AnAccountHoldsAHandfulOfPicturesAndAReplacedAvatarsGoes)
{
    using sampleserver::SampleChatProfiles;
    server().server().setKeepLog(false);
    const Account me = person();
    const std::string token = peerLogin(me);
    const std::string own = platform::stringValue(recordsOf(me.userId)[0]["objectId"]);
    auto avatar = [](const std::string& id) { return Json{{"__type", "File"}, {"name", "image.png"}, {"id", id}}; };
    httplib::Client http("127.0.0.1", server().server().port());
    // A request without a reply gives 0, so a server that does not answer is not taken for a
    // removed picture, which is 404.
    auto status = [&](const std::string& id) {
        auto reply = http.Get("/backend/file?id=" + id);
        return reply ? reply->status : 0;
    };

    const std::string first = peerAvatar(token);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(peerSave(token, own, {{"avatar", avatar(first)}}), 0);
    const std::string second = peerAvatar(token);
    ASSERT_EQ(peerSave(token, own, {{"avatar", avatar(second)}}), 0);
    EXPECT_EQ(status(first), 404) << "the replaced avatar went";
    EXPECT_EQ(status(second), 200);
    // Of the two uploads the second alone is left on the disk. The 404 above would not show by
    // itself that the file is gone.
    EXPECT_TRUE(filesOnDiskCome(1));

    const std::string coachToken = peerLogin(coach());
    const std::string coachs = platform::stringValue(recordsOf("10002")[0]["objectId"]);
    // The server does hold this picture, so the refusal is about who uploaded it and not about an
    // unknown id.
    EXPECT_EQ(peerSave(coachToken, coachs, {{"avatar", avatar(second)}}), 400) << "another's picture";

    // The avatar in use counts towards the bound, so the list starts with it: with a bound of 4,
    // three more uploads fill it.
    std::vector<std::string> held{second};
    while (held.size() < SampleChatProfiles::kMostFilesPerUser) {
        held.push_back(peerAvatar(token));
        ASSERT_FALSE(held.back().empty()) << held.size();
    }
    EXPECT_EQ(uploadCode(token, stripes(12, 12)->jpegData(0.5)), 140) << "one past the count";
    EXPECT_FALSE(peerAvatar(coachToken).empty()) << "the coach's own bound";
    // Naming the newest upload replaces the second picture as the avatar. That one is removed, and
    // its place lets one more upload in.
    ASSERT_EQ(peerSave(token, own, {{"avatar", avatar(held.back())}}), 0);
    EXPECT_FALSE(peerAvatar(token).empty()) << "the replaced one's place came back";

    // In bytes: two halves of the bound fill it, a byte more is refused.
    const std::string venueToken = peerLogin(venue());
    // The two bytes that begin a JPEG, then filler: for a bound of 1000 that is 2 + 498 = 500. Two
    // such uploads reach the bound, and the third, just those two bytes, goes past it. The venue
    // has uploaded nothing so far in this test, so no earlier picture counts in.
    const std::string half = "\xff\xd8" + std::string(SampleChatProfiles::kMostFileBytesPerUser / 2 - 2, 'j');
    EXPECT_EQ(uploadCode(venueToken, half), 0);
    EXPECT_EQ(uploadCode(venueToken, half), 0);
    EXPECT_EQ(uploadCode(venueToken, "\xff\xd8"), 140);
}

// An upload waits for the save that names it minutes, not seconds; one no record names is then
// removed, from the backend and from the disk.
TEST_F(ProfilesTest, AnUploadNoRecordNamesIsRemovedAfterAWhile)
{
    // In place before the uploads, so that their age goes by this clock and the test can move it
    // on without waiting.
    SampleClock clock;
    server().server().setKeepLog(false);
    const Account me = person();
    const std::string token = peerLogin(me);
    const std::string own = platform::stringValue(recordsOf(me.userId)[0]["objectId"]);
    const std::string saved = peerAvatar(token);
    const std::string unsaved = peerAvatar(token);
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(unsaved.empty());
    // Both pictures are a minute old when one of them is named, so later the record is what tells
    // them apart, not their age.
    clock.advance(60);
    ASSERT_EQ(peerSave(token, own, {{"avatar", {{"__type", "File"}, {"name", "image.png"}, {"id", saved}}}}), 0);

    httplib::Client http("127.0.0.1", server().server().port());
    auto status = [&](const std::string& id) {
        auto reply = http.Get("/backend/file?id=" + id);
        return reply ? reply->status : 0;
    };
    // With the 60 above this comes to one second less than the limit: for a limit of 600 that is
    // 60 + 539 = 599. The single second added next reaches 600, so a picture goes at the limit
    // itself and not after it.
    clock.advance(sampleserver::SampleChatProfiles::kUnsavedFileSeconds - 61);
    EXPECT_EQ(status(unsaved), 200) << "not yet";
    clock.advance(1);
    EXPECT_EQ(status(unsaved), 404);
    EXPECT_EQ(status(saved), 200) << "a record names it";
    EXPECT_TRUE(filesOnDiskCome(1)) << "the unsaved one's file is gone";
    // Thirty days more do not touch the named picture: the limit is for uploads that no record
    // names.
    clock.advance(30 * 24 * 3600);
    EXPECT_EQ(status(saved), 200);
}
