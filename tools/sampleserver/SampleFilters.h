#pragma once

namespace sampleserver {

class SampleServer;

// The choices behind the three columns of the popular lists' filter bar (filters.json), per type
// code: GET /wapi/hot/screening, /wapi/hot/category and /wapi/hot/classification with "type"
// ("1" courses, "2" coaches, "3" venues, "4" activities, "5" event classes). Each list starts
// with its "all" entry, whose id is empty text; an unknown type is refused.
void installSampleFilters(SampleServer& server);

} // namespace sampleserver
