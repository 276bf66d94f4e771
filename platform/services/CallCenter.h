#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class DispatchQueue;

inline constexpr const char* CallStateDialing = "CTCallStateDialing";
inline constexpr const char* CallStateIncoming = "CTCallStateIncoming";
inline constexpr const char* CallStateConnected = "CTCallStateConnected";
inline constexpr const char* CallStateDisconnected = "CTCallStateDisconnected";

// A cellular call of the phone, as the telephony centre reports it.
struct CellularCall {
    std::string callID;
    std::string callState;
};

// The phone's telephony centre: every live centre hears the phone's call events, each on a queue
// of its own (never the main thread). Tests ring the phone with ring().
class CallCenter {
public:
    using Handler = std::function<void(const CellularCall& call)>;

    static std::shared_ptr<CallCenter> create();
    ~CallCenter();

    void setCallEventHandler(Handler handler);

    // Tests: a call event reaches every live centre's handler on its queue.
    static void ring(const std::string& callState);
    // Tests: waits until every centre's queue has run what it was given.
    static void waitUntilIdle();

    CallCenter();

private:
    std::mutex mutex_;
    Handler handler_;
    std::unique_ptr<DispatchQueue> queue_;
};

} // namespace platform
