#pragma once

#include "tools/sampleserver/SampleCoaches.h"

namespace sampleserver {

class SampleServer;

// The personal home pages (details/users.json): the person 10001, the coach 10002 with an
// appointment offer, competition and teaching records, and the venue 10003 with three pictures
// and two activities. Every other user of coaches/users.json gets a page from their row.
// - GET /wapi/details/userDetails (accessToken, userId): the user's details; "isFocus" tells
//   whether the token's user follows them (as follows says), "offlines" and "courses" are the
//   user's offline and video courses of the sample catalogues (courses/offline.json by
//   "coachId", courses/video.json by "userId"). An unknown user is refused.
// follows may be empty: then no one follows anyone.
void installSampleUserDetails(SampleServer& server, SampleFollows follows = {});

} // namespace sampleserver
