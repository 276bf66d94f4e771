#pragma once

namespace sampleserver {

class SampleServer;

// Coaches and venues publish offline courses: the routes below change the offline courses' store
// (which the course lists, the details, the search and the home pages read) for the user of the
// token; a course of someone else's is not found.
// - GET /wapi/me/myPublishedCourse: the user's courses as rows of the offline course lists, the
//   newest first, paged;
// - multipart POST /wapi/outlineCourse/addOutlineCourse (the course form's parts and the cover
//   "img"): a new course at the top of the list, or, with "courseId", that course of the user's
//   changed in place (those who joined, its reviews and votes kept; a form without a cover keeps
//   the old one);
// - GET /wapi/show/delOfflineCourse (courseId): the user's course removed.
// Covers sent are served back under /uploads/.
void installSampleOfflinePublished(SampleServer& server);

} // namespace sampleserver
