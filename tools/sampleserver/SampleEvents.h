#pragma once

#include "platform/foundation/Json.h"

namespace sampleserver {

class SampleServer;

// The competition events as they stand now (the events' store, events/events.json): event 4002,
// the national online taiji video contest, ending "daysAhead" days after the server started,
// with 1288 entrants. Per user, by the token:
// - GET /wapi/details/eventDetails (eventId): the event with "endTime" and "isJr", true once the
//   user has signed up;
// - POST /wapi/event/participateEventDetails: a sign-up, taken only with the cloud's video ids
//   ("videoVu", "videoId") and the form's texts; a signed-up user counts once among the entrants,
//   in the details and the lists alike.
void installSampleEvents(SampleServer& server);

// An event as its lists show it: {"id", "name", "imgUrl", "time" (the time left, "12天5时30分"),
// "peopledNum" (the entrants), "day" (when the awards are announced, "2027年01月10日")}.
platform::Json sampleEventRow(const platform::Json& event);

} // namespace sampleserver
