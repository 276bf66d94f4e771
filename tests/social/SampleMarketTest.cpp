/*
 * Checks that the whole sample installation holds together as one set of data. The first fixture
 * walks the HTTP routes of the lists, the hot categories and the details, and compares pictures by
 * their bytes where each must be unique and by their links where two routes must agree. The second
 * launches the app on the same installation and scrolls its home tab. The sizes asked for are
 * partly lower bounds, so lists may grow, while the hot categories have exact counts.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "social/QXFoundHotCell.h"
#include "social/QXHomePageViewController.h"
#include "tools/sampleserver/SampleApp.h"
#include "tools/sampleserver/SampleServer.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

using Query = SampleServerHarness::Query;

// The sample server as qxapp runs it, met as a first start meets it: every course, coach, venue,
// activity and event of the lists wears a picture of its own, and the home tab's hot categories
// show the same items with the same pictures.
class SampleMarketTest : public ::testing::Test {
protected:
    // Every row of a paged list, page after page.
    Json allRows(const std::string& path, Query query = {})
    {
        Json rows = Json::array();
        int pageCount = 1;
        // The count starts at 1 so that the first page is always asked for, and each reply then
        // sets it anew. With 20 rows a page, a list of 30 rows takes pages 1 and 2; a count of 0
        // ends the loop after the first.
        for (int page = 1; page <= pageCount; ++page) {
            // Works on a copy, so the paging entries of one page do not pile up in the query of
            // the next.
            Query asked = query;
            asked.push_back({"page", std::to_string(page)});
            asked.push_back({"pageSize", "20"});
            Json reply = harness.get(path, asked);
            EXPECT_EQ(reply["errcode"], 0) << path << reply.dump();
            pageCount = platform::intValue(reply["data"]["pageCount"]);
            for (const Json& row : reply["data"]["pageList"])
                rows.push_back(row);
        }
        return rows;
    }
    // The bytes of the picture the link names, once they decode as a picture; empty otherwise.
    std::string picture(const std::string& link)
    {
        // A link that leads away from this server counts as no picture, even if something could be
        // loaded from it.
        const std::string base = harness.baseUrl();
        if (!link.starts_with(base + "/"))
            return "";
        httplib::Client http("127.0.0.1", harness.server().port());
        // Cutting off the base leaves the path with its leading slash, which the request needs.
        auto reply = http.Get(link.substr(base.size()));
        // No reply, another status than 200 and bytes that do not decode all end in the same empty
        // result, so callers have one thing to test.
        if (!reply || reply->status != 200 || !platform::Image::imageWithData(reply->body))
            return "";
        return reply->body;
    }

    SampleServerHarness harness{[](sampleserver::SampleServer& server) { sampleserver::installSampleApp(server, false); }};
};

TEST_F(SampleMarketTest, EveryCourseUserActivityAndEventHasAPictureOfItsOwn)
{
    // The two keys differ between lists: items go by id and imgUrl, users by userId and headUrl.
    // atLeast keeps a list that came back nearly empty from passing.
    struct Case {
        const char* path;
        Query query;
        const char* idKey;
        const char* pictureKey;
        size_t atLeast;
    };
    const Case cases[] = {
        {"/wapi/hot/course", {}, "id", "imgUrl", 30},
        {"/wapi/hot/coach", {}, "userId", "headUrl", 25},
        {"/wapi/hot/venues", {}, "userId", "headUrl", 6},
        {"/wapi/hot/activity", {}, "id", "imgUrl", 4},
        {"/wapi/hot/event", {}, "id", "imgUrl", 3},
    };
    // Whose picture it is, by the picture's bytes.
    std::map<std::string, std::string> owners;
    // The ASSERT inside leaves only this lambda, so an item without a picture is reported and the
    // loops go on to the next one.
    auto own = [&](const std::string& who, const std::string& link) {
        const std::string bytes = picture(link);
        ASSERT_FALSE(bytes.empty()) << who << " has no picture at " << link;
        // emplace keeps the first owner when the bytes are already there, so the message can name
        // both. The map spans all lists, so a coach may not share a picture with a course either.
        const auto [earlier, added] = owners.emplace(bytes, who);
        EXPECT_TRUE(added) << who << " wears the picture of " << earlier->second;
    };
    for (const Case& c : cases) {
        const Json rows = allRows(c.path, c.query);
        EXPECT_GE(rows.size(), c.atLeast) << c.path;
        for (const Json& row : rows)
            own(std::string(c.path) + " " + platform::stringValue(platform::valueForKey(row, c.idKey)),
                platform::stringValue(platform::valueForKey(row, c.pictureKey)));
    }
    // The people the lists leave out: the person and the social-platform user.
    for (const char* userId : {"10001", "10004"}) {
        // Goes through the same map, so these two are compared with everybody in the lists.
        Json page = harness.get("/wapi/details/userDetails", {{"userId", userId}});
        ASSERT_EQ(page["errcode"], 0) << userId;
        own(std::string("user ") + userId, platform::stringValue(page["data"]["userinfo"]["headUrl"]));
    }
}

TEST_F(SampleMarketTest, TheHotCategoriesShowItemsOfTheListsWithTheirPictures)
{
    // What each category's items are in their own lists: id -> picture.
    auto pictures = [&](const std::string& path, const char* idKey, const char* pictureKey) {
        // Reads the whole list over all its pages, since an item of a category may stand on any of
        // them.
        std::map<std::string, std::string> byId;
        for (const Json& row : allRows(path))
            byId[platform::stringValue(platform::valueForKey(row, idKey))] = platform::stringValue(platform::valueForKey(row, pictureKey));
        return byId;
    };
    // listed is what the category may draw from, and items is how many it must show.
    struct Case {
        int hostId;
        std::map<std::string, std::string> listed;
        size_t items;
    };
    // The order is the one the home page answers in, as the cases are matched to its categories by
    // position.
    const Case cases[] = {
        {1, pictures("/wapi/hot/course", "id", "imgUrl"), 4},     {2, pictures("/wapi/hot/coach", "userId", "headUrl"), 4},
        {3, pictures("/wapi/hot/venues", "userId", "headUrl"), 4}, {4, pictures("/wapi/hot/activity", "id", "imgUrl"), 4},
        {5, pictures("/wapi/hot/event", "id", "imgUrl"), 3},
    };
    Json found = harness.get("/wapi/homepage/found", {});
    ASSERT_EQ(found["errcode"], 0);
    // Has to hold before the loop, which uses the same index for the cases and the reply.
    ASSERT_EQ(found["data"].size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Json& category = found["data"][i];
        SCOPED_TRACE(c.hostId);
        EXPECT_EQ(category["hostId"], c.hostId);
        ASSERT_EQ(category["contents"].size(), c.items);
        // A set drops repeats, so its size reaches the number of items only if every picture
        // differs: three event items sharing one link would leave 1, not 3.
        std::set<std::string> shown;
        for (Json& item : category["contents"]) {
            const std::string id = platform::stringValue(item["id"]);
            const auto listed = c.listed.find(id);
            ASSERT_NE(listed, c.listed.end()) << id << " is in no list";
            EXPECT_EQ(item["img"], listed->second) << id;
            shown.insert(platform::stringValue(item["img"]));
        }
        EXPECT_EQ(shown.size(), c.items) << "no two items alike";
    }
    // The walks start from the sample coach's and venue's rings.
    EXPECT_EQ(found["data"][1]["contents"][0]["id"], "10002");
    EXPECT_EQ(found["data"][2]["contents"][0]["id"], "10003");
}

// The lists and the pages read the same data: a course's row, its details and its teacher's row
// agree on the pictures.
TEST_F(SampleMarketTest, DetailsShowTheCoverAndTheTeacherOfTheirRows)
{
    // Takes in coaches and venues alike, because the teacher of a course is looked for in both
    // lists.
    std::map<std::string, std::string> heads;
    for (const char* path : {"/wapi/hot/coach", "/wapi/hot/venues"}) {
        for (Json row : allRows(path))
            heads[platform::stringValue(row["userId"])] = platform::stringValue(row["headUrl"]);
    }
    size_t checked = 0;
    for (Json row : allRows("/wapi/hot/course")) {
        const bool video = platform::boolValue(row["isVideo"]);
        const std::string id = platform::stringValue(row["id"]);
        // The kind of the course picks the route here and the name of the teacher's key below:
        // userId for a video course, coachId for an offline one.
        Json details = harness.get(video ? "/wapi/details/detCourse" : "/wapi/details/detOfflineCourse", {{"courseId", id}})["data"];
        SCOPED_TRACE(id);
        EXPECT_EQ(details["imgUrl"], row["imgUrl"]);
        EXPECT_EQ(details["name"], row["name"]);
        const std::string teacher = platform::stringValue(details[video ? "userId" : "coachId"]);
        // Has to come before heads[teacher], which would add an empty entry for an unknown id.
        ASSERT_TRUE(heads.contains(teacher)) << teacher << " is in no list";
        EXPECT_EQ(details["coachHeadUrl"], heads[teacher]);
        ++checked;
    }
    // Without this an empty course list would skip the loop and pass.
    EXPECT_GE(checked, 30u);
}

// The home tab of a first start on the sample server, scrolled through as a finger does.
class SampleHomeTabTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The flag and the routes must be in place before launch(), which the test calls itself.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleApp(server().server(), false);
    }
};

TEST_F(SampleHomeTabTest, EveryHotItemShowsAPictureOfItsOwn)
{
    launch();
    auto home = QXHomePageViewController::share();
    ASSERT_TRUE(home);
    // Entry 0 is the banner, which is why the loop below starts at row 1.
    ASSERT_TRUE(runUntil([&] { return home->dataArr().size() == 6; })) << "the banner and five categories";
    auto& table = *home->tableView();
    std::set<std::string> shown;
    size_t pictures = 0;
    for (int row = 1; row < table.numberOfRowsInSection(0); ++row) {
        delegate->window()->layoutIfNeeded();
        // The position is read after a layout pass, and the row is scrolled into view before its
        // cell is asked for.
        platform::finger::scroll(table, {0, table.rectForRowAtIndexPath({0, row}).y()});
        auto cell = std::dynamic_pointer_cast<QXFoundHotCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell) << row;
        const size_t items = platform::valueForKey(home->dataArr()[size_t(row)], "contents").size();
        for (int i = 0; i < QXFoundHotCell::kItems; ++i) {
            // Row and place in one number: 21 is the second picture of row 2.
            SCOPED_TRACE(row * 10 + i);
            // A category with fewer items than the cell has places must hide the rest, as the
            // three events do with the fourth picture.
            EXPECT_EQ(cell->picture(i)->isHidden(), size_t(i) >= items);
            if (size_t(i) >= items)
                continue;
            const std::string url = platform::ImageCache::urlForView(*cell->picture(i));
            // The set spans all rows, so a picture may not return in another category either.
            EXPECT_TRUE(shown.insert(url).second) << url << " shown twice";
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 4u * 4 + 3) << "four courses, coaches, venues and activities, three events";
    shot("home-tab-sample");
}

} // namespace
