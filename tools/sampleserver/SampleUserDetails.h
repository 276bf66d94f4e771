#pragma once

#include "tools/sampleserver/SampleCoaches.h"

namespace sampleserver {

class SampleServer;

// The personal home pages (details/users.json): the person 10001, the coach 10002 with an
// appointment offer and competition and teaching records, and the venue 10003 with three
// pictures. Every other user of coaches/users.json gets a page from their row.
// - GET /wapi/details/userDetails (accessToken, userId): the user's details; "isFocus" tells
//   whether the token's user follows them (as follows says); "offlines", "courses" and
//   "activitys" are the user's whole lists of their home page (sampleUserRows). An unknown user
//   is refused.
// follows may be empty: then no one follows anyone.
void installSampleUserDetails(SampleServer& server, SampleFollows follows = {});

} // namespace sampleserver
