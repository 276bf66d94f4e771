#pragma once

namespace sampleserver {

class SampleServer;

// The hot categories of the home tab's discover segment, from the stores as they stand now:
// home/hot.json picks the items of each category by id (1 video courses, 2 coaches, 3 venues,
// 4 activities, 5 events), and each item shows its own picture (a course's, activity's or
// event's cover, a coach's or venue's head picture).
// - GET /wapi/homepage/found: [{"hostId", "contents": [{"img", "id"}]}], an item the stores no
//   longer hold left out.
void installSampleDiscover(SampleServer& server);

} // namespace sampleserver
