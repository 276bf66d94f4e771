#pragma once

#include "platform/foundation/Json.h"

namespace sampleserver {

class SampleServer;

// The activities and competition events as they stand now (their stores: activities/activities.json,
// each activity's details as {"info", "userInfo"}, who joined from the start ("members") and what
// the lists filter by, and what users publish since; events/events.json). Activity 3007 is the
// venue's paid morning practice at 15 coupons, 3009 the coach's, which the person has joined. Routes:
// - GET /wapi/details/activityDetails (activityId): the details, "isJoin" from what the user
//   bought (or the data's "members");
// - GET /wapi/hot/activity and /wapi/hot/event (page, pageSize, type, category, screening): the
//   rows; category "1" online, "2" on site; type the classification; screening 2 the most joined
//   first, 5 the newest, 7 the soonest;
// - GET /wapi/me/myActivity (by the token): the user's own activities, newest first;
// - GET /wapi/me/participateActivities (by the token): the activities the user has joined, each
//   row with "peopledNum";
// - multipart POST /wapi/me/addActivity: a new activity of the user's at the top, its cover "img"
//   served back under /uploads/, or, with "activityId", that activity of the user's changed in
//   place (a form without a cover keeps the old one);
// - GET /wapi/show/delActivity (activityId): the user's activity removed.
// The activities are the wallet's catalogue of activity orders (type 2), sold by their
// organiser, who cannot order their own. Install it after the wallet.
void installSampleActivities(SampleServer& server);

// An activity (an entry of activities/activities.json) as its lists show it: the places left
// worked out on the server.
platform::Json sampleActivityRow(const platform::Json& entry);

} // namespace sampleserver
