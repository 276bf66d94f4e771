/*
 * Serves four GET routes about private appointments from two maps in memory, both keyed by user
 * id: one holds a user's terms, the other the bookings made with that user. The data file fills
 * the maps when the routes are installed, and later changes stay in memory. A handler first finds
 * its caller from the request and turns down one without a login, then takes the one mutex around
 * the maps. A booking is stored under the coach's id, which is where that coach's own list request
 * looks for it.
 */
#include "tools/sampleserver/SampleAppointments.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"

#include <map>
#include <memory>
#include <mutex>

namespace sampleserver {

namespace {

using platform::Json;

// Has the same keys as the terms update stores, so a client reads one shape whether or not the
// user has set terms.
Json emptyTerms() { return Json{{"oneToOne", 0}, {"twoToTwo", 0}, {"content", ""}, {"times", Json::array()}}; }

class Appointments {
public:
    explicit Appointments(SampleServer& server) : server_(server)
    {
        const Json data = server.dataFile("private/appointments.json");
        for (const char* part : {"terms", "bookings"}) {
            const Json& byUser = platform::valueForKey(data, part);
            // A part that is no object is skipped, and its map starts empty.
            if (!byUser.is_object())
                continue;
            for (const auto& [userId, value] : byUser.items())
                (std::string(part) == "terms" ? terms_ : bookings_)[userId] = value;
        }
    }

    SampleReply terms(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        std::lock_guard lock(mutex_);
        const auto found = terms_.find(userId);
        return SampleReply::answer(0, "成功", found == terms_.end() ? emptyTerms() : found->second);
    }

    SampleReply update(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        // Parsed before the lock and before anything is stored, so a malformed list leaves the
        // user's earlier terms as they were.
        const auto times = platform::parseJson(request.queryValue("times"));
        if (!times || !times->is_array())
            return SampleReply::answer(1, "空闲时间格式错误");
        auto price = [&request](const char* name) { return platform::doubleValue(std::string_view(request.queryValue(name))); };
        std::lock_guard lock(mutex_);
        // The whole record is replaced, not merged: a field left out of this request does not keep
        // its earlier value.
        terms_[userId] = Json{{"oneToOne", price("oneToOne")},
                              {"twoToTwo", price("twoToTwo")},
                              {"content", request.queryValue("content")},
                              {"times", *times}};
        return SampleReply::answer(0, "保存成功");
    }

    SampleReply list(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        std::lock_guard lock(mutex_);
        const auto found = bookings_.find(userId);
        // The page is cut first, so withBaseUrl only has that page's rows to go through.
        return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(found == bookings_.end() ? Json::array() : found->second)));
    }

    SampleReply add(const SampleRequest& request)
    {
        // The account is needed here, not just its id: the booker's id, type and head picture are
        // copied from it, while the query's userId names the coach.
        const auto booker = sampleAccountForToken(request.queryValue("accessToken"));
        if (!booker)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        const std::string coachId = request.queryValue("userId");
        for (const char* name : {"userName", "phone", "time", "userId"}) {
            if (request.queryValue(name).empty())
                return SampleReply::answer(1, "预约信息不完整");
        }
        Json booking{{"headUrl", platform::valueForKey(booker->userInfo, "headUrl")},
                     {"userName", request.queryValue("userName")},
                     {"time", request.queryValue("time")},
                     {"userId", platform::valueForKey(booker->userInfo, "userId")},
                     {"userType", booker->type},
                     {"phone", request.queryValue("phone")}};
        std::lock_guard lock(mutex_);
        // For a coach without bookings the lookup creates a null entry, which must become an array
        // before a row can go in.
        Json& rows = bookings_[coachId];
        if (!rows.is_array())
            rows = Json::array();
        // Inserting at the front keeps the newest first: after bookings A and then B the rows are
        // B, A.
        rows.insert(rows.begin(), std::move(booking));
        return SampleReply::answer(0, "预约成功");
    }

private:
    SampleServer& server_;
    std::mutex mutex_;
    std::map<std::string, Json> terms_;
    std::map<std::string, Json> bookings_;
};

} // namespace

void installSampleAppointments(SampleServer& server)
{
    // The four routes share this one object and keep it alive through their captured pointers. It
    // holds the server by reference, so it must not be used after the server is gone.
    auto appointments = std::make_shared<Appointments>(server);
    auto route = [&server, appointments](const char* path, SampleReply (Appointments::*handler)(const SampleRequest&)) {
        server.setRoute("GET", path, [appointments, handler](const SampleRequest& request) {
            return (appointments.get()->*handler)(request);
        });
    };
    route("/wapi/private/Appointment", &Appointments::terms);
    route("/wapi/private/updateAppointment", &Appointments::update);
    route("/wapi/private/AppointmentList", &Appointments::list);
    route("/wapi/private/addAppointment", &Appointments::add);
}

} // namespace sampleserver
