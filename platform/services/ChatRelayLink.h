#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class URLCancellation;

// The chat client's wire to the chat relay (the sample server plays it): one blocking HTTP
// request per call, for the client's own threads, never the main one. Each call answers the
// relay's JSON, or the failure as a chat error: no connection 1003, a time-out or a reply that
// is no relay answer 1004, and the relay's own codes (1005 refused, 1006 session ended). A call
// times out 15 seconds after it began however slowly its answer comes (an attachment's download
// after 120, a poll after its wait and 15 more), on the main loop's clock. An attachment's upload
// goes out for as long as its bytes keep moving, and once the relay's side has taken it whole
// (which may be a proxy that hands it on slowly) its answer is waited for 15 seconds and one more
// for each kLeastBodyPace bytes of the body, the pace at which a relay reads an upload at the
// least, and by nothing else. Every answer has a size bound: an attachment the relay's own upload
// limit, any other answer the app server's (4 MiB); a longer one fails the call as a time-out
// does, and an attachment goes to the disk as it comes, never into memory. A cancellation given
// at the start ends every call of the link at once, as cancelled (the client's end).
// The chat password and the app's session token go out in the request only; nothing is logged.
class ChatRelayLink {
public:
    static constexpr long long kLargestAttachment = 10 << 20;
    static constexpr long long kLargestAnswer = 4 << 20;
    // Bytes a second: the relay reads a request by 60 seconds and one more for each of these of its
    // body, and cuts a body slower than that.
    static constexpr double kLeastBodyPace = 512;

    struct Answer {
        std::optional<ChatError> error;
        Json body;
        bool ok() const { return !error; }
    };

    explicit ChatRelayLink(std::string baseUrl, std::shared_ptr<URLCancellation> cancellation = nullptr);
    const std::string& baseUrl() const { return baseUrl_; }

    Answer login(const std::string& username, const std::string& password, const std::string& accessToken) const;
    Answer resume(const std::string& token, const std::string& accessToken) const;
    Answer logoff(const std::string& token) const;
    Answer send(const std::string& token, const Json& message) const;
    Answer ack(const std::string& token, const std::string& messageId, const std::string& sender) const;
    // The file's id on the relay in body["id"]. An upload that names its message and the part of
    // it ("file" or "thumbnail") is kept once: sent again, it is answered the id the relay gave it
    // the first time. The progress, when given, hears what the relay's side has taken.
    Answer uploadFile(const std::string& token, const std::string& path, const std::string& name,
                      const std::string& messageId = {}, const std::string& part = {},
                      const std::function<void(long long taken, long long total)>& progress = {}) const;
    // Writes the attachment to the path, readable by the user alone (atomically: a failed
    // download leaves no file).
    Answer downloadFile(const std::string& token, const std::string& fileId, const std::string& path) const;
    // The service's robots in body["robots"]: {"username", "nickname"} each.
    Answer robots(const std::string& token) const;
    // One of the relay's other commands under the session (buddies, blocking, group answers):
    // the path and its fields beside the token.
    Answer command(const std::string& path, const std::string& token,
                   std::vector<std::pair<std::string, std::string>> fields) const;
    // Replaces the push options the relay keeps for the session's user (a login's answer carries
    // them in body["pushOptions"]).
    Answer updatePushOptions(const std::string& token, const Json& options) const;
    // The entries after the sequence number; waits up to wait seconds for one to come. The
    // cancellation (the poll's own, else the link's) ends the wait at once.
    Answer poll(const std::string& token, long long after, double wait, const std::shared_ptr<URLCancellation>& cancellation) const;

private:
    Answer post(const std::string& path, const std::string& body) const;

    std::string baseUrl_;
    std::shared_ptr<URLCancellation> cancellation_;
};

} // namespace platform
