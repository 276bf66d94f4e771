#pragma once

namespace sampleserver {

class SampleServer;

// The offline courses as they stand now (the offline courses' store: courses/offline.json and what
// coaches and venues have published since): course 2045, the coach's weekend class for children,
// 20 coupons, nine lessons from 2026-12-19 to 2027-01-16 on Saturdays and Sundays, two reviews and
// labels. Per user, by the token:
// - GET /wapi/details/detOfflineCourse (courseId): "isbaoming" from what the user bought (or the
//   data's "members"), lessons done for members only, the latest reviews;
// and the courses are a catalogue of the wallet's course orders (type 0): the coach ("coachId")
// cannot order their own. Install it after the wallet.
void installSampleOfflineCourses(SampleServer& server);

} // namespace sampleserver
