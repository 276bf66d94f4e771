#pragma once

namespace sampleserver {

class SampleServer;

// Coaches and venues publish video courses: the routes below change the server's video courses
// (SampleVideoStore, which every course list and the details read) for the user of the token (a
// coach or a venue; a course or lesson of someone else's is not found):
// - GET /wapi/videoCourse/MyVideoList (page, pageSize): the user's courses as course rows, the
//   newest first, each with what the course form shows when it edits it ("courseType" and
//   "courseTypeName", "courseSerial", "label", "target", "adapt" as they were sent, "timeProved");
// - POST /wapi/videoCourse/addCourse (multipart, the course form's parts and the cover "img"):
//   a new course, or with "courseId" that course replaced (its lessons kept);
// - GET /wapi/show/delCourse (courseId);
// - GET /wapi/videoCourse/MyClassList (courseId): the course's lessons, a plain array;
// - GET /wapi/videoCourse/remClass (classId);
// - POST /wapi/videoCourse/addClass (multipart: className, content, courseId, time, "img",
//   videoVu and videoId): a lesson of a video the lesson cloud holds, which its player plays.
// Covers and lesson pictures sent are served back under /uploads/.
void installSamplePublishedCourses(SampleServer& server);

} // namespace sampleserver
