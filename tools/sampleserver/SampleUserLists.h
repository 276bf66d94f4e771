#pragma once

namespace sampleserver {

class SampleServer;

// What a user's home page lists in full, page by page ("page", "pageSize"), for the user of the
// query's "userId" (any token, or none): the person 10001 has none of them, the coach 10002 and
// the venue 10003 their own.
// - GET /wapi/details/userOnline: the video courses the user published (courses/video.json), as
//   course rows;
// - GET /wapi/details/userOffline: the offline courses the user teaches (courses/offline.json);
// - GET /wapi/details/userActivity: the activities the user organises (activities/activities.json),
//   as activity rows with the places left.
void installSampleUserLists(SampleServer& server);

} // namespace sampleserver
