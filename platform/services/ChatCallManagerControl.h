#pragma once

#include "platform/services/ChatCallManager.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

// The chat service's side of calls, for tests: incoming calls, status changes as the other side
// and the network move a call on, failures, the statistics, and what the app asked for.
class ChatCallManagerControl {
public:
    explicit ChatCallManagerControl(ChatCallManager& manager) : manager_(manager) {}

    // A call from the chatter, reported to the listeners with status 5 (set up).
    ChatCallSessionPtr receiveCall(const std::string& chatter, int type);
    // The call's status moves on (with the connect type for status 6); listeners hear it with the
    // reason and the error. An unknown id reports a session of that id nobody holds.
    void changeStatus(const std::string& sessionId, int status, int reason = 0, std::optional<ChatError> error = std::nullopt,
                      int connectType = ChatCallSession::Direct);
    void failNextCall(int code, std::string description = {});
    void failNextEnd(int code, std::string description = {});
    void setStatistics(const ChatCallManager::VideoStatistics& statistics);

    const std::vector<std::string>& answered() const;
    // (session id, reason) of each end asked for.
    const std::vector<std::pair<std::string, int>>& ended() const;
    const std::vector<std::pair<std::string, bool>>& silenced() const;
    // The local frames handed over, in order: (bytes, width, height).
    std::vector<std::tuple<std::vector<uint8_t>, int, int>> localFrames() const;

private:
    ChatCallManager& manager_;
};

} // namespace platform
