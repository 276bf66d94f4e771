/*
 * Three routes share one copy of the filter choices, read when they are set, and each looks up its
 * own column and then the requested type.
 */
#include "tools/sampleserver/SampleFilters.h"

#include "tools/sampleserver/SampleServer.h"

#include <memory>

namespace sampleserver {

void installSampleFilters(SampleServer& server)
{
    auto filters = std::make_shared<const platform::Json>(server.dataFile("filters.json"));
    for (const char* column : {"screening", "category", "classification"}) {
        // The handler keeps only the pointer to the column's name, which stays valid because it is
        // a string literal.
        server.setRoute("GET", std::string("/wapi/hot/") + column, [filters, column](const SampleRequest& request) {
            const platform::Json& choices = platform::valueForKey(platform::valueForKey(*filters, column), request.queryValue("type"));
            if (!choices.is_array())
                return SampleReply::answer(41, "没有这个类型");
            return SampleReply::answer(0, "成功", choices);
        });
    }
}

} // namespace sampleserver
