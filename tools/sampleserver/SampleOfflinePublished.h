#pragma once

namespace sampleserver {

class SampleServer;

// The offline courses each user has published, as rows of the offline course lists. Each user
// starts with the courses that courses/published.json names for them (ids of courses/offline.json:
// the coach's weekend class 2045 and 散打 class 2101, two of the venue's). Per user, by the token:
// - GET /wapi/me/myPublishedCourse: the user's rows, paged;
// - multipart POST /wapi/outlineCourse/addOutlineCourse: a new course at the top of the list,
//   or, with "courseId", that course of the user's replaced in its place;
// - GET /wapi/show/delOfflineCourse (courseId): the user's course removed.
// Installing starts every list over.
void installSampleOfflinePublished(SampleServer& server);

} // namespace sampleserver
