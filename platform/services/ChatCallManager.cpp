/*
 * Simulates the chat service's calls within the process. Placing a call puts a session in
 * sessions_ and may start a time-out; ending one goes through endLater and end, which drops the
 * session and has report tell the listeners from the main loop. Delayed work carries generation_
 * and does nothing after a reset. Prepared failures are used up one per request, and the requests
 * the app makes are recorded for the control.
 */
#include "platform/services/ChatCallManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatCallManagerControl.h"

#include <algorithm>

namespace platform {

ChatCallManager& ChatCallManager::shared()
{
    static ChatCallManager manager;
    return manager;
}

void ChatCallManager::addDelegate(const std::shared_ptr<ChatCallManagerDelegate>& delegate)
{
    if (!delegate || hasDelegate(delegate.get()))
        return;
    delegates_.push_back(delegate);
}

void ChatCallManager::removeDelegate(const ChatCallManagerDelegate* delegate)
{
    // Also clears out listeners that have died since.
    std::erase_if(delegates_, [delegate](const auto& held) {
        auto alive = held.lock();
        return !alive || alive.get() == delegate;
    });
}

bool ChatCallManager::hasDelegate(const ChatCallManagerDelegate* delegate) const
{
    return std::any_of(delegates_.begin(), delegates_.end(), [delegate](const auto& held) {
        auto alive = held.lock();
        return alive && alive.get() == delegate;
    });
}

namespace {

// What the service takes to tell the caller that a call it ended is over.
constexpr double kEndRoundTrip = 0.2;

} // namespace

ChatCallSessionPtr ChatCallManager::placeCall(const std::string& chatter, int type, double timeout, std::optional<ChatError>& error)
{
    error.reset();
    // A prepared failure comes before the check of the name and is used up by this one call.
    if (!placeFailures_.empty()) {
        error = placeFailures_.front();
        placeFailures_.pop_front();
        return nullptr;
    }
    if (chatter.empty()) {
        error = ChatError{ChatError::InvalidUsername, "no one to call"};
        return nullptr;
    }
    auto session = std::make_shared<ChatCallSession>();
    session->sessionId = "call-" + std::to_string(nextId_++);
    session->sessionChatter = chatter;
    session->type = type;
    sessions_[session->sessionId] = session;
    // Placed with 30, the call ends after 30 seconds with NoResponse unless its status has reached
    // Accepted; with 0 it has no such limit.
    if (timeout > 0)
        endLater(session->sessionId, timeout, ChatCallSession::NoResponse, true);
    return session;
}

ChatCallSessionPtr ChatCallManager::asyncMakeVoiceCall(const std::string& chatter, double timeout, std::optional<ChatError>& error)
{
    return placeCall(chatter, ChatCallSession::Voice, timeout, error);
}

ChatCallSessionPtr ChatCallManager::asyncMakeVideoCall(const std::string& chatter, double timeout, std::optional<ChatError>& error)
{
    return placeCall(chatter, ChatCallSession::Video, timeout, error);
}

void ChatCallManager::endLater(const std::string& sessionId, double delay, int reason, bool unlessAnswered)
{
    const unsigned generation = generation_;
    RunLoop::main().performAfterDelay(delay, [this, sessionId, reason, unlessAnswered, generation] {
        // Looked up again by id, since the call may have ended in the meantime. The generation
        // matters too: ids start again at call-1 after a reset, and an old timer must not end the
        // new call-1.
        auto session = find(sessionId);
        if (generation != generation_ || !session || (unlessAnswered && session->status >= ChatCallSession::Accepted))
            return;
        end(session, reason, std::nullopt);
    });
}

// The session must not be a reference into sessions_, because the erase would destroy it before
// report uses it.
void ChatCallManager::end(const ChatCallSessionPtr& session, int reason, std::optional<ChatError> error)
{
    session->status = ChatCallSession::Disconnected;
    sessions_.erase(session->sessionId);
    report(session, reason, std::move(error));
}

ChatCallSessionPtr ChatCallManager::find(const std::string& sessionId) const
{
    const auto found = sessions_.find(sessionId);
    return found == sessions_.end() ? nullptr : found->second;
}

std::optional<ChatError> ChatCallManager::asyncAnswerCall(const std::string& sessionId)
{
    // Noted before the check, so unknown ids are recorded as well. Answering does not change the
    // status, so a running time-out still counts until the status is moved on.
    answered_.push_back(sessionId);
    if (!find(sessionId))
        return ChatError{ChatError::BadRequest, "no such call"};
    return std::nullopt;
}

std::optional<ChatError> ChatCallManager::asyncEndCall(const std::string& sessionId, int reason)
{
    ended_.emplace_back(sessionId, reason);
    // A prepared failure leaves the call running.
    if (!endFailures_.empty()) {
        const ChatError error = endFailures_.front();
        endFailures_.pop_front();
        return error;
    }
    if (!find(sessionId))
        return ChatError{ChatError::BadRequest, "no such call"};
    // Ends an answered call too. If the time-out comes first, it wins: a call with a limit of 30
    // that is ended at 29.9 is over at 30 with NoResponse, and the end due at 30.1 finds no
    // session.
    endLater(sessionId, kEndRoundTrip, reason, false);
    return std::nullopt;
}

void ChatCallManager::markCallSession(const std::string& sessionId, bool silence) { silenced_.emplace_back(sessionId, silence); }

ChatCallManager::VideoStatistics ChatCallManager::getVideoCallStatisticsInfo() const { return statistics_; }

void ChatCallManager::processPreviewData(const uint8_t* data, size_t size, int width, int height)
{
    // The camera's queue calls this, hence the lock; the bytes are copied, so the caller may reuse
    // its buffer.
    std::lock_guard lock(framesMutex_);
    frames_.push_back({std::vector<uint8_t>(data, data + size), width, height});
}

void ChatCallManager::report(const ChatCallSessionPtr& session, int reason, std::optional<ChatError> error)
{
    const unsigned generation = generation_;
    // Listeners hear later and get the shared session itself, so they see its status as it is by
    // then, while reason and error are those of the report.
    RunLoop::main().post([this, session, reason, error, generation] {
        if (generation != generation_)
            return;
        // A listener may leave or join while hearing; the others still hear it once.
        const auto listeners = delegates_;
        for (const auto& held : listeners) {
            if (auto delegate = held.lock())
                delegate->callSessionStatusChanged(session, reason, error);
        }
    });
}

ChatCallManagerControl ChatCallManager::control() { return ChatCallManagerControl(*this); }

void ChatCallManager::resetForTesting()
{
    // Makes timers and reports already scheduled do nothing when they come due.
    ++generation_;
    delegates_.clear();
    sessions_.clear();
    nextId_ = 1;
    statistics_ = {};
    placeFailures_.clear();
    endFailures_.clear();
    answered_.clear();
    ended_.clear();
    silenced_.clear();
    std::lock_guard lock(framesMutex_);
    frames_.clear();
}

} // namespace platform
