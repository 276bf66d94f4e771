#pragma once

namespace sampleserver {

class SampleServer;

// The competition events of the sample data (events/events.json): event 4002, the national
// online taiji video contest, ending "daysAhead" days after the server started, with 1288
// entrants. Per user, by the token:
// - GET /wapi/details/eventDetails (eventId): the event with "endTime" and "isJr", true once the
//   user has signed up;
// - POST /wapi/event/participateEventDetails: a sign-up, taken only with the cloud's video ids
//   ("videoVu", "videoId") and the form's texts; a signed-up user counts once among the entrants.
void installSampleEvents(SampleServer& server);

} // namespace sampleserver
