#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <string>

namespace sampleserver {

class SampleServer;
struct SampleAccount;

// The app's coaches, venues and people, from coaches/users.json (the users' store): their rows, whom each user
// follows, each coach's and venue's students and each user's detailed profile.
// - GET /wapi/hot/coach, /wapi/hot/venues (type: the classification, category, screening: 2 the
//   most voted first, 3 the best rated, 6 badged coaches only): the coaches (25, two pages) or
//   the venues, paged, "isFocus" telling whether the token's user follows each;
// - GET /wapi/focus/attentionToSb (userId): the token's user follows that user from then on;
// - GET /wapi/me/myStudents: the token's user's students (the coach has one of each type), paged;
// - GET /wapi/me/myFansList, /wapi/me/myFocusList: who follows the token's user, whom they
//   follow, paged, each row's "id" its user id;
// - GET /wapi/user/detuserInfo: the token's user's profile;
// - multipart POST /wapi/user/updateUserInfo: the parts the person's, coach's and venue's profile
//   forms send kept in that profile (the lists "experience", "results" and "labels" as the JSON
//   they are sent as), a picture part as a sample picture's address, the gallery's "imgs0",
//   "imgs1"... each added to "imgs" under a new id; any other part (the user's id, type, badges,
//   coins) is left out;
// - GET /wapi/user/remImg (imgId): that picture taken out of the token's user's "imgs";
// - multipart POST /wapi/me/ApplyToBeAcoach: taken when its "videoVu" is a video the sample cloud
//   holds and it carries "certilicateName", a non-empty "certilicateNum" and the file
//   "certilicateImg".
// Installing starts the follows and the profiles over; it returns whether a viewer follows a user
// at the time it is asked.
using SampleFollows = std::function<bool(const std::string& viewer, const std::string& userId)>;
SampleFollows installSampleCoaches(SampleServer& server);

// The publisher of a course or an activity as its card shows them, from their row of the users
// (the account's own data for a user the lists do not know): {"userId", "userType", "name" (a
// venue's name, anybody else's nickname), "nickname", "headUrl", "sign", "address", "greatRate",
// "peopleNum"}.
platform::Json samplePublisher(SampleServer& server, const SampleAccount& account);

} // namespace sampleserver
