#include "net/HttpRequestClass.h"

#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/Log.h"

std::shared_ptr<HttpRequestClass> HttpRequestClass::initWithURlStringAndParam(const std::string& url,
                                                                            const std::optional<std::string>& param)
{
    const std::string full = param ? url + "?" + *param : url;
    // The line a developer reads must never carry a password, code or token, nor run on for a
    // whole pasted text.
    platform::log(QXServer::logUrl(full));

    platform::URLRequest request;
    request.url = full;
    request.method = "GET";
    request.timeoutInterval = kGetTimeout;
    request.timeoutIntervalForResource = kGetTimeout;
    auto object = std::shared_ptr<HttpRequestClass>(new HttpRequestClass);
    object->start(std::move(request));
    return object;
}

std::shared_ptr<HttpRequestClass> HttpRequestClass::initWithPOSTURlStringAndParam(const std::string& url,
                                                                                const std::string& param)
{
    platform::URLRequest request;
    request.url = url;
    request.method = "POST";
    request.body = param;
    request.timeoutInterval = kPostTimeout;
    request.timeoutIntervalForResource = kPostTimeout;
    auto object = std::shared_ptr<HttpRequestClass>(new HttpRequestClass);
    object->start(std::move(request));
    return object;
}

void HttpRequestClass::start(platform::URLRequest request)
{
    // The running connection holds this object until the request ends; holding it back would
    // make a cycle that outlives a request whose reply is never delivered.
    sizeLimit_ = QXServer::replySizeLimit();
    // The network thread stops there too, whatever the main loop is busy with.
    request.maximumBodyLength = static_cast<long long>(sizeLimit_);
    connection_ = platform::URLConnection::start(std::move(request), shared_from_this());
}

void HttpRequestClass::setBlock(Block block) { block_data = std::move(block); }

void HttpRequestClass::didReceiveResponse(const platform::URLResponse& response)
{
    receiveData.clear();
    AllLength = response.expectedContentLength;
    if (AllLength > 0 && static_cast<unsigned long long>(AllLength) > sizeLimit_)
        refuseOversizedReply();
}

void HttpRequestClass::didReceiveData(const std::string& chunk)
{
    if (receiveData.size() + chunk.size() > sizeLimit_) {
        refuseOversizedReply();
        return;
    }
    receiveData += chunk;
}

void HttpRequestClass::didFinishLoading()
{
    auto self = shared_from_this();
    auto block = std::move(block_data);
    const std::string body = std::move(receiveData);
    const float progress = static_cast<float>(body.size()) / static_cast<float>(AllLength);
    end();
    if (block)
        block(body, progress);
}

void HttpRequestClass::didFailWithError(const platform::URLError&) { deliverFailure(); }

void HttpRequestClass::refuseOversizedReply()
{
    auto self = shared_from_this();
    // The connection lets go of us here and calls us no more.
    if (auto connection = connection_.lock())
        connection->cancel();
    deliverFailure();
}

void HttpRequestClass::deliverFailure()
{
    auto self = shared_from_this();
    auto block = std::move(block_data);
    end();
    if (block)
        block(QXReply::failureBody(), 0);
}

void HttpRequestClass::end()
{
    // The buffer and the block go with the request; the connection lets go of us after this call.
    receiveData.clear();
    receiveData.shrink_to_fit();
    block_data = nullptr;
}
