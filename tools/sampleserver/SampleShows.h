#pragma once

namespace sampleserver {

class SampleServer;

// The shows of the home feed (shows/feed.json): photos and videos by a person, the coach, the
// venue and the social-platform user, with and without text or a place; each show's "age" (how
// many seconds before now it was published) becomes its "time".
// - GET /wapi/homepage/show (page, pageSize): a page of the feed, newest first;
// - GET /wapi/show/showCollection (accessToken, showId): collects the show for the user, once;
// - GET /wapi/show/ToReport (accessToken, showId): takes a report.
// Collect and report need a known token and an existing show. The ads and the hot categories of
// the discover segment are plain files (wapi/homepage/ad.json and found.json).
void installSampleShows(SampleServer& server);

} // namespace sampleserver
