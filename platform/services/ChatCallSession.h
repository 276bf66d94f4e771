#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace platform {

class View;

// One voice or video call of the chat service. The status is read from capture queues while the
// main thread moves it on, so it is atomic; everything else is set when the call is made.
//   status: 0 ended, 5 set up (an incoming call ready to show), 6 in progress; the service's
//   other values mean nothing to the app.
struct ChatCallSession {
    enum Type : int { Voice = 0, Video = 1 };
    enum Status : int { Disconnected = 0, Connecting = 1, Ringing = 4, Accepted = 5, Connected = 6 };
    enum ConnectType : int { None = 0, Direct = 1, Relay = 2 };
    // Why a call ended, as the service reports it with status 0 and the app gives it when it ends
    // one: the user hung up, the user refused it, the other side did not answer in time.
    enum EndReason : int { Hangup = 3, Rejected = 4, NoResponse = 5 };

    std::string sessionId;
    std::string sessionChatter; // the other side's chat user name
    int type = Voice;
    bool isIncoming = false;
    std::atomic<int> status{Connecting};
    std::atomic<int> connectType{None};
    // Where the other side's video is drawn (video calls).
    std::weak_ptr<View> displayView;
};

using ChatCallSessionPtr = std::shared_ptr<ChatCallSession>;

} // namespace platform
