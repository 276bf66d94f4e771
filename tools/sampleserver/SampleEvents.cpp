#include "tools/sampleserver/SampleEvents.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <set>

namespace sampleserver {

namespace {

// The events with their end fixed once, and who signed up for which.
struct SampleEventBook {
    std::mutex mutex;
    platform::Json events = platform::Json::array();
    std::set<std::pair<std::string, std::string>> entrants; // (event id, user id)

    platform::Json* find(const std::string& id)
    {
        for (auto& event : events) {
            if (platform::stringValue(platform::valueForKey(event, "id")) == id)
                return &event;
        }
        return nullptr;
    }
};

// A multipart form's text part, else the query's or form body's value.
std::string sentValue(const SampleRequest& request, std::string_view name)
{
    if (const auto* part = request.part(name); part && !part->isFile())
        return part->content;
    return request.value(name);
}

} // namespace

void installSampleEvents(SampleServer& server)
{
    auto book = std::make_shared<SampleEventBook>();
    const platform::Json data = server.dataFile("events/events.json");
    const auto started = static_cast<long long>(std::time(nullptr));
    for (platform::Json event : platform::valueForKey(data, "events")) {
        event["endTime"] = started + platform::longLongValue(platform::valueForKey(event, "daysAhead")) * 86400;
        event.erase("daysAhead");
        book->events.push_back(std::move(event));
    }

    // Links name the server once it listens, on whatever port it got.
    server.setRoute("GET", "/wapi/details/eventDetails", [book, &server](const SampleRequest& request) {
        std::lock_guard lock(book->mutex);
        const std::string id = request.queryValue("eventId");
        const platform::Json* event = book->find(id);
        if (!event)
            return SampleReply::answer(41, "赛事不存在");
        platform::Json shown = server.withBaseUrl(*event);
        shown["isJr"] = book->entrants.count({id, sampleUserOf(request)}) > 0;
        return SampleReply::answer(0, "成功", std::move(shown));
    });

    server.setRoute("POST", "/wapi/event/participateEventDetails", [book](const SampleRequest& request) {
        std::lock_guard lock(book->mutex);
        const auto account = sampleAccountForToken(sentValue(request, "accessToken"));
        const std::string user = account ? platform::stringValue(platform::valueForKey(account->userInfo, "userId")) : std::string();
        if (user.empty())
            return SampleReply::answer(1001, "请先登录");
        const std::string id = sentValue(request, "eventId");
        platform::Json* event = book->find(id);
        if (!event)
            return SampleReply::answer(41, "赛事不存在");
        if (sentValue(request, "videoVu").empty() || sentValue(request, "videoId").empty())
            return SampleReply::answer(42, "请上传参赛视频");
        for (const char* key : {"name", "projectName", "birthday", "phone", "email", "content"}) {
            if (sentValue(request, key).empty())
                return SampleReply::answer(43, "报名信息不完整");
        }
        if (book->entrants.insert({id, user}).second)
            (*event)["participate_number"] = platform::longLongValue(platform::valueForKey(*event, "participate_number")) + 1;
        return SampleReply::answer(0, "报名成功");
    });
}

} // namespace sampleserver
