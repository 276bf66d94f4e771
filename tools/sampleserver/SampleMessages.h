#pragma once

namespace sampleserver {

class SampleServer;

// The messages tab's side of the app server, every route behind the query's "accessToken" (errcode
// 5 without a session):
// - GET /wapi/message/ringLetterUserList (userIds: a JSON array of user ids): the users' rows
//   {"userId", "nickname", "name", "userType", "headUrl"} from the users' store, in the store's
//   order; ids it does not know are left out;
// - GET /wapi/me/myNews (page, pageSize): the token's user's personal news from
//   messages/news.json, newest first, paged; each {"id", "title", "content", "time" (seconds
//   since 1970, stamped from the data's "secondsAgo" when installed), "isRead", "msgType" (1 a web
//   page "msgUrl", 2 orders, 3 fans, 4 a video course, 5 an offline course, 6 an activity, each
//   by "typeId", 7 the own home page)};
// - GET /wapi/me/readMyNews (msgId): that news of the user's read from now on;
// - GET /wapi/me/remMyNews (msgId): that news of the user's gone;
//   both answer errcode 1 "消息不存在" for an id that is none of the user's news;
// - GET /wapi/message/reportUser (userId): the user's report of another user who exists, once
//   per reporter and user (again: errcode 1 "您已举报过该用户"); oneself cannot be reported.
// Installing starts the news and the reports over.
void installSampleMessages(SampleServer& server);

} // namespace sampleserver
