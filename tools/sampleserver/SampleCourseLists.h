#pragma once

#include "platform/foundation/Json.h"

namespace sampleserver {

class SampleServer;

// The course lists over the video courses as they stand now (SampleVideoStore, what publishing
// has made of courses/video.json) and the offline ones (their store), each a paged list
// ("page", "pageSize") of course rows, video courses before offline ones:
// - GET /wapi/hot/course (type, category, screening): every course; category "1" video courses
//   only, "2" offline ones only; type the course's classification; screening 2 the most voted
//   first, 3 the best rated, 4 the cheapest, 5 the newest;
// - GET /wapi/me/myCourse (by the token, same filters): the courses the user has joined, with
//   "lookNum", the lessons the user has watched;
// - GET /wapi/me/ClassList (by the token): the lessons of the user's own video courses, newest
//   course first;
// - GET /wapi/privateCustom/CourseDataList (interestId and the answers): every course, those of
//   the interest's kind first;
// - GET /wapi/search/schKeyword (keyword): the proposals of search/keywords.json holding the text;
// - GET /wapi/search/schCourse (keyword or keywordId): every course whose name or introduction
//   holds the typed text, or the chosen proposal's.
void installSampleCourseLists(SampleServer& server);

// A video course of the data as the lists show it: its course row.
platform::Json sampleVideoRow(const platform::Json& course);
// The lessons of a video course as the lesson lists show them ({"id", "name", "imgUrl", "time",
// "videoVu"}): a lesson's own picture and time when it has them, else the course's picture and
// a day apart after the course.
platform::Json sampleLessonRows(const platform::Json& course);

} // namespace sampleserver
