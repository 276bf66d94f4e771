#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <set>
#include <string>

class QXPagedList;
class QXScreen;

// Following the user of a list's row (popular coaches and venues, students): GET
// /wapi/focus/attentionToSb with the row's "userId". When the server agrees, that user's row is
// marked followed ("isFocus") wherever a reload has put it meanwhile, or none is, and the current
// user's dictionary is refreshed; the reply's message shows in every case, also once the list's
// screen has been left. A second tap for a user whose follow is on its way does nothing.
class QXFollowing {
public:
    QXFollowing(QXScreen& screen, std::weak_ptr<QXPagedList> list);

    void follow(const platform::Json& row);
    bool isFollowing(const std::string& userId) const { return inFlight_->count(userId) > 0; }

private:
    std::weak_ptr<QXScreen> screen_;
    std::weak_ptr<QXPagedList> list_;
    // Shared with the replies on their way, which may outlive the screen.
    std::shared_ptr<std::set<std::string>> inFlight_ = std::make_shared<std::set<std::string>>();
};
