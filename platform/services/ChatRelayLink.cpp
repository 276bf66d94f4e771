#include "platform/services/ChatRelayLink.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/URLCancellation.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"

#include <cstdio>

namespace platform {

namespace {

// Seconds a call may take in all, however slowly its answer trickles in; an attachment's
// transfer gets longer, a poll its wait on top.
constexpr double kRelayRequestTimeout = 15;
constexpr double kRelayFileTimeout = 120;

ChatRelayLink::Answer relayAnswerOf(const URLConnection::SynchronousReply& reply)
{
    ChatRelayLink::Answer answer;
    if (reply.error) {
        // An answer past its bound is no relay answer.
        const bool timedOut = reply.error->code == URLError::TimedOut || reply.error->code == URLError::DataLengthExceedsMaximum;
        answer.error = ChatError{timedOut ? ChatError::ServerTimeout : ChatError::ServerNotReachable, reply.error->description};
        return answer;
    }
    const auto parsed = parseJson(reply.body);
    if (!parsed || !parsed->is_object() || !isNumeric(valueForKey(*parsed, "code"))) {
        answer.error = ChatError{ChatError::ServerTimeout, "the relay's answer is not one"};
        return answer;
    }
    answer.body = *parsed;
    if (const int code = intValue(valueForKey(answer.body, "code")); code != 0)
        answer.error = ChatError{code, stringValue(valueForKey(answer.body, "message"))};
    return answer;
}

} // namespace

ChatRelayLink::ChatRelayLink(std::string baseUrl, std::shared_ptr<URLCancellation> cancellation)
    : baseUrl_(std::move(baseUrl)), cancellation_(std::move(cancellation))
{
    while (!baseUrl_.empty() && baseUrl_.back() == '/')
        baseUrl_.pop_back();
}

ChatRelayLink::Answer ChatRelayLink::post(const std::string& path, const std::string& body) const
{
    URLRequest request;
    request.url = baseUrl_ + path;
    request.method = "POST";
    request.body = body;
    request.timeoutInterval = kRelayRequestTimeout;
    request.timeoutIntervalForResource = kRelayRequestTimeout;
    request.maximumBodyLength = kLargestAnswer;
    return relayAnswerOf(URLConnection::sendSynchronousRequest(request, {}, cancellation_));
}

ChatRelayLink::Answer ChatRelayLink::login(const std::string& username, const std::string& password,
                                           const std::string& accessToken) const
{
    return post("/chat/login", buildQuery({{"username", username}, {"passWord", password}, {"accessToken", accessToken}}));
}

ChatRelayLink::Answer ChatRelayLink::resume(const std::string& token, const std::string& accessToken) const
{
    return post("/chat/resume", buildQuery({{"token", token}, {"accessToken", accessToken}}));
}

ChatRelayLink::Answer ChatRelayLink::robots(const std::string& token) const
{
    return post("/chat/robots", buildQuery({{"token", token}}));
}

ChatRelayLink::Answer ChatRelayLink::command(const std::string& path, const std::string& token,
                                             std::vector<std::pair<std::string, std::string>> fields) const
{
    fields.insert(fields.begin(), {"token", token});
    return post(path, buildQuery(fields));
}

ChatRelayLink::Answer ChatRelayLink::updatePushOptions(const std::string& token, const Json& options) const
{
    return post("/chat/pushoptions/update", buildQuery({{"token", token}, {"options", toJsonString(options)}}));
}

ChatRelayLink::Answer ChatRelayLink::logoff(const std::string& token) const
{
    return post("/chat/logoff", buildQuery({{"token", token}}));
}

ChatRelayLink::Answer ChatRelayLink::send(const std::string& token, const Json& message) const
{
    return post("/chat/send", buildQuery({{"token", token}, {"message", toJsonString(message)}}));
}

ChatRelayLink::Answer ChatRelayLink::ack(const std::string& token, const std::string& messageId, const std::string& sender) const
{
    return post("/chat/ack", buildQuery({{"token", token}, {"messageId", messageId}, {"to", sender}}));
}

ChatRelayLink::Answer ChatRelayLink::uploadFile(const std::string& token, const std::string& path, const std::string& name,
                                                const std::string& messageId, const std::string& part,
                                                const std::function<void(long long taken, long long total)>& progress) const
{
    URLRequest request;
    request.url = baseUrl_ + "/chat/file";
    request.method = "POST";
    std::vector<URLFormPart> form;
    long long bodyBytes = static_cast<long long>(FileManager::itemSize(path));
    auto field = [&](const char* fieldName, const std::string& value) {
        URLFormPart text;
        text.name = fieldName;
        text.data = value;
        bodyBytes += static_cast<long long>(value.size());
        form.push_back(std::move(text));
    };
    field("token", token);
    if (!messageId.empty()) {
        field("messageId", messageId);
        field("part", part);
    }
    URLFormPart filePart;
    filePart.name = "file";
    filePart.fileName = name.empty() ? "file" : name;
    filePart.contentType = "application/octet-stream";
    filePart.filePath = path;
    form.push_back(std::move(filePart));
    request.multipartForm = std::move(form);
    // A large movie on a slow line may take long to go out, which only the idle time-out bounds.
    // What took it whole may be a proxy handing it on to the relay at the least pace the relay
    // reads at: the answer may come that much later, and nothing else cuts the wait for it.
    request.timeoutInterval = kRelayRequestTimeout;
    request.timeoutIntervalForReply = kRelayRequestTimeout + static_cast<double>(bodyBytes) / kLeastBodyPace;
    request.maximumBodyLength = kLargestAnswer;
    URLConnection::SendProgress onSendProgress;
    if (progress) {
        onSendProgress = [&progress](long long taken, long long total) {
            progress(taken, total);
            return true;
        };
    }
    return relayAnswerOf(URLConnection::sendSynchronousRequest(request, onSendProgress, cancellation_));
}

ChatRelayLink::Answer ChatRelayLink::downloadFile(const std::string& token, const std::string& fileId, const std::string& path) const
{
    URLRequest request;
    request.url = baseUrl_ + "/chat/file?" + buildQuery({{"token", token}, {"id", fileId}});
    request.timeoutInterval = kRelayRequestTimeout;
    request.timeoutIntervalForResource = kRelayFileTimeout;
    // No larger than the relay takes, and straight to the disk: a relay that never ends the body
    // fails the download at the bound without the app holding it. Beside the path until whole,
    // so the attachment is there whole or not at all.
    request.maximumBodyLength = kLargestAttachment;
    request.bodyFilePath = path + ".download";
    const auto reply = URLConnection::sendSynchronousRequest(request, {}, cancellation_);
    Answer answer;
    if (reply.error || !reply.response || reply.response->statusCode != 200) {
        FileManager::removeItem(request.bodyFilePath);
        answer = reply.error ? relayAnswerOf(reply) : Answer{ChatError{ChatError::FileNotFound, "no such attachment"}, {}};
        if (!answer.error)
            answer.error = ChatError{ChatError::FileNotFound, "no such attachment"};
        return answer;
    }
    // The body file is the user's alone from its start.
    if (std::rename(request.bodyFilePath.c_str(), path.c_str()) != 0) {
        FileManager::removeItem(request.bodyFilePath);
        answer.error = ChatError{ChatError::FileNotFound, "the attachment cannot be written"};
    }
    return answer;
}

ChatRelayLink::Answer ChatRelayLink::poll(const std::string& token, long long after, double wait,
                                          const std::shared_ptr<URLCancellation>& cancellation) const
{
    URLRequest request;
    request.url = baseUrl_ + "/chat/poll?" +
                  buildQuery({{"token", token}, {"after", std::to_string(after)}, {"wait", shortestNumberText(wait)}});
    // The relay is silent while it waits: only a longer silence is a lost connection.
    request.timeoutInterval = wait + kRelayRequestTimeout;
    request.timeoutIntervalForResource = wait + kRelayRequestTimeout;
    request.maximumBodyLength = kLargestAnswer;
    return relayAnswerOf(URLConnection::sendSynchronousRequest(request, {}, cancellation ? cancellation : cancellation_));
}

} // namespace platform
