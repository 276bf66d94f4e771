#include "tools/sampleserver/SampleShows.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace sampleserver {

namespace {

struct ShowBook {
    platform::Json feed;
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>> collected; // (user id, show id)

    bool has(const std::string& showId) const
    {
        for (const platform::Json& show : feed) {
            if (platform::stringValue(platform::valueForKey(show, "id")) == showId)
                return true;
        }
        return false;
    }
};

// The request's user and show, or the refusal: a login first, then a show that exists.
std::optional<SampleReply> showRefusal(const ShowBook& book, const SampleRequest& request)
{
    if (sampleUserOf(request).empty())
        return SampleReply::answer(1001, "请先登录！");
    if (!book.has(request.queryValue("showId")))
        return SampleReply::answer(41, "该动态不存在");
    return std::nullopt;
}

} // namespace

void installSampleShows(SampleServer& server)
{
    auto book = std::make_shared<ShowBook>();
    const platform::Json feed = server.dataFile("shows/feed.json");
    book->feed = feed.is_array() ? feed : platform::Json::array();

    // Links name the server as it runs, whatever port it got after the routes were installed.
    server.setRoute("GET", "/wapi/homepage/show", [book, &server](const SampleRequest& request) {
        platform::Json rows = platform::Json::array();
        const long long now = sampleNowSeconds();
        for (platform::Json show : book->feed) {
            show["time"] = now - platform::longLongValue(platform::valueForKey(show, "age"));
            show.erase("age");
            rows.push_back(std::move(show));
        }
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
    server.setRoute("GET", "/wapi/show/showCollection", [book](const SampleRequest& request) {
        if (auto refused = showRefusal(*book, request))
            return *refused;
        std::lock_guard lock(book->mutex);
        if (!book->collected.emplace(sampleUserOf(request), request.queryValue("showId")).second)
            return SampleReply::answer(42, "您已经收藏过了");
        return SampleReply::answer(0, "收藏成功");
    });
    server.setRoute("GET", "/wapi/show/ToReport", [book](const SampleRequest& request) {
        if (auto refused = showRefusal(*book, request))
            return *refused;
        return SampleReply::answer(0, "举报成功，我们会尽快处理");
    });
}

} // namespace sampleserver
