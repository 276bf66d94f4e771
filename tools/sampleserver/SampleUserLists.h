#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace sampleserver {

class SampleServer;

// What a user's home page lists in full, page by page ("page", "pageSize"), for the user of the
// query's "userId" (any token, or none), as the stores hold them now (published in the app or
// not): the person 10001 has none of them, the coach 10002 and the venue 10003 their own.
// - GET /wapi/details/userOnline: the video courses the user published, as course rows;
// - GET /wapi/details/userOffline: the offline courses the user teaches;
// - GET /wapi/details/userActivity: the activities the user organises, as activity rows with the
//   places left.
void installSampleUserLists(SampleServer& server);

// Those three lists of one user, whole, as the user's home page shows them.
struct SampleUserRows {
    platform::Json online;
    platform::Json offline;
    platform::Json activities;
};
SampleUserRows sampleUserRows(SampleServer& server, const std::string& userId);

} // namespace sampleserver
