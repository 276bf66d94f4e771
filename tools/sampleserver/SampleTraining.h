#pragma once

namespace sampleserver {

class SampleServer;

// The training tab's cards, from the stores as they stand now: training/entries.json names the
// item of each card by id ("trainingId" 1 the user's own video course, 3 a video course, 4 an
// offline course, 5 an activity, 6 an event; 2 the personal plan, which has a picture only).
// - GET /wapi/training/trainingList (accessToken, or none): [{"trainingId", "info"}], each
//   "info" holding what its card shows; the own course counts the lessons the token's user has
//   watched. A card whose item the stores no longer hold is left out.
void installSampleTraining(SampleServer& server);

} // namespace sampleserver
