/*
 * Plays the service's half of a call by working directly on a ChatCallManager's internal state.
 * receiveCall and changeStatus make or look up a session and pass it to the manager's report or
 * end, while the two fail methods append errors to its queues. The remaining methods set the
 * statistics or read back what the manager recorded, by reference except for the local frames,
 * which are copied under a lock.
 */
#include "platform/services/ChatCallManagerControl.h"

namespace platform {

ChatCallSessionPtr ChatCallManagerControl::receiveCall(const std::string& chatter, int type)
{
    auto session = std::make_shared<ChatCallSession>();
    session->sessionId = "call-" + std::to_string(manager_.nextId_++);
    session->sessionChatter = chatter;
    session->type = type;
    session->isIncoming = true;
    session->status = ChatCallSession::Accepted;
    // Put in the map before report runs, so the id can be looked up from the moment the call is
    // announced.
    manager_.sessions_[session->sessionId] = session;
    manager_.report(session, 0, std::nullopt);
    return session;
}

void ChatCallManagerControl::changeStatus(const std::string& sessionId, int status, int reason, std::optional<ChatError> error,
                                          int connectType)
{
    auto session = manager_.find(sessionId);
    if (!session) {
        session = std::make_shared<ChatCallSession>();
        session->sessionId = sessionId;
    }
    // An ending goes through end rather than report; the status is not set here and connectType is
    // not used.
    if (status == ChatCallSession::Disconnected) {
        manager_.end(session, reason, std::move(error));
        return;
    }
    session->status = status;
    if (status == ChatCallSession::Connected)
        session->connectType = connectType;
    manager_.report(session, reason, std::move(error));
}

void ChatCallManagerControl::failNextCall(int code, std::string description)
{
    manager_.placeFailures_.push_back(ChatError{code, std::move(description)});
}

void ChatCallManagerControl::failNextEnd(int code, std::string description)
{
    manager_.endFailures_.push_back(ChatError{code, std::move(description)});
}

void ChatCallManagerControl::setStatistics(const ChatCallManager::VideoStatistics& statistics) { manager_.statistics_ = statistics; }

const std::vector<std::string>& ChatCallManagerControl::answered() const { return manager_.answered_; }

const std::vector<std::pair<std::string, int>>& ChatCallManagerControl::ended() const { return manager_.ended_; }

const std::vector<std::pair<std::string, bool>>& ChatCallManagerControl::silenced() const { return manager_.silenced_; }

std::vector<std::tuple<std::vector<uint8_t>, int, int>> ChatCallManagerControl::localFrames() const
{
    // The lock covers the whole copy, so the caller gets frames that no longer change.
    std::lock_guard lock(manager_.framesMutex_);
    std::vector<std::tuple<std::vector<uint8_t>, int, int>> frames;
    for (const auto& frame : manager_.frames_)
        frames.emplace_back(frame.bytes, frame.width, frame.height);
    return frames;
}

} // namespace platform
