#pragma once

namespace sampleserver {

class SampleServer;

// The shows of the home feed (shows/feed.json): photos and videos by a person, the coach, the
// venue and the social-platform user, with and without text or a place; each show's "age" (how
// many seconds before now it was published) becomes its "time".
// - GET /wapi/homepage/show (page, pageSize): a page of the feed, newest first;
// - GET /wapi/show/showCollection (accessToken, showId): collects the show for the user, once;
// - GET /wapi/show/ToReport (accessToken, showId): takes a report;
// - GET /wapi/me/myShow, /wapi/me/myCollection (accessToken, page, pageSize): the user's own
//   shows, the shows the user collected;
// - GET /wapi/show/delShow (accessToken, showId): deletes one of the user's own shows;
// - GET /wapi/show/delCollection (accessToken, showId): takes a show out of the collection;
// - GET /wapi/show/commentsList (showId, page, pageSize): the show's comments, newest first
//   (shows/comments.json seeds some, each "age" becoming its "createdTime");
// - GET /wapi/show/commentsShow (accessToken, showId, content): adds the user's comment and
//   counts it on the show;
// - POST /wapi/show/addShow (multipart: accessToken, type "0" photo or "1" video, content,
//   addressName, addressX, addressY, the JPEG "img" and for a video the MP4 "video"): the user's
//   new show at the top of the feed and of the user's shows, its files served under /uploads/;
//   a user has at most 50 shows in the feed at once;
// - GET /wapi/show/forwarding, /wapi/show/thumbUp (accessToken, showId): one more forward, or
//   praise (once a user).
// Collect, report, comment, forward and praise need a known token and an existing show. The ads of
// the discover segment are a plain file (wapi/homepage/ad.json); its hot categories are SampleDiscover's.
void installSampleShows(SampleServer& server);

} // namespace sampleserver
