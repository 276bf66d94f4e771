#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>

// What an application addressed to the logged-in user asks for (the "applyStyle" of an incoming
// application, and ApplyEntity's style).
enum class ApplyStyle : int { FriendRequest = 0, GroupInvitation = 1, JoinGroup = 2 };

// One friend request or group application kept for the Applications screen. Every value may be
// absent; the nicknames are kept but nothing sets them.
class ApplyEntity {
public:
    std::optional<std::string> applicantUsername;
    std::optional<std::string> applicantNick;
    std::optional<std::string> reason;
    std::optional<std::string> receiverUsername;
    std::optional<std::string> receiverNick;
    std::optional<long long> style;
    std::optional<std::string> groupId;
    std::optional<std::string> groupSubject;

    // The archived record: {"class": "ApplyEntity"} and the eight values in their order, absent
    // ones left out.
    platform::Json encodeWithCoder() const;
    // Null when the value is no archived ApplyEntity; a value of the wrong kind reads as absent.
    static std::shared_ptr<ApplyEntity> initWithCoder(const platform::Json& archived);
};
