/*
 * Exercises the sample server's account, coach list, follow, student and profile routes by sending
 * requests and reading the JSON they answer. The fixture installs the routes and logs in two
 * users, whose tokens say who is asking; an empty token stands for nobody logged in. Tests that
 * change something read the state first, send the change, then read it again, often as another
 * user too, so that a change kept for the wrong user shows up.
 */
#include "tests/support/SampleServerHarness.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCoaches.h"

#include <httplib.h>

#include <gtest/gtest.h>

using platform::Json;

namespace {

// What the sample server keeps of coaches and venues beyond what the screens' tests reach.
class SampleCoachesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both sets of routes are in place before the logins, since the tokens must come from the
        // same server that the tests then question.
        sampleserver::installSampleAccounts(harness.server());
        sampleserver::installSampleCoaches(harness.server());
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
    }
    // The rows of a page ("pageList").
    Json rows(const std::string& path, const std::string& token, const SampleServerHarness::Query& filters = {})
    {
        // Reads page one only, at most 20 rows, and drops the errcode.
        return hot(path, token, filters)["data"]["pageList"];
    }
    Json hot(const std::string& path, const std::string& token, const SampleServerHarness::Query& filters = {}, int page = 1)
    {
        SampleServerHarness::Query query{{"accessToken", token}, {"page", std::to_string(page)}, {"pageSize", "20"}};
        // Filters go after the three basic parameters, so a filter adds to the query and does not
        // replace the token or the page.
        query.insert(query.end(), filters.begin(), filters.end());
        return harness.get(path, query);
    }
    static std::vector<std::string> ids(const Json& reply)
    {
        std::vector<std::string> found;
        for (const Json& row : reply["data"]["pageList"])
            found.push_back(platform::stringValue(row["userId"]));
        return found;
    }
    // Returns the data alone; a test that wants the errcode calls the route itself.
    Json profile(const std::string& token) { return harness.get("/wapi/user/detuserInfo", {{"accessToken", token}})["data"]; }

    // GoogleTest builds a new fixture for each test, so the harness and both tokens start afresh.
    SampleServerHarness harness;
    std::string personToken;
    std::string coachToken;
};

TEST_F(SampleCoachesTest, CoachesComeInTwoPagesVenuesInOneAndFiltersNarrowThem)
{
    // With pages of 20, the 25 coaches need two: 20 on the first and 5 on the second.
    const Json first = hot("/wapi/hot/coach", "");
    EXPECT_EQ(first["data"]["pageCount"], 2);
    EXPECT_EQ(ids(first).size(), 20u);
    EXPECT_EQ(ids(hot("/wapi/hot/coach", "", {}, 2)).size(), 5u);
    const Json venues = hot("/wapi/hot/venues", "");
    EXPECT_EQ(venues["data"]["pageCount"], 1);
    for (const Json& row : venues["data"]["pageList"])
        EXPECT_EQ(row["userType"], 2);

    const Json wingChun = rows("/wapi/hot/coach", "", {{"type", "4"}});
    // Without this check an empty answer would pass the loop below with nothing compared.
    EXPECT_FALSE(wingChun.empty());
    for (const Json& row : wingChun)
        EXPECT_EQ(platform::stringValue(row["sign"]), "咏春小念头、寻桥");
    // Screening 2 sorts by peopleNum, highest first; neighbours may be equal.
    const Json voted = rows("/wapi/hot/coach", "", {{"screening", "2"}});
    for (size_t i = 1; i < voted.size(); ++i)
        EXPECT_GE(voted[i - 1]["peopleNum"].get<int>(), voted[i]["peopleNum"].get<int>());
    const Json badged = rows("/wapi/hot/coach", "", {{"screening", "6"}});
    EXPECT_LT(badged.size(), 25u);
    for (const Json& row : badged)
        EXPECT_TRUE(row["isCoach"].get<bool>());
}

TEST_F(SampleCoachesTest, AFollowIsRememberedForTheFollowerOnly)
{
    // The venues fit in one page, so searching page one is enough. A user who is not listed reads
    // as not followed.
    auto isFocus = [&](const std::string& token, const std::string& userId) {
        const Json venues = rows("/wapi/hot/venues", token);
        for (const Json& row : venues)
            if (platform::stringValue(row["userId"]) == userId)
                return row["isFocus"].get<bool>();
        return false;
    };
    // Read before the follow, so that the true further down can only come from the request in
    // between.
    EXPECT_FALSE(isFocus(personToken, "10003"));
    EXPECT_EQ(harness.get("/wapi/focus/attentionToSb", {{"accessToken", personToken}, {"userId", "10003"}})["errcode"], 0);
    EXPECT_TRUE(isFocus(personToken, "10003"));
    EXPECT_FALSE(isFocus(coachToken, "10003"));
    EXPECT_FALSE(isFocus("", "10003"));

    struct Refusal {
        std::string token;
        std::string userId;
        int errcode;
    };
    // The refusals differ by cause: no login gives 5, the id 99999 gives 1, and the person
    // following their own id, 10001, gives 2.
    for (const Refusal& refused : {Refusal{"", "10003", 5}, Refusal{personToken, "99999", 1}, Refusal{personToken, "10001", 2}})
        EXPECT_EQ(harness.get("/wapi/focus/attentionToSb", {{"accessToken", refused.token}, {"userId", refused.userId}})["errcode"],
                  refused.errcode)
            << refused.userId;
}

TEST_F(SampleCoachesTest, TheCoachHasAStudentOfEachType)
{
    const Json students = harness.get("/wapi/me/myStudents", {{"accessToken", coachToken}, {"page", "1"}, {"pageSize", "20"}});
    std::vector<int> types;
    for (const Json& row : students["data"]["pageList"])
        types.push_back(row["userType"].get<int>());
    // Comparing whole vectors checks the number of students and their order as well as their
    // types.
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(harness.get("/wapi/me/myStudents", {{"accessToken", ""}})["errcode"], 5);
}

TEST_F(SampleCoachesTest, AnUpdateKeepsItsTextsAndListsInTheUsersProfile)
{
    // Two entries now and one after the update show that a sent list replaces the old one; it is
    // not appended to it.
    EXPECT_EQ(profile(coachToken)["experience"].size(), 2u);
    // The experience travels as JSON text in a form field and comes back from the profile as a
    // parsed list, while sex stays the string that was sent.
    const Json reply = harness.postForm("/wapi/user/updateUserInfo", {{"accessToken", coachToken},
                                                                      {"nickname", "阿李"},
                                                                      {"sex", "2"},
                                                                      {"experience", R"([{"name":"新","content":"内容","id":"1"}])"}});
    EXPECT_EQ(reply["errcode"], 0);
    const Json kept = profile(coachToken);
    EXPECT_EQ(kept["nickname"], "阿李");
    EXPECT_EQ(kept["sex"], "2");
    EXPECT_EQ(kept["experience"], Json::parse(R"([{"name":"新","content":"内容","id":"1"}])"));
    EXPECT_EQ(kept["results"].size(), 1u) << "what was not sent stays";
    EXPECT_EQ(profile(personToken)["nickname"], "小龙");

    // A list field that does not parse as JSON is refused with 1, an unknown token with 5.
    EXPECT_EQ(harness.postForm("/wapi/user/updateUserInfo", {{"accessToken", coachToken}, {"results", "{"}})["errcode"], 1);
    EXPECT_EQ(harness.postForm("/wapi/user/updateUserInfo", {{"accessToken", "nobody"}, {"nickname", "x"}})["errcode"], 5);
    EXPECT_EQ(harness.get("/wapi/user/detuserInfo", {{"accessToken", ""}})["errcode"], 5);
    EXPECT_EQ(profile(harness.logIn(SampleUser::Social))["nickname"], "社交达人") << "a user without a profile starts from the account";
}

TEST_F(SampleCoachesTest, AnUpdateNeverWritesWhatTheServerHolds)
{
    const std::string venue = harness.logIn(SampleUser::Venue);
    // Each field is posted in a round of its own, so a failure names the one that got through.
    const struct {
        const char* field;
        const char* value;
    } forged[] = {
        {"userId", "10001"},     {"type", "1"},        {"userType", "1"},        {"isRz", "1"},
        {"coin", "99999"},       {"praiseNum", "100"}, {"fans", "9999"},         {"numberOf", "1"},
        {"Certifications", "[]"}, {"imgs", "[]"},      {"headUrl", "http://elsewhere/me.png"},
    };
    // Taken once before all the rounds, and compared only after the last one.
    const Json user = harness.get("/wapi/user/userInfo", {{"accessToken", venue}})["data"];
    for (const auto& c : forged) {
        const Json before = profile(venue);
        // The post succeeds although one of its fields is ignored. The sign differs in each round,
        // for example "改过 coin", which proves that this very post was handled.
        const Json reply = harness.postForm("/wapi/user/updateUserInfo",
                                            {{"accessToken", venue}, {c.field, c.value}, {"sign", std::string("改过 ") + c.field}});
        EXPECT_EQ(reply["errcode"], 0) << c.field;
        const Json after = profile(venue);
        EXPECT_EQ(after["sign"], std::string("改过 ") + c.field) << "the form's own field is kept";
        // A field the profile lacked must not appear because somebody sent it, so its presence is
        // compared before its value.
        EXPECT_EQ(after.contains(c.field), before.contains(c.field)) << c.field;
        if (before.contains(c.field))
            EXPECT_EQ(after[c.field], before[c.field]) << c.field;
    }
    const Json account = harness.get("/wapi/user/userInfo", {{"accessToken", venue}})["data"];
    for (const auto& c : forged) {
        if (user.contains(c.field))
            EXPECT_EQ(account[c.field], user[c.field]) << c.field << ": the account's is the server's";
    }
    // The text is that of the last round, so it depends on headUrl staying the last entry of the
    // table.
    EXPECT_EQ(account["sign"], "改过 headUrl") << "the form's own fields reach the user's dictionary";
}

} // namespace

// A new head photo is the picture sent, shown from then on by the profile and by the user's own
// dictionary (the me page); a file that is no picture changes neither.
TEST_F(SampleCoachesTest, ANewHeadPhotoIsThePictureSentEverywhereTheUserIsShown)
{
    // Builds the multipart body by hand with the boundary "b". The line break before each
    // delimiter belongs to the delimiter, so the picture's bytes end exactly where the given
    // string ends.
    const auto sendHead = [&](const std::string& bytes) {
        const std::string body = "--b\r\nContent-Disposition: form-data; name=\"accessToken\"\r\n\r\n" + personToken +
                                 "\r\n--b\r\nContent-Disposition: form-data; name=\"headUrl\"; filename=\"head.jpg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n" + bytes + "\r\n--b--\r\n";
        return harness.post("/wapi/user/updateUserInfo", body, "multipart/form-data; boundary=b");
    };
    const auto headOf = [&] {
        return platform::stringValue(harness.get("/wapi/user/userInfo", {{"accessToken", personToken}})["data"]["headUrl"]);
    };
    const std::string sampleHead = headOf();
    EXPECT_EQ(sampleHead, harness.url("/media/head-10001.jpg")) << "the sample person wears the sample data's picture";

    // FF D8 is how a JPEG starts; the text after it makes these bytes easy to tell from the sample
    // picture.
    const std::string photo = std::string("\xff\xd8\xff\xe0", 4) + "my own photo";
    ASSERT_EQ(sendHead(photo)["errcode"], 0);
    const std::string head = headOf();
    EXPECT_NE(head, sampleHead);
    EXPECT_EQ(platform::stringValue(profile(personToken)["headUrl"]), head);
    // Must hold before the base address is cut off below, or the rest would not be a path on this
    // server.
    ASSERT_TRUE(head.starts_with(harness.baseUrl()));
    httplib::Client http("127.0.0.1", harness.server().port());
    auto served = http.Get(head.substr(harness.baseUrl().size()));
    // The result is empty when the request itself failed, so it is checked before the body is
    // read.
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, photo);

    // The reply is 0 here too, so only reading the head again tells whether the file was kept.
    ASSERT_EQ(sendHead("<html>no picture</html>")["errcode"], 0);
    EXPECT_EQ(headOf(), head) << "what is no picture is not kept";
    const std::string again = platform::stringValue(harness.logInPayload(SampleUser::Person)["userInfo"]["headUrl"]);
    EXPECT_EQ(again, head) << "the next login brings it too";
}
