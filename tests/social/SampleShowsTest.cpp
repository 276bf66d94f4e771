/*
 * Asks a running sample server for its home tab and its show actions over HTTP and checks the
 * answers. The fixture builds a harness for each test, installs accounts, shows and discover data
 * on it, and logs in a person and a coach whose tokens the requests carry. Reads go through the
 * feed, the own-shows list and the comment list, so an action is judged by its errcode and often
 * by what a later read returns. Tests that collect, delete or publish change the server's state,
 * which makes the order of their steps part of the check.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleDiscover.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleShows.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using platform::Json;

namespace {

// The sample server's home tab as the discover segment and the shows feed meet it.
class SampleShowsTest : public ::testing::Test {
protected:

    // Pages count from 1 and are asked for at 20 rows. Query values go out as text, hence the
    // conversion.
    Json feedPage(int page) { return harness.get("/wapi/homepage/show", {{"page", std::to_string(page)}, {"pageSize", "20"}}); }
    // Whether the server gives what a link of its data names.
    bool serves(const std::string& url)
    {
        // The link has to begin with this server's own base address, because just the rest of it,
        // the path, is requested: the base is cut off and the client is pointed at the same port.
        const std::string base = harness.baseUrl();
        EXPECT_TRUE(url.starts_with(base)) << url;
        httplib::Client http("127.0.0.1", server.port());
        auto reply = http.Get(url.substr(base.size()));
        // httplib gives an empty result when no answer came, so that is tested before the status
        // is read. An empty body counts as not served.
        return reply && reply->status == 200 && !reply->body.empty();
    }

    // The harness has to stay the first member: members are initialised in the order they are
    // declared, and the server reference and both logins below use it. The accounts are installed
    // here, before the logins ask for them.
    SampleServerHarness harness{[](sampleserver::SampleServer& server) {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleShows(server);
        sampleserver::installSampleDiscover(server);
    }};
    sampleserver::SampleServer& server = harness.server();
    const std::string personToken = harness.logIn(SampleUser::Person);
    const std::string coachToken = harness.logIn(SampleUser::Coach);
};

TEST_F(SampleShowsTest, TheFeedHasTwoPagesOfPhotosAndVideosByEveryKindOfUser)
{
    const Json first = feedPage(1);
    ASSERT_EQ(first["errcode"], 0);
    EXPECT_EQ(first["data"]["pageCount"], 2);
    // A copy, since the second page's rows are appended to it and the checks below run over both
    // pages as one list.
    Json rows = first["data"]["pageList"];
    EXPECT_EQ(rows.size(), 20u);
    const Json second = feedPage(2);
    for (const Json& row : second["data"]["pageList"])
        rows.push_back(row);
    EXPECT_FALSE(second["data"]["pageList"].empty());

    const long long now = sampleserver::sampleNowSeconds();
    std::set<std::string> ids;
    std::set<int> userTypes;
    std::set<std::string> links;
    bool video = false, photo = false, noText = false, noPlace = false, longText = false;
    // One second past now, so the first row may carry a time up to that. From then on a row is
    // held against the one before it, and equal times pass.
    long long previous = now + 1;
    for (const Json& row : rows) {
        SCOPED_TRACE(row.dump());
        EXPECT_TRUE(ids.insert(platform::stringValue(row["id"])).second) << "ids are unique";
        userTypes.insert(platform::intValue(row["userType"]));
        const long long time = platform::longLongValue(row["time"]);
        EXPECT_LE(time, previous) << "newest first";
        EXPECT_GT(time, now - 86400 * 30);
        previous = time;
        EXPECT_FALSE(row.contains("age"));
        for (const char* key : {"nickname", "name", "forwarding", "comments", "praiseNum", "isRz"})
            EXPECT_TRUE(row.contains(key)) << key;
        // The count the row shows is what the show's comment list holds.
        const Json comments = harness.get("/wapi/show/commentsList", {{"showId", platform::stringValue(row["id"])}, {"page", "1"}, {"pageSize", "100"}});
        // The request takes one page of 100, so this comparison holds for shows with up to 100
        // comments.
        EXPECT_EQ(platform::intValue(row["comments"]), int(comments["data"]["pageList"].size()));
        // Collected in a set, so an address that several rows share is fetched once, after the
        // loop.
        links.insert(platform::stringValue(row["imgUrl"]));
        if (platform::boolValue(row["isVideo"])) {
            video = true;
            EXPECT_TRUE(platform::stringValue(row["videoUrl"]).ends_with(".mp4"));
            links.insert(platform::stringValue(row["videoUrl"]));
        } else {
            photo = true;
        }
        noText |= platform::stringValue(row["content"]).empty();
        noPlace |= platform::stringValue(row["address"]).empty();
        // The size is in bytes and common Chinese characters take three each in UTF-8, so this
        // looks for a text of more than 100 of them.
        longText |= platform::stringValue(row["content"]).size() > 3 * 100;
    }
    // Equality of the sets asks for both things: the three types 0, 1 and 2 occur, and no other
    // type does.
    EXPECT_EQ(userTypes, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(video && photo && noText && noPlace && longText);
    for (const std::string& link : links)
        EXPECT_TRUE(serves(link)) << link;
}

TEST_F(SampleShowsTest, TheDiscoverListsNameTheSampleItemsAndServedPictures)
{
    const Json ads = harness.get("/wapi/homepage/ad", {});
    ASSERT_EQ(ads["errcode"], 0);
    ASSERT_EQ(ads["data"].size(), 3u);
    for (const Json& ad : ads["data"]) {
        // A copy to cut from. The search goes on from the place of the last cut, so "/../../a.jpg"
        // becomes "/../a.jpg" and then "/a.jpg".
        std::string img = platform::stringValue(ad["img"]);
        // The app takes every "/.." out of an ad's address before loading it.
        for (size_t at = img.find("/.."); at != std::string::npos; at = img.find("/..", at))
            img.erase(at, 3);
        EXPECT_TRUE(serves(img)) << img;
        EXPECT_FALSE(platform::stringValue(ad["title"]).empty());
        EXPECT_TRUE(platform::stringValue(ad["contentUrl"]).starts_with("http"));
    }

    const Json found = harness.get("/wapi/homepage/found", {});
    ASSERT_EQ(found["errcode"], 0);
    // A vector rather than a set, because the order of the categories is checked as well as their
    // ids.
    std::vector<int> hostIds;
    for (const Json& category : found["data"]) {
        hostIds.push_back(platform::intValue(category["hostId"]));
        for (const Json& item : category["contents"])
            EXPECT_TRUE(serves(platform::stringValue(item["img"])));
    }
    EXPECT_EQ(hostIds, (std::vector<int>{1, 2, 3, 4, 5}));
    // Indexes 1 and 2 are the categories with hostId 2 and 3, as the line above has just
    // established. The item ids are compared as text, not as numbers.
    EXPECT_EQ(found["data"][1]["contents"][0]["id"], "10002") << "the sample coach";
    EXPECT_EQ(found["data"][2]["contents"][0]["id"], "10003") << "the sample venue";
}

TEST_F(SampleShowsTest, CollectOnceAndReportNeedALoginAndAShow)
{
    // The fourth row of the feed. The cases below need a show that neither user has collected yet.
    const std::string show = platform::stringValue(feedPage(1)["data"]["pageList"][3]["id"]);
    struct Case {
        const char* path;
        std::string token;
        std::string showId;
        int errcode;
    };
    // The cases run in this order against one server and build on each other. The person's first
    // collection answers 0 and the same request again 42, while the coach's still answers 0, so a
    // collection is counted by user. A report may be repeated: both answer 0.
    const std::vector<Case> cases = {
        {"/wapi/show/showCollection", "", show, 1001},
        {"/wapi/show/showCollection", "unknown", show, 1001},
        {"/wapi/show/showCollection", personToken, "999999", 41},
        {"/wapi/show/showCollection", personToken, show, 0},
        {"/wapi/show/showCollection", personToken, show, 42},
        {"/wapi/show/showCollection", coachToken, show, 0},
        {"/wapi/show/ToReport", "", show, 1001},
        {"/wapi/show/ToReport", personToken, "", 41},
        {"/wapi/show/ToReport", personToken, show, 0},
        {"/wapi/show/ToReport", personToken, show, 0},
    };
    for (const Case& c : cases) {
        const Json reply = harness.get(c.path, {{"accessToken", c.token}, {"showId", c.showId}});
        EXPECT_EQ(reply["errcode"], c.errcode) << c.path << " " << c.token << " " << c.showId;
        EXPECT_FALSE(platform::stringValue(reply["message"]).empty()) << "the app shows the message, whatever it is";
    }
}

// Requests about a show that its owner deletes meanwhile find it whole or hear that it is gone.
TEST_F(SampleShowsTest, ActionsRacingADeletionFindTheShowOrHearItIsGone)
{
    const Json mine = harness.get("/wapi/me/myShow", {{"accessToken", personToken}, {"page", "1"}, {"pageSize", "20"}});
    const Json shows = mine["data"]["pageList"];
    ASSERT_FALSE(shows.empty());
    for (const Json& show : shows) {
        const std::string showId = platform::stringValue(show["id"]);
        SCOPED_TRACE(showId);
        std::vector<std::thread> actors;
        // Each thread writes its own element and the vector is not resized, so no lock is needed;
        // the main thread reads it after the joins. The -1 would show an actor that never got an
        // answer.
        std::vector<int> lastCodes(4, -1);
        std::atomic<bool> deleted = false;
        const char* paths[] = {"/wapi/show/forwarding", "/wapi/show/thumbUp", "/wapi/show/commentsShow", "/wapi/show/showCollection"};
        for (size_t i = 0; i < 4; ++i) {
            // The index is captured by value because the loop goes on changing it. The rest is
            // captured by reference, so the threads have to be joined before this round's locals
            // go out of scope.
            actors.emplace_back([&, i] {
                // On until the show is gone for this actor too, whatever the earlier answers were.
                for (int tries = 0; tries < 5000; ++tries) {
                    // Read before the request is sent. A 41 ends the loop only if the deletion had
                    // already been answered by then; read afterwards, the flag could vouch for a
                    // request that was sent too early.
                    const bool after = deleted;
                    lastCodes[i] = platform::intValue(
                        harness.get(paths[i], {{"accessToken", coachToken}, {"showId", showId}, {"content", "好"}})["errcode"]);
                    if (after && lastCodes[i] == 41)
                        return;
                    // While the show lives, the loop repeats the same action as the same user, so
                    // refusals of a repeat, such as 42 for a second collection, are as good as 0.
                    // Another code would mean a half-deleted show was met.
                    EXPECT_TRUE(lastCodes[i] == 0 || lastCodes[i] == 41 || lastCodes[i] == 42 || lastCodes[i] == 43)
                        << paths[i] << " " << lastCodes[i];
                }
            });
        }
        EXPECT_EQ(harness.get("/wapi/show/delShow", {{"accessToken", personToken}, {"showId", showId}})["errcode"], 0);
        deleted = true;
        for (std::thread& actor : actors)
            actor.join();
        EXPECT_EQ(lastCodes, std::vector<int>(4, 41));
    }
    // One page of 20 was deleted show by show, so this also fails if the user had more than 20:
    // the rest would move up into it.
    EXPECT_EQ(harness.get("/wapi/me/myShow", {{"accessToken", personToken}, {"page", "1"}, {"pageSize", "20"}})["data"]["pageList"],
              Json::array());
}

// A published show needs the user, a type, text and its picture (and a video's movie).
TEST_F(SampleShowsTest, APublishedShowNeedsItsUserTextAndFiles)
{
    struct Case {
        SampleServerHarness::Query parts;
        std::string message;
    };
    // Each case after the first keeps the login valid and spoils one more part, so the message
    // tells which check refused it: the token, then the type, the text and the picture, which is a
    // lone blank here.
    const std::vector<Case> cases = {
        {{{"accessToken", "nobody"}, {"type", "0"}, {"content", "好"}}, "请先登录！"},
        {{{"accessToken", personToken}, {"type", "2"}, {"content", "好"}}, "展示类型不正确"},
        {{{"accessToken", personToken}, {"type", "0"}, {"content", ""}}, "请输入展示内容"},
        {{{"accessToken", personToken}, {"type", "0"}, {"content", "好"}, {"img", " "}}, "请选择图片"},
    };
    auto ownShows = [&] { return harness.get("/wapi/me/myShow", {{"accessToken", personToken}, {"page", "1"}})["data"]["pageList"].size(); };
    // Counted before and after the refused requests, since an error reply alone would not show
    // that nothing was stored.
    const size_t before = ownShows();
    for (const Case& test : cases) {
        const Json reply = harness.postForm("/wapi/show/addShow", test.parts);
        EXPECT_NE(reply["errcode"], 0) << test.message;
        EXPECT_EQ(reply["message"], test.message);
    }
    EXPECT_EQ(ownShows(), before);
}

TEST_F(SampleShowsTest, AUserHasAtMostFiftyShowsInTheFeedEachPublishedOnTopUnderANewId)
{
    const std::string personToken = harness.logIn(SampleUser::Person);
    const std::string coachToken = harness.logIn(SampleUser::Coach);
    // Posts a multipart form as the app would for a photo. Without a reply, or with a body that
    // does not parse, it returns a default Json, so the errcode checks fail instead of the test
    // crashing.
    auto publish = [&](const std::string& text, const std::string& token) {
        httplib::Client http("127.0.0.1", server.port());
        const httplib::MultipartFormDataItems form = {{"accessToken", token, "", ""},
                                                      {"type", "0", "", ""},
                                                      {"content", text, "", ""},
                                                      {"img", std::string("\xff\xd8\xff\xe0picture"), "a.jpg", "image/jpeg"}};
        auto reply = http.Post("/wapi/show/addShow", form);
        return reply ? platform::parseJson(reply->body).value_or(Json()) : Json();
    };
    // Asks for 100 rows so that a full set of 50 fits on one page and its size can be compared.
    auto ownShows = [&] {
        return harness.get("/wapi/me/myShow", {{"accessToken", coachToken}, {"page", "1"}, {"pageSize", "100"}})["data"]["pageList"];
    };
    const Json seeded = ownShows();
    ASSERT_FALSE(seeded.empty());
    std::set<long long> ids;
    const Json firstPage = feedPage(1);
    for (const Json& show : firstPage["data"]["pageList"])
        ids.insert(platform::longLongValue(show["id"]));
    // Starts at the number of seeded shows, so the coach ends with exactly 50: with 3 seeded, it
    // would publish numbers 3 to 49. After each one the top row of the feed must carry the new
    // text and an id not seen before.
    for (size_t count = seeded.size(); count < 50; ++count) {
        ASSERT_EQ(publish("第" + std::to_string(count) + "条", coachToken)["errcode"], 0) << count;
        const Json top = feedPage(1)["data"]["pageList"][0];
        EXPECT_EQ(top["content"], "第" + std::to_string(count) + "条");
        EXPECT_TRUE(ids.insert(platform::longLongValue(top["id"])).second) << "a new id: " << top["id"];
        EXPECT_EQ(top["headUrl"], seeded[0]["headUrl"]) << "the picture the feed shows the coach with";
    }
    // The fifty-first is refused with 47 and must not push out an older show, so the size stays
    // 50.
    const Json refused = publish("再来一条", coachToken);
    EXPECT_EQ(refused["errcode"], 47);
    EXPECT_EQ(ownShows().size(), 50u);
    // A deletion frees one place: the next publication fits and the one after it is refused again.
    EXPECT_EQ(harness.get("/wapi/show/delShow", {{"accessToken", coachToken}, {"showId", platform::stringValue(ownShows()[0]["id"])}})["errcode"], 0);
    EXPECT_EQ(publish("删了一条再发", coachToken)["errcode"], 0);
    EXPECT_EQ(publish("又多一条", coachToken)["errcode"], 47);
    EXPECT_EQ(publish("别人的", personToken)["errcode"], 0) << "the limit is each user's";
}

} // namespace
