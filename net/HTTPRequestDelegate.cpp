/*
 * Collects one download and hands the delegate, after each chunk, the whole body so far with its
 * share of the announced length: 50 of 200 bytes gives 0.25. The end of the transfer is not
 * reported, and a failure is only logged.
 */
#include "net/HTTPRequestDelegate.h"

#include "platform/foundation/Log.h"

std::shared_ptr<HTTPRequestDelegate> HTTPRequestDelegate::initWithURlString(const std::string& url)
{
    auto object = std::shared_ptr<HTTPRequestDelegate>(new HTTPRequestDelegate);
    platform::URLRequest request;
    request.url = url;
    // The platform's time-out, idle and whole alike.
    request.timeoutIntervalForResource = request.timeoutInterval;
    platform::URLConnection::start(std::move(request), object);
    return object;
}

void HTTPRequestDelegate::didReceiveResponse(const platform::URLResponse& response)
{
    // The buffer starts empty for each response, so the progress counts that body alone.
    receiveData.clear();
    AllLength = response.expectedContentLength;
    urlstr = response.url;
}

void HTTPRequestDelegate::didReceiveData(const std::string& chunk)
{
    receiveData += chunk;
    if (auto target = delegate_.lock())
        target->sendReceiveDataAndProgressAndFlag(receiveData, static_cast<float>(receiveData.size()) / static_cast<float>(AllLength), urlstr);
}

void HTTPRequestDelegate::didFinishLoading() {}

void HTTPRequestDelegate::didFailWithError(const platform::URLError& error)
{
    platform::log("出错原因：" + error.description);
}
