#pragma once

namespace sampleserver {

class SampleServer;

// The course lists over the sample courses (courses/video.json and courses/offline.json), each a
// paged list ("page", "pageSize") of course rows, video courses before offline ones:
// - GET /wapi/hot/course (type, category, screening): every course; category "1" video courses
//   only, "2" offline ones only; type the course's classification; screening 2 the most voted
//   first, 3 the best rated, 4 the cheapest, 5 the newest;
// - GET /wapi/me/myCourse (by the token, same filters): the courses the user has joined, with
//   "lookNum", the lessons the user has watched;
// - GET /wapi/me/ClassList (by the token): the lessons of the user's own video courses, newest
//   course first;
// - GET /wapi/privateCustom/CourseDataList (interestId and the answers): every course, those of
//   the interest's kind first.
void installSampleCourseLists(SampleServer& server);

} // namespace sampleserver
