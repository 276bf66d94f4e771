/*
 * Events are shown and signed up for through the events' store, with a set in memory recording who
 * has entered which event. A sign-up is checked, entered in the set and, only if it is new there,
 * added to the event's stored number of entrants. The details route reads the same set to tell
 * users whether they have entered. Both routes share the set, so one mutex guards it.
 */
#include "tools/sampleserver/SampleEvents.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace sampleserver {

namespace {

// Who signed up for which event: (event id, user id).
struct SampleEntrants {
    // Guards signedUp, since requests may be handled at the same time.
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>> signedUp;
};

// A multipart form's text part, else the query's or form body's value.
std::string sentValue(const SampleRequest& request, std::string_view name)
{
    // A file sent under the same name is passed over, and the plain value is used instead.
    if (const auto* part = request.part(name); part && !part->isFile())
        return part->content;
    return request.value(name);
}

} // namespace

platform::Json sampleEventRow(const platform::Json& event)
{
    using platform::valueForKey;
    // Never below zero, so an ended event shows 0 for days, hours and minutes. With 1056600
    // seconds left: 12 days take 1036800, the remaining 19800 hold 5 hours, and the last 1800 make
    // 30 minutes.
    const long long left = std::max(0LL, platform::longLongValue(valueForKey(event, "endTime")) - sampleNowSeconds());
    // A text of ten characters is taken as year, month and day with one separator between them:
    // "2027-01-10" is cut at 0, 5 and 8. Any other length is shown unchanged.
    const std::string awarded = platform::stringValue(valueForKey(event, "awards_Announced_time"));
    return platform::Json{
        {"id", valueForKey(event, "id")},
        {"name", valueForKey(event, "name")},
        {"imgUrl", valueForKey(event, "img")},
        {"time", std::to_string(left / 86400) + "天" + std::to_string(left % 86400 / 3600) + "时" + std::to_string(left % 3600 / 60) + "分"},
        {"peopledNum", valueForKey(event, "participate_number")},
        {"day", awarded.size() == 10 ? awarded.substr(0, 4) + "年" + awarded.substr(5, 2) + "月" + awarded.substr(8, 2) + "日" : awarded}};
}

void installSampleEvents(SampleServer& server)
{
    auto events = SampleStore::of(server, SampleKind::Events);
    auto entrants = std::make_shared<SampleEntrants>();

    // Links name the server once it listens, on whatever port it got.
    server.setRoute("GET", "/wapi/details/eventDetails", [events, entrants, &server](const SampleRequest& request) {
        const std::string id = request.queryValue("eventId");
        platform::Json shown = events->find(id);
        if (shown.is_null())
            return SampleReply::answer(41, "赛事不存在");
        std::lock_guard lock(entrants->mutex);
        // A request without a user finds nothing, because the sign-up below refuses an empty user
        // id.
        shown["isJr"] = entrants->signedUp.count({id, sampleUserOf(request)}) > 0;
        return SampleReply::answer(0, "成功", server.withBaseUrl(shown));
    });

    server.setRoute("POST", "/wapi/event/participateEventDetails", [events, entrants](const SampleRequest& request) {
        const auto account = sampleAccountForToken(sentValue(request, "accessToken"));
        const std::string user = account ? platform::stringValue(platform::valueForKey(account->userInfo, "userId")) : std::string();
        // The checks run in a fixed order and the first to fail decides the code: sign-in, event,
        // video, then the form's texts. Nothing is recorded until all have passed.
        if (user.empty())
            return SampleReply::answer(1001, "请先登录");
        const std::string id = sentValue(request, "eventId");
        if (events->find(id).is_null())
            return SampleReply::answer(41, "赛事不存在");
        if (sentValue(request, "videoVu").empty() || sentValue(request, "videoId").empty())
            return SampleReply::answer(42, "请上传参赛视频");
        for (const char* key : {"name", "projectName", "birthday", "phone", "email", "content"}) {
            if (sentValue(request, key).empty())
                return SampleReply::answer(43, "报名信息不完整");
        }
        // Held until the count is raised too, so that the set and the number change together. The
        // code run inside change must not take this mutex again.
        std::lock_guard lock(entrants->mutex);
        // A repeated sign-up inserts nothing and leaves the count alone, yet gets the same success
        // reply.
        if (entrants->signedUp.insert({id, user}).second) {
            events->change([&](platform::Json& all) {
                for (platform::Json& event : all) {
                    if (events->idOf(event) == id)
                        event["participate_number"] = platform::longLongValue(platform::valueForKey(event, "participate_number")) + 1;
                }
            });
        }
        return SampleReply::answer(0, "报名成功");
    });
}

} // namespace sampleserver
