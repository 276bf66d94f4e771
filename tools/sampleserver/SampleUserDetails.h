#pragma once

#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleCoaches.h"

namespace sampleserver {

class SampleServer;

// The personal home pages (details/users.json): the person 10001, the coach 10002 with
// competition and teaching records, and the venue 10003 with three pictures. Every other user of
// coaches/users.json gets a page from their row.
// - GET /wapi/details/userDetails (accessToken, userId): the user's details; "isFocus" tells
//   whether the token's user follows them (as follows says), "private_appointment" is the user's
//   appointment terms (as terms says, when they set any); "offlines", "courses" and
//   "activitys" are the user's whole lists of their home page (sampleUserRows). An unknown user
//   is refused.
// follows and terms may be empty: then no one follows anyone, and no one offers appointments.
void installSampleUserDetails(SampleServer& server, SampleFollows follows = {}, SampleTerms terms = {});

} // namespace sampleserver
