#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <string>

namespace sampleserver {

class SampleServer;

// The video courses as they stand now (SampleVideoStore), starting with the sample data's
// (courses/video.json): course 1033, the coach's, 30 coupons with three lessons, two reviews and
// labels; course 1021, the venue's, free, which the person has joined. Per user, by the token:
// - GET /wapi/details/detCourse (courseId): "isbaoming" from what the user bought (or the data's
//   "members"); lesson play data ("videoVu", "videoDataApiUrl") and progress for members only;
//   the latest reviews;
// - GET /wapi/videoCourse/videoData (classId): the lesson's sources, a plain array of {"src"},
//   for whoever may watch the course (a paid one: its members, whose play address carries their
//   token, and its publisher);
// - GET /wapi/me/myWatch (classId): records a watched lesson, counted in the progress;
// and the courses are a catalogue of the wallet's orders (type 0), by their price.
// Installing starts the watch records over; install it after the wallet.
void installSampleVideoCourses(SampleServer& server);

// The details reply of a video course of the data (as /wapi/details/detCourse answers it) for
// the user of the request.
SampleReply sampleCourseDetails(SampleServer& server, const platform::Json& course, const SampleRequest& request);
// How many of the course's lessons the user has watched.
int sampleWatchedLessons(const std::string& userId, const platform::Json& course);
// The courses of the data folder's courses/<kind>.json ("video", "offline"), as written there.
platform::Json sampleCourses(const SampleServer& server, const std::string& kind);

} // namespace sampleserver
