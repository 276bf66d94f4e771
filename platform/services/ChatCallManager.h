#pragma once

#include "platform/services/ChatCallManagerDelegate.h"
#include "platform/services/ChatCallSession.h"
#include "platform/services/ChatError.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChatCallManagerControl;

// The chat service's calls. The service's other side is simulated in this one process: nobody
// answers a call placed here, which ends as not answered (status 0, reason NoResponse) when the
// time-out it was placed with has passed, unless answered by then (status 5 or 6, as tests move
// it on); a call the app ends is over a moment later (status 0 with the app's reason), as the
// service would report it; tests (ChatCallManagerControl) bring incoming calls and move calls on. Listeners hear status changes on the main loop. Main thread
// only, but for processPreviewData, which the camera's queue calls.
class ChatCallManager {
public:
    struct VideoStatistics {
        int videoWidth = 0;
        int videoHeight = 0;
        int timeDelay = 0;
        int frameRate = 0;
        int lostCount = 0;
        int localBitrate = 0;
        int remoteBitrate = 0;
    };

    static ChatCallManager& shared();

    // Held weakly; adding one twice keeps one registration.
    void addDelegate(const std::shared_ptr<ChatCallManagerDelegate>& delegate);
    void removeDelegate(const ChatCallManagerDelegate* delegate);
    bool hasDelegate(const ChatCallManagerDelegate* delegate) const;

    // A call to the chatter, ending unanswered after the time-out (seconds; none when not above
    // 0); none, and the error, when the service will not place it.
    ChatCallSessionPtr asyncMakeVoiceCall(const std::string& chatter, double timeout, std::optional<ChatError>& error);
    ChatCallSessionPtr asyncMakeVideoCall(const std::string& chatter, double timeout, std::optional<ChatError>& error);
    // Errors for an unknown session, or as the control side says.
    std::optional<ChatError> asyncAnswerCall(const std::string& sessionId);
    std::optional<ChatError> asyncEndCall(const std::string& sessionId, int reason);
    void markCallSession(const std::string& sessionId, bool silence);
    VideoStatistics getVideoCallStatisticsInfo() const;
    // One local video frame of the call: planar 4:2:0 bytes, and the camera's width and height.
    void processPreviewData(const uint8_t* data, size_t size, int width, int height);

    ChatCallManagerControl control();
    void resetForTesting();

private:
    friend class ChatCallManagerControl;
    struct Frame {
        std::vector<uint8_t> bytes;
        int width = 0;
        int height = 0;
    };

    ChatCallManager() = default;
    ChatCallSessionPtr placeCall(const std::string& chatter, int type, double timeout, std::optional<ChatError>& error);
    // Ends a call still held, after the delay, with status 0 and the reason; a call over by then
    // (or, unlessAnswered, one the other side answered) stays as it is.
    void endLater(const std::string& sessionId, double delay, int reason, bool unlessAnswered);
    // The call is over (status 0): no longer held, and the listeners hear why.
    void end(const ChatCallSessionPtr& session, int reason, std::optional<ChatError> error);
    ChatCallSessionPtr find(const std::string& sessionId) const;
    void report(const ChatCallSessionPtr& session, int reason, std::optional<ChatError> error);

    unsigned generation_ = 0;
    std::vector<std::weak_ptr<ChatCallManagerDelegate>> delegates_;
    std::map<std::string, ChatCallSessionPtr> sessions_;
    unsigned nextId_ = 1;
    VideoStatistics statistics_;

    // What the service side will answer and what the app asked, read through the control.
    std::deque<ChatError> placeFailures_;
    std::deque<ChatError> endFailures_;
    std::vector<std::string> answered_;
    std::vector<std::pair<std::string, int>> ended_;
    std::vector<std::pair<std::string, bool>> silenced_;
    mutable std::mutex framesMutex_;
    std::vector<Frame> frames_;
};

} // namespace platform
