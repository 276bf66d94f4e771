/*
 * A fixed choice of item ids is turned into pictures on request. The choice is read once when the
 * route is set, while each picture is looked up in its store at every call, so a new cover shows
 * at once. Ids that yield no picture are skipped.
 */
#include "tools/sampleserver/SampleDiscover.h"

#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleVideoStore.h"

#include <functional>
#include <memory>

namespace sampleserver {

namespace {

using platform::Json;
using platform::valueForKey;

// The picture of the item of a category, empty when there is no such item.
std::string hotPicture(SampleServer& server, int hostId, const std::string& id)
{
    // Coaches and venues are both users, hence the shared case; an activity keeps its cover one
    // level deeper, under "info". An unknown category yields no picture.
    switch (hostId) {
    case 1:
        return platform::stringValue(valueForKey(SampleVideoStore::of(server)->course(id), "imgUrl"));
    case 2:
    case 3:
        return platform::stringValue(valueForKey(SampleStore::of(server, SampleKind::Users)->find(id), "headUrl"));
    case 4:
        return platform::stringValue(valueForKey(valueForKey(SampleStore::of(server, SampleKind::Activities)->find(id), "info"), "imgUrl"));
    case 5:
        return platform::stringValue(valueForKey(SampleStore::of(server, SampleKind::Events)->find(id), "img"));
    default:
        return "";
    }
}

} // namespace

void installSampleDiscover(SampleServer& server)
{
    auto picks = std::make_shared<const Json>(server.dataFile("home/hot.json"));
    server.setRoute("GET", "/wapi/homepage/found", [picks, &server](const SampleRequest&) {
        Json categories = Json::array();
        // A file that holds no array gives an empty list of categories.
        for (const Json& pick : picks->is_array() ? *picks : Json::array()) {
            const int hostId = platform::intValue(valueForKey(pick, "hostId"));
            Json contents = Json::array();
            for (const Json& id : valueForKey(pick, "ids")) {
                const std::string itemId = platform::stringValue(id);
                if (const std::string picture = hotPicture(server, hostId, itemId); !picture.empty())
                    contents.push_back(Json{{"img", picture}, {"id", itemId}});
            }
            // Added even when no item was left, so the category itself stays in the reply with
            // empty contents.
            categories.push_back(Json{{"hostId", hostId}, {"contents", std::move(contents)}});
        }
        return SampleReply::answer(0, "成功", server.withBaseUrl(categories));
    });
}

} // namespace sampleserver
