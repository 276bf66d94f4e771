/*
 * Answers the messages routes from two sources: the users' store, looked up at each request, and a
 * MessageState filled once from the news file when the routes are installed. The handlers share
 * that state through a shared_ptr, and its mutex lets them run on several threads. Each handler
 * first resolves the session's user, then checks its parameters, then reads or changes the state.
 * Changes stay in memory and do not go back to the data.
 */
#include "tools/sampleserver/SampleMessages.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"

#include "platform/foundation/Format.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

SampleReply noSession() { return SampleReply::answer(5, "登录已失效，请重新登录"); }

// Each user's news and who reported whom, as they stand while the server runs.
class MessageState {
public:
    explicit MessageState(std::map<std::string, Json> news) : news_(std::move(news)) {}

    // Returns a copy made under the lock, so the caller can page it and fill in links while other
    // requests change the original.
    Json newsOf(const std::string& userId) const
    {
        std::lock_guard lock(mutex_);
        const auto found = news_.find(userId);
        return found == news_.end() ? Json::array() : found->second;
    }
    // Changes the user's news of the id; false when the user has none of that id.
    bool change(const std::string& userId, const std::string& newsId, bool remove)
    {
        std::lock_guard lock(mutex_);
        auto found = news_.find(userId);
        // An empty id is refused before the search, so a request without msgId cannot match an
        // item whose id is missing or blank.
        if (found == news_.end() || newsId.empty())
            return false;
        Json& items = found->second;
        for (auto item = items.begin(); item != items.end(); ++item) {
            // Compared as text, because the query's msgId arrives as text.
            if (platform::format("%@", valueForKey(*item, "id")) != newsId)
                continue;
            // Erasing invalidates the loop's iterator; that is harmless only because the method
            // returns straight after, at the first match.
            if (remove)
                items.erase(item);
            else
                (*item)["isRead"] = true;
            return true;
        }
        return false;
    }
    // False when the reporter had reported that user already.
    bool report(const std::string& reporter, const std::string& userId)
    {
        std::lock_guard lock(mutex_);
        // insert() gives false when the pair is already there, so the check and the record are one
        // step under the lock. The pair is ordered: A reporting B does not stop B from reporting
        // A.
        return reports_.insert({reporter, userId}).second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Json> news_;
    std::set<std::pair<std::string, std::string>> reports_;
};

// The data's news, each stamped with its time, newest first; links still name "{{server}}".
std::map<std::string, Json> loadNews(const SampleServer& server)
{
    // Read once, so that items with the same "secondsAgo" get the same time however long the
    // loading takes.
    const long long now = sampleNowSeconds();
    std::map<std::string, Json> news;
    const Json file = server.dataFile("messages/news.json");
    const Json& all = valueForKey(file, "news");
    if (!all.is_object())
        return news;
    for (const auto& [userId, items] : all.items()) {
        Json stamped = Json::array();
        // A user whose entry is not an array still gets a list, an empty one.
        for (const Json& item : items.is_array() ? items : Json::array()) {
            Json row = item;
            row.erase("secondsAgo");
            // With now at 1000000, a "secondsAgo" of 3600 gives the time 996400.
            row["time"] = now - platform::longLongValue(valueForKey(item, "secondsAgo"));
            stamped.push_back(std::move(row));
        }
        // Stable, so items of the same time keep the order of the file.
        std::stable_sort(stamped.begin(), stamped.end(), [](const Json& a, const Json& b) {
            return platform::longLongValue(valueForKey(a, "time")) > platform::longLongValue(valueForKey(b, "time"));
        });
        news[userId] = std::move(stamped);
    }
    return news;
}

// Copies only the fields named here, so that whatever else the store keeps of a user stays out of
// the answer.
Json peerRow(const Json& user)
{
    return {{"userId", valueForKey(user, "userId")},
            {"nickname", stringValue(valueForKey(user, "nickname"))},
            {"name", stringValue(valueForKey(user, "name"))},
            {"userType", platform::intValue(valueForKey(user, "userType"))},
            {"headUrl", stringValue(valueForKey(user, "headUrl"))}};
}

} // namespace

void installSampleMessages(SampleServer& server)
{
    auto state = std::make_shared<MessageState>(loadNews(server));
    auto users = SampleStore::of(server, SampleKind::Users);

    // The handler refers to the server without owning it, so the server must outlive its routes.
    server.setRoute("GET", "/wapi/message/ringLetterUserList", [&server, users](const SampleRequest& request) {
        if (sampleUserOf(request).empty())
            return noSession();
        const auto ids = platform::parseJson(request.queryValue("userIds"));
        if (!ids || !ids->is_array())
            return SampleReply::answer(1, "参数错误");
        // A set, so that an id sent twice still gives one row.
        std::set<std::string> wanted;
        for (const Json& id : *ids)
            wanted.insert(platform::format("%@", id));
        const Json rows = users->read([&wanted](const Json& all) {
            Json found = Json::array();
            for (const Json& user : all) {
                if (wanted.count(stringValue(valueForKey(user, "userId"))))
                    found.push_back(peerRow(user));
            }
            return found;
        });
        return SampleReply::answer(0, "成功", server.withBaseUrl(rows));
    });

    server.setRoute("GET", "/wapi/me/myNews", [&server, state](const SampleRequest& request) {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return noSession();
        // The page is cut first, so links are filled in only for the rows that are sent.
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(state->newsOf(userId))));
    });

    // Makes the handlers of both routes below: each call fixes its own remove flag, while the
    // state is shared, so news removed by one is gone for the other.
    auto changeNews = [state](bool remove) {
        return [state, remove](const SampleRequest& request) {
            const std::string userId = sampleUserOf(request);
            if (userId.empty())
                return noSession();
            if (!state->change(userId, request.queryValue("msgId"), remove))
                return SampleReply::answer(1, "消息不存在");
            return SampleReply::answer(0, remove ? "删除成功" : "成功");
        };
    };
    server.setRoute("GET", "/wapi/me/readMyNews", changeNews(false));
    server.setRoute("GET", "/wapi/me/remMyNews", changeNews(true));

    server.setRoute("GET", "/wapi/message/reportUser", [state, users](const SampleRequest& request) {
        const std::string reporter = sampleUserOf(request);
        if (reporter.empty())
            return noSession();
        const std::string userId = request.queryValue("userId");
        if (userId.empty() || users->find(userId).is_null())
            return SampleReply::answer(1, "用户不存在");
        if (userId == reporter)
            return SampleReply::answer(1, "不能举报自己");
        // Last of the checks because it also records: a request refused above leaves no report
        // behind.
        if (!state->report(reporter, userId))
            return SampleReply::answer(1, "您已举报过该用户");
        return SampleReply::answer(0, "举报成功，我们会尽快处理");
    });
}

} // namespace sampleserver
