/*
 * Serves the activity pages: it lists, shows, publishes, changes and deletes activities, and
 * offers them to the wallet as goods. Each route handler works out who is asking, reads or changes
 * the activity store, and shapes the entries into rows or details. The popular lists of activities
 * and of events share one path: entries become pairs of facts and row, which are filtered, sorted
 * and then paged. Whether someone has joined is worked out on each request from the entry's
 * members and the user's purchases, so the details page, the joined list and the wallet's goods
 * agree.
 */
#include "tools/sampleserver/SampleActivities.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleEvents.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleUploads.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

// The order type used both to register the catalogue and to look up purchases in isMember. If the
// two differed, a bought activity would not show as joined.
constexpr int kActivityOrder = 2;

std::string infoText(const Json& entry, const char* key) { return stringValue(valueForKey(valueForKey(entry, "info"), key)); }

// Narrows and orders rows the way the popular lists ask: "category" and "type" (the
// classification) must match when given, "screening" sorts.
Json filteredRows(const SampleRequest& request, std::vector<std::pair<Json, Json>> listed)
{
    // Each pair holds the facts to judge by and the row to send, so a list can filter on fields
    // such as "category" that its rows never show.
    const std::string category = request.queryValue("category");
    const std::string type = request.queryValue("type");
    // An empty parameter drops nothing. With both given a row must match both: category "2" and
    // type "1" keep only rows with exactly those values.
    std::erase_if(listed, [&](const std::pair<Json, Json>& item) {
        return (!category.empty() && stringValue(valueForKey(item.first, "category")) != category) ||
               (!type.empty() && stringValue(valueForKey(item.first, "classification")) != type);
    });
    const std::string screening = request.queryValue("screening");
    // The sort is stable and compares in the wanted direction instead of reversing afterwards, so
    // rows with equal keys stay in store order either way.
    auto by = [&listed](auto key, bool descending) {
        std::stable_sort(listed.begin(), listed.end(), [&](const auto& a, const auto& b) {
            return descending ? key(a) > key(b) : key(a) < key(b);
        });
    };
    // Any other value, or none, leaves the rows in the order the store gave them.
    if (screening == "2")
        by([](const auto& item) { return platform::intValue(valueForKey(item.first, "peopledNum")); }, true);
    else if (screening == "5")
        by([](const auto& item) { return platform::longLongValue(valueForKey(item.first, "published")); }, true);
    else if (screening == "7")
        by([](const auto& item) { return stringValue(valueForKey(item.first, "day")); }, false);
    // Only the rows leave this function; the facts are dropped once filtering and sorting are
    // done.
    Json rows = Json::array();
    for (auto& item : listed)
        rows.push_back(std::move(item.second));
    return rows;
}

class Activities {
public:
    // Only a reference to the server is held, so the server must outlive this object.
    explicit Activities(SampleServer& server)
        : server_(server), store_(SampleStore::of(server, SampleKind::Activities)), events_(SampleStore::of(server, SampleKind::Events)),
          uploads_(SampleUploads::of(server))
    {
    }

    SampleReply details(const SampleRequest& request)
    {
        const Json entry = store_->find(request.queryValue("activityId"));
        if (entry.is_null())
            return SampleReply::answer(31, "活动不存在");
        Json data{{"info", valueForKey(entry, "info")}, {"userInfo", valueForKey(entry, "userInfo")}};
        // The flag is set on the copy in data, so one user's answer never reaches the stored
        // entry. Someone not logged in gets false, as isMember refuses an empty user id.
        data["info"]["isJoin"] = isMember(sampleUserOf(request), entry);
        return answerPage(data);
    }

    SampleReply hot(const SampleRequest& request)
    {
        std::vector<std::pair<Json, Json>> listed;
        for (const Json& entry : store_->all())
            listed.emplace_back(facts(entry), sampleActivityRow(entry));
        // Paging comes last, so a page is cut from the filtered and sorted list and not from the
        // whole store.
        return answerPage(request.page(filteredRows(request, std::move(listed))));
    }

    SampleReply events(const SampleRequest& request) const
    {
        std::vector<std::pair<Json, Json>> listed;
        for (const Json& event : events_->all())
            listed.emplace_back(eventFacts(event), sampleEventRow(event));
        return answerPage(request.page(filteredRows(request, std::move(listed))));
    }

    // The user's own activities, the newest first, as the store keeps them.
    SampleReply mine(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return loggedOut();
        Json rows = Json::array();
        for (const Json& entry : store_->all()) {
            // Ownership rests on the "userId" inside "info", which add writes from the publisher's
            // account and not from a form field.
            if (infoText(entry, "userId") == userId)
                rows.push_back(sampleActivityRow(entry));
        }
        return answerPage(request.page(rows));
    }

    SampleReply joined(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return loggedOut();
        Json rows = Json::array();
        for (const Json& entry : store_->all()) {
            if (!isMember(userId, entry))
                continue;
            // The row is a fresh object built for this answer, so adding the head count changes
            // neither the store nor the other lists.
            Json joinedRow = sampleActivityRow(entry);
            joinedRow["peopledNum"] = valueForKey(valueForKey(entry, "info"), "peopledNum");
            rows.push_back(std::move(joinedRow));
        }
        return answerPage(request.page(rows));
    }

    SampleReply add(const SampleRequest& request)
    {
        // A missing field and a file sent under a text field's name both read as empty, so the
        // checks below need to test only for empty text.
        auto text = [&request](const char* name) {
            const SampleRequest::Part* part = request.part(name);
            return part && !part->isFile() ? part->content : std::string();
        };
        // The token is a field of the multipart form here, so it is looked up directly instead of
        // through sampleUserOf as in the other methods.
        const auto account = sampleAccountForToken(text("accessToken"));
        if (!account)
            return loggedOut();
        if (text("activityName").empty() || text("activity_day").empty())
            return SampleReply::answer(1, "活动信息不完整");
        const bool paid = text("isCharge") == "1";
        // A price that is no amount (or past the range) would sell the activity for nothing.
        const auto cents = paid ? sampleCents(Json(text("price"))) : std::optional<long long>(0);
        // Zero is accepted only for a free activity. With "isCharge" 1 and price 0 the form is
        // refused, while without the charge flag the price field is ignored and 0 is stored.
        if (!cents || (paid && *cents <= 0))
            return SampleReply::answer(4, "活动价格不正确");
        const std::string activityId = text("activityId");
        const bool hasCover = SampleUploads::jpegPart(request, "img") != nullptr;
        Json tags = Json::array();
        // Expects a JSON array of objects with a "name". Text that does not parse, or is no array,
        // leaves the tags empty without refusing the form.
        if (auto labels = platform::parseJson(text("label")); labels && labels->is_array()) {
            for (const Json& label : *labels)
                tags.push_back(stringValue(valueForKey(label, "name")));
        }
        const Json user = samplePublisher(server_, *account);
        const std::string userId = stringValue(user["userId"]);
        // The id, cover and head count are missing here on purpose: the branches below fill them,
        // fresh for a new activity and carried over for a changed one.
        Json info{{"userId", userId},
                  {"name", text("activityName")},
                  {"isCharge", paid},
                  {"price", paid ? platform::stringValue(sampleAmountValue(*cents)) : std::string("0")},
                  {"address", text("address")},
                  {"day", text("activity_day")},
                  {"time", text("activity_time")},
                  {"peopleNum", platform::intValue(std::string_view(text("peopleNum")))},
                  {"content", text("content")},
                  {"tags", tags}};
        // Used only for a new activity. A change leaves the "userInfo" stored at publishing as it
        // was.
        Json organiser{{"headUrl", user["headUrl"]}, {"nickname", user["nickname"]}, {"name", user["name"]},
                       {"userType", user["userType"]}, {"sign", user["sign"]},         {"address", user["address"]},
                       {"greatRate", user["greatRate"]}, {"peopreNum", user["peopleNum"]}, {"labels", Json::array()}};

        return store_->change([&](Json& entries) {
            // An empty id means publish and any other means change, so an unknown id is refused
            // and never creates an activity.
            if (activityId.empty()) {
                info["id"] = SampleStore::newId(server_);
                info["imgUrl"] = uploads_->keepJpeg(request, "img");
                info["peopledNum"] = 0;
                // Inserting at the front is what keeps the user's own list newest first. The
                // publisher is not put among the members.
                entries.insert(entries.begin(), Json{{"info", std::move(info)}, {"userInfo", std::move(organiser)}, {"members", Json::array()},
                                                     {"category", 2}, {"classification", 1}, {"published", sampleNowSeconds()}});
                return SampleReply::answer(0, "发布成功");
            }
            for (Json& entry : entries) {
                // Both the id and the owner must match, so asking to change someone else's
                // activity gets the same answer as an id that does not exist.
                if (infoText(entry, "id") == activityId && infoText(entry, "userId") == userId) {
                    // The old id, head count and cover must be copied before "info" is replaced
                    // below. Members, category and publishing time lie outside "info", so they
                    // survive the change, as does the entry's place in the list.
                    info["id"] = entry["info"]["id"];
                    info["peopledNum"] = entry["info"]["peopledNum"];
                    // The cover is stored only once the entry is found, so a refused change leaves
                    // no upload behind.
                    info["imgUrl"] = hasCover ? Json(uploads_->keepJpeg(request, "img")) : entry["info"]["imgUrl"];
                    entry["info"] = std::move(info);
                    return SampleReply::answer(0, "修改成功");
                }
            }
            return SampleReply::answer(31, "活动不存在");
        });
    }

    SampleReply remove(const SampleRequest& request)
    {
        const std::string userId = sampleUserOf(request);
        if (userId.empty())
            return loggedOut();
        const std::string activityId = request.queryValue("activityId");
        return store_->change([&](Json& entries) {
            for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
                if (infoText(*entry, "id") == activityId && infoText(*entry, "userId") == userId) {
                    // Erasing invalidates the iterator, so the loop must return here and not step
                    // on.
                    entries.erase(entry);
                    return SampleReply::answer(0, "删除成功");
                }
            }
            return SampleReply::answer(31, "活动不存在");
        });
    }

    // Gives the wallet what it needs to sell an activity to this user, or nothing when the id is
    // unknown. Name, owner and price are read from the store.
    std::optional<SampleGoods> goods(const std::string& activityId, const std::string& userId)
    {
        const Json entry = store_->find(activityId);
        if (entry.is_null())
            return std::nullopt;
        SampleGoods goods;
        goods.name = infoText(entry, "name");
        goods.ownerId = infoText(entry, "userId");
        const Json& info = valueForKey(entry, "info");
        // An activity not marked as charged costs 0 whatever its price text says.
        goods.cents = platform::boolValue(valueForKey(info, "isCharge")) ? sampleCents(valueForKey(info, "price")).value_or(0) : 0;
        goods.had = isMember(userId, entry);
        goods.ownMessage = "不能购买自己活动！";
        goods.hadMessage = "您已参加该活动";
        return goods;
    }

private:
    static SampleReply loggedOut() { return SampleReply::answer(5, "登录已失效，请重新登录"); }

    // Successful reads answer through here, so that withBaseUrl handles their data before it is
    // sent.
    SampleReply answerPage(const Json& data) const { return SampleReply::answer(0, "成功", server_.withBaseUrl(data)); }

    static bool isMember(const std::string& userId, const Json& entry)
    {
        // Without this, an empty id would go on to be compared with the members and looked up
        // among the purchases.
        if (userId.empty())
            return false;
        for (const Json& member : valueForKey(entry, "members"))
            if (stringValue(member) == userId)
                return true;
        // The members list alone is not enough, as nothing in this class adds a buyer to it; the
        // purchases fill the gap.
        return sampleHasBought(userId, kActivityOrder, infoText(entry, "id"));
    }

    // What the lists filter and sort an event by: its entrants, and its awards day for the soonest.
    static Json eventFacts(const Json& event)
    {
        // The keys match those facts() gives, whatever the event itself calls them, so
        // filteredRows treats events and activities alike.
        return Json{{"category", valueForKey(event, "category")},
                    {"classification", valueForKey(event, "classification")},
                    {"published", valueForKey(event, "published")},
                    {"peopledNum", valueForKey(event, "participate_number")},
                    {"day", valueForKey(event, "awards_Announced_time")}};
    }

    // What the lists filter and sort by.
    static Json facts(const Json& entry)
    {
        // The head count and day belong to "info", while category, classification and publishing
        // time lie beside it in the entry.
        const Json& info = valueForKey(entry, "info");
        return Json{{"category", valueForKey(entry, "category")}, {"classification", valueForKey(entry, "classification")},
                    {"published", valueForKey(entry, "published")}, {"peopledNum", valueForKey(info, "peopledNum")},
                    {"day", valueForKey(info, "day")}};
    }

    SampleServer& server_;
    std::shared_ptr<SampleStore> store_;
    std::shared_ptr<SampleStore> events_;
    std::shared_ptr<SampleUploads> uploads_;
};

} // namespace

Json sampleActivityRow(const Json& entry)
{
    const Json& info = valueForKey(entry, "info");
    Json shown = Json::object();
    // Only what a list shows is copied; the content, tags and owner stay with the details.
    for (const char* key : {"id", "imgUrl", "name", "day", "time", "address", "isCharge", "price"})
        shown[key] = valueForKey(info, key);
    // With 20 places and 5 people joined, the row says 15.
    shown["remainingPlaces"] = platform::intValue(valueForKey(info, "peopleNum")) - platform::intValue(valueForKey(info, "peopledNum"));
    return shown;
}

void installSampleActivities(SampleServer& server)
{
    // The route handlers and the catalogue share this one object, and their captured pointers keep
    // it alive after this function returns.
    auto activities = std::make_shared<Activities>(server);
    server.setRoute("GET", "/wapi/details/activityDetails", [activities](const SampleRequest& r) { return activities->details(r); });
    server.setRoute("GET", "/wapi/hot/activity", [activities](const SampleRequest& r) { return activities->hot(r); });
    server.setRoute("GET", "/wapi/hot/event", [activities](const SampleRequest& r) { return activities->events(r); });
    server.setRoute("GET", "/wapi/me/myActivity", [activities](const SampleRequest& r) { return activities->mine(r); });
    server.setRoute("GET", "/wapi/me/participateActivities", [activities](const SampleRequest& r) { return activities->joined(r); });
    server.setRoute("POST", "/wapi/me/addActivity", [activities](const SampleRequest& r) { return activities->add(r); });
    server.setRoute("GET", "/wapi/show/delActivity", [activities](const SampleRequest& r) { return activities->remove(r); });
    addSampleCatalogue(kActivityOrder, [activities](const std::string& activityId, const std::string& userId) {
        return activities->goods(activityId, userId);
    });
}

} // namespace sampleserver
