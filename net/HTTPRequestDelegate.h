#pragma once

#include "platform/foundation/URLConnection.h"

#include <memory>
#include <string>

// What the carried downloader tells its delegate after every chunk.
class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    virtual void sendReceiveDataAndProgressAndFlag(const std::string& data, float progress, const std::string& url) {}
};

// A plain GET downloader that reports the body so far after every chunk. Nothing in the app
// creates one today.
class HTTPRequestDelegate : public platform::URLConnectionDelegate, public std::enable_shared_from_this<HTTPRequestDelegate> {
public:
    static std::shared_ptr<HTTPRequestDelegate> initWithURlString(const std::string& url);

    std::shared_ptr<HttpRequestDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HttpRequestDelegate>& delegate) { delegate_ = delegate; }

    void didReceiveResponse(const platform::URLResponse& response) override;
    void didReceiveData(const std::string& chunk) override;
    void didFinishLoading() override;
    void didFailWithError(const platform::URLError& error) override;

private:
    std::string receiveData;
    long long AllLength = -1;
    std::string urlstr;
    std::weak_ptr<HttpRequestDelegate> delegate_;
};
