#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleRequest.h"

#include <string>

namespace sampleserver {

class SampleServer;

// The reviews of the courses (the reviews' store: courses/reviews.json and what users send), of
// video and offline courses alike, the newest first. A review row is {"content", "userName",
// "headUrl", "createdTime", "userType"}.
// - GET /wapi/comments/courseComments (accessToken, courseId, coursepraise, coachpraise,
//   content): the user's review of a course that exists now (published in the app or not), a
//   known token and some text needed (the praise flags are not kept);
// - GET /wapi/show/courseCommentsList (courseId, page, pageSize): the course's reviews;
// - GET /wapi/details/userComments (userId, page, pageSize): the reviews of the courses the user
//   publishes or teaches now.
void installSampleReviews(SampleServer& server);

// Puts the course's latest reviews into its details, as the details page shows them: "comments"
// (at most two, each {"userHeadUrl", "userName", "userType", "time", "content"}) and
// "commentsNum", how many there are.
void sampleAddLatestReviews(SampleServer& server, const std::string& courseId, platform::Json& details);

// The user of the request's token as a comment or review names them (a venue by its name, anybody
// else by the nickname, with the head picture the lists show): {"userName", "userType", "headUrl"}.
platform::Json sampleCommentAuthor(SampleServer& server, const SampleRequest& request);

} // namespace sampleserver
