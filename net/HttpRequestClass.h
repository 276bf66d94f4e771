#pragma once

#include "platform/foundation/URLConnection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// One request to the app server: a GET of a URL with a query, or a POST of a form body. It starts
// at once, collects the body and hands it to the block exactly once, or the failure reply when
// the connection fails, the reply grows past the reply size limit or its time-out passes before
// the whole reply is in (the time-out bounds the whole request, however slowly bytes still come). The caller sets the block
// in the same turn and drops its reference; the running connection keeps the object alive until
// the request has ended.
class HttpRequestClass : public platform::URLConnectionDelegate, public std::enable_shared_from_this<HttpRequestClass> {
public:
    using Block = std::function<void(const std::string& data, float progress)>;

    static constexpr double kGetTimeout = 5;
    static constexpr double kPostTimeout = 15;

    // A query given (even an empty one) goes after a "?"; none sends the URL as it is.
    static std::shared_ptr<HttpRequestClass> initWithURlStringAndParam(const std::string& url,
                                                                      const std::optional<std::string>& param);
    static std::shared_ptr<HttpRequestClass> initWithPOSTURlStringAndParam(const std::string& url, const std::string& param);

    void setBlock(Block block);

    void didReceiveResponse(const platform::URLResponse& response) override;
    void didReceiveData(const std::string& chunk) override;
    void didFinishLoading() override;
    void didFailWithError(const platform::URLError& error) override;

private:
    void start(platform::URLRequest request);
    // Stops the transfer of a reply too large to take and hands over the failure reply.
    void refuseOversizedReply();
    void deliverFailure();
    void end();

    std::string receiveData;
    Block block_data;
    long long AllLength = -1;
    std::weak_ptr<platform::URLConnection> connection_;
    size_t sizeLimit_ = 0;
};
