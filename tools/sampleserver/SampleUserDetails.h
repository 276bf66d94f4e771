#pragma once

#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleCoaches.h"

namespace sampleserver {

class SampleServer;

// The personal home pages of the users of coaches/users.json, made from their rows (the rating
// from "greatRate", the votes from "peopleNum"); details/users.json adds what only a page shows:
// the counts of the person 10001, the coach 10002 and the venue 10003, the coach's competition
// and teaching records, and the venue's three pictures.
// - GET /wapi/details/userDetails (accessToken, userId): the user's details; "isFocus" tells
//   whether the token's user follows them (as follows says), "private_appointment" is the user's
//   appointment terms (as terms says, when they set any); "offlines", "courses" and
//   "activitys" are the user's whole lists of their home page (sampleUserRows). An unknown user
//   is refused.
// follows and terms may be empty: then no one follows anyone, and no one offers appointments.
void installSampleUserDetails(SampleServer& server, SampleFollows follows = {}, SampleTerms terms = {});

} // namespace sampleserver
