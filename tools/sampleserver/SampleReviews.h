#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleRequest.h"

namespace sampleserver {

class SampleServer;

// The reviews of the sample courses (courses/video.json and courses/offline.json), newest first:
// those the users send, then each course's own "comments". A review row is {"content",
// "userName", "headUrl", "createdTime", "userType"}.
// - GET /wapi/comments/courseComments (accessToken, courseId, coursepraise, coachpraise,
//   content): the user's review of an existing course, a known token and some text needed (the
//   praise flags are not kept);
// - GET /wapi/show/courseCommentsList (courseId, page, pageSize): the course's reviews;
// - GET /wapi/details/userComments (userId, page, pageSize): the reviews of the courses the user
//   publishes or teaches.
// Installing starts the reviews over.
void installSampleReviews(SampleServer& server);

// The user of the request's token as a comment or review names them (a venue by its name, anybody
// else by the nickname): {"userName", "userType", "headUrl"}.
platform::Json sampleCommentAuthor(const SampleRequest& request);

} // namespace sampleserver
