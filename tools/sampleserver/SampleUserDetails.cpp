/*
 * Answers a user's home page as one JSON object. The two data files are read once, when the route
 * is installed, while follows, terms and the user's lists are asked again for each request. A
 * request first merges the user's row with the page from the details file into a copy of its own,
 * then lays the live values over it, so these win over what the file says.
 */
#include "tools/sampleserver/SampleUserDetails.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUserLists.h"

#include <memory>

namespace sampleserver {

namespace {

using platform::Json;

std::string detailsText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

// The members are set in the constructor and only read by the methods, so one object serves
// requests on several handler threads; follows and terms are called from those threads too.
class UserDetails {
public:
    UserDetails(SampleServer& server, SampleFollows follows, SampleTerms terms)
        : server_(server), follows_(std::move(follows)), terms_(std::move(terms))
    {
        details_ = server.dataFile("details/users.json");
        // With no usable details file the pages are made from the users' rows alone.
        if (!details_.is_object())
            details_ = Json::object();
        users_ = platform::valueForKey(server.dataFile("coaches/users.json"), "users");
    }

    SampleReply details(const SampleRequest& request) const
    {
        const std::string userId = request.queryValue("userId");
        Json details = detailsOf(userId);
        // A user who was found has at least "userinfo", so an empty object means an unknown id.
        if (details.empty())
            return SampleReply::answer(1, "该用户不存在");
        const std::string viewer = sampleUserOf(request);
        details["userinfo"]["isFocus"] = !viewer.empty() && follows_ && follows_(viewer, userId);
        // When terms gives no object, a "private_appointment" from the details file stays as it
        // is.
        if (Json offer = terms_ ? terms_(userId) : Json(); offer.is_object())
            details["private_appointment"] = std::move(offer);
        const SampleUserRows rows = sampleUserRows(server_, userId);
        details["offlines"] = rows.offline;
        details["courses"] = rows.online;
        details["activitys"] = rows.activities;
        // The counts are what the server holds: the user's video courses, who follows the user
        // and whom the user follows, among the users it knows.
        details["userinfo"]["videoNum"] = rows.online.is_array() ? int(rows.online.size()) : 0;
        // Without follows, "fans" and "focus" keep what the details file gave. Otherwise both
        // directions are asked for each known user: if users 2 and 3 follow user 1, who follows
        // only 2, user 1 gets 2 fans and a focus of 1.
        if (follows_) {
            int fans = 0;
            int focus = 0;
            for (const Json& user : users_) {
                const std::string other = detailsText(user, "userId");
                fans += follows_(other, userId) ? 1 : 0;
                focus += follows_(userId, other) ? 1 : 0;
            }
            details["userinfo"]["fans"] = fans;
            details["userinfo"]["focus"] = focus;
        }
        return SampleReply::answer(0, "成功", server_.withBaseUrl(details));
    }

private:
    // The page made from the user's row of the coaches and venues, with what only the page shows
    // (records, pictures, its counts) added from the details file.
    Json detailsOf(const std::string& userId) const
    {
        for (const Json& user : users_) {
            if (detailsText(user, "userId") != userId)
                continue;
            Json info = Json::object();
            for (const char* key : {"userId", "userType", "nickname", "name", "headUrl", "address", "sign", "sex", "age", "peopleNum"})
                info[key] = platform::valueForKey(user, key);
            info["praiseNum"] = platform::valueForKey(user, "greatRate");
            info["peopreNum"] = platform::valueForKey(user, "peopleNum");
            info["shareUrl"] = "{{server}}/share/user/" + userId;
            Json details = Json::object();
            const Json& page = platform::valueForKey(details_, userId);
            if (page.is_object())
                details = page;
            // The file's values win over the row's: an age of 30 in the row and 31 here gives 31,
            // and keys that only the row has stay.
            if (const Json& added = platform::valueForKey(page, "userinfo"); added.is_object())
                info.update(added);
            // This comes after the page is copied, because the copy brings its own "userinfo",
            // which would otherwise replace the merged one.
            details["userinfo"] = std::move(info);
            return details;
        }
        return Json::object();
    }

    SampleServer& server_;
    SampleFollows follows_;
    SampleTerms terms_;
    Json details_;
    Json users_;
};

} // namespace

void installSampleUserDetails(SampleServer& server, SampleFollows follows, SampleTerms terms)
{
    // The route's handler shares ownership of the object, which keeps it alive as long as the
    // route.
    auto details = std::make_shared<UserDetails>(server, std::move(follows), std::move(terms));
    server.setRoute("GET", "/wapi/details/userDetails", [details](const SampleRequest& request) { return details->details(request); });
}

} // namespace sampleserver
