#include "tools/sampleserver/SampleOfflinePublished.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <map>
#include <memory>
#include <mutex>

namespace sampleserver {

namespace {

using platform::Json;

class PublishedCourses {
public:
    explicit PublishedCourses(SampleServer& server) : server_(server)
    {
        const SampleCourseBook book(server, "courses/offline.json");
        const Json seeds = server.dataFile("courses/published.json");
        if (!seeds.is_object())
            return;
        for (const auto& [userId, ids] : seeds.items()) {
            Json& rows = rows_[userId] = Json::array();
            for (const Json& id : ids.is_array() ? ids : Json::array()) {
                if (const Json* course = book.course(platform::stringValue(id)))
                    rows.push_back(SampleCourseBook::offlineRow(*course));
            }
        }
    }

    SampleReply list(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        std::lock_guard lock(mutex_);
        return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rowsOf(userId))));
    }

    SampleReply add(const SampleRequest& request)
    {
        auto text = [&request](const char* name) {
            const SampleRequest::Part* part = request.part(name);
            return part && !part->isFile() ? part->content : std::string();
        };
        const auto account = sampleAccountForToken(text("accessToken"));
        if (!account)
            return SampleReply::answer(5, "登录已失效，请重新登录");
        if (text("courseName").empty() || text("teaching_day").empty())
            return SampleReply::answer(1, "课程信息不完整");
        const std::string userId = platform::stringValue(platform::valueForKey(account->userInfo, "userId"));
        const bool paid = text("isCharge") == "1";
        // Money as cents: a price that is no amount (or past the range) is refused, not rounded.
        const auto cents = paid ? sampleCents(Json(text("price"))) : std::optional<long long>(0);
        if (!cents || (paid && *cents <= 0))
            return SampleReply::answer(1, "课程价格不正确");
        Json row{{"isVideo", false},
                 {"imgUrl", "{{server}}/images/course.png"},
                 {"name", text("courseName")},
                 {"level", platform::intValue(std::string_view(text("courseLevel")))},
                 {"isCharge", paid},
                 {"price", sampleAmountValue(*cents)},
                 {"isExperience", paid && text("isExperience") == "1"},
                 {"address", text("address")},
                 {"greatRate", 0},
                 {"peopreNum", 0},
                 {"werePlaces", platform::intValue(std::string_view(text("maxNumber")))},
                 {"teaching_day", text("teaching_day")},
                 {"teaching_week", text("teaching_week")},
                 {"teaching_time", text("teaching_time")}};

        std::lock_guard lock(mutex_);
        Json& rows = rowsOf(userId);
        const std::string courseId = text("courseId");
        if (courseId.empty()) {
            row["id"] = std::to_string(nextId_++);
            rows.insert(rows.begin(), std::move(row));
            return SampleReply::answer(0, "发布成功");
        }
        for (Json& kept : rows) {
            if (platform::stringValue(kept["id"]) == courseId) {
                row["id"] = kept["id"];
                kept = std::move(row);
                return SampleReply::answer(0, "修改成功");
            }
        }
        return SampleReply::answer(31, "课程不存在");
    }

    SampleReply remove(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return SampleReply::answer(5, "登录已失效，请重新登录");
        const std::string courseId = request.queryValue("courseId");
        std::lock_guard lock(mutex_);
        Json& rows = rowsOf(userId);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (platform::stringValue(rows[i]["id"]) == courseId) {
                rows.erase(i);
                return SampleReply::answer(0, "删除成功");
            }
        }
        return SampleReply::answer(31, "课程不存在");
    }

private:
    Json& rowsOf(const std::string& userId)
    {
        auto found = rows_.find(userId);
        if (found == rows_.end())
            found = rows_.emplace(userId, Json::array()).first;
        return found->second;
    }

    SampleServer& server_;
    std::mutex mutex_;
    std::map<std::string, Json> rows_;
    int nextId_ = 3001;
};

} // namespace

void installSampleOfflinePublished(SampleServer& server)
{
    auto courses = std::make_shared<PublishedCourses>(server);
    server.setRoute("GET", "/wapi/me/myPublishedCourse", [courses](const SampleRequest& r) { return courses->list(r); });
    server.setRoute("POST", "/wapi/outlineCourse/addOutlineCourse", [courses](const SampleRequest& r) { return courses->add(r); });
    server.setRoute("GET", "/wapi/show/delOfflineCourse", [courses](const SampleRequest& r) { return courses->remove(r); });
}

} // namespace sampleserver
