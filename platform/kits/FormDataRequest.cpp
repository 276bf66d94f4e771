/*
 * Gathers text and file parts, sends them through a URLConnection as one form and collects the
 * answer for a delegate. startAsynchronous() copies the parts and settings into the connection's
 * request, so later changes do not reach a transfer already started. The connection's callbacks
 * then fill in the response, body and error, which the delegate reads back from the request it is
 * handed.
 */
#include "platform/kits/FormDataRequest.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

std::string lastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b.jpg" gives "b.jpg"; a path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::shared_ptr<FormDataRequest> FormDataRequest::requestWithURL(const std::string& url)
{
    // The constructor is private, so make_shared cannot reach it. Shared ownership from the start
    // is what lets startAsynchronous() call shared_from_this().
    return std::shared_ptr<FormDataRequest>(new FormDataRequest(url));
}

void FormDataRequest::addPostValue(const std::string& key, const std::string& value)
{
    // Only the texts are searched: a file part under the same key stays, and files sharing a key
    // all go out.
    std::erase_if(texts_, [&](const URLFormPart& part) { return part.name == key; });
    texts_.push_back(URLFormPart{key, value, {}, {}, {}});
}

void FormDataRequest::addData(std::string bytes, const std::string& fileName, const std::string& contentType,
                              const std::string& key)
{
    files_.push_back(URLFormPart{key, std::move(bytes), fileName, contentType, {}});
}

void FormDataRequest::addFile(const std::string& path, const std::string& key)
{
    // Only the path is recorded, with no bytes; the type comes from the name alone.
    files_.push_back(URLFormPart{key, {}, lastPathComponent(path), contentTypeForPath(path), path});
}

std::vector<URLFormPart> FormDataRequest::parts() const
{
    std::vector<URLFormPart> all = texts_;
    all.insert(all.end(), files_.begin(), files_.end());
    return all;
}

void FormDataRequest::startAsynchronous()
{
    URLRequest request;
    request.url = url_;
    request.method = method_;
    request.multipartForm = parts();
    request.timeoutInterval = timeOutSeconds_;
    // The form may take long to go out, byte by byte, which only the idle time-out bounds; once it
    // is out, the whole answer must come within the time-out.
    request.timeoutIntervalForReply = timeOutSeconds_;
    connection_ = URLConnection::start(std::move(request), shared_from_this());
}

void FormDataRequest::cancel()
{
    // Nothing to lock before the start or once the connection is gone, so cancelling then does
    // nothing.
    if (auto connection = connection_.lock())
        connection->cancel();
}

std::string FormDataRequest::contentTypeForPath(const std::string& path)
{
    static const std::map<std::string, std::string> types{
        {"jpg", "image/jpeg"},   {"jpeg", "image/jpeg"},      {"png", "image/png"},
        {"gif", "image/gif"},    {"mp4", "video/mp4"},        {"m4v", "video/x-m4v"},
        {"mov", "video/quicktime"}, {"3gp", "video/3gpp"},    {"mp3", "audio/mpeg"},
        {"m4a", "audio/mp4"},    {"aac", "audio/aac"},        {"amr", "audio/amr"},
        {"wav", "audio/wav"},    {"caf", "audio/x-caf"},      {"txt", "text/plain"},
        {"html", "text/html"},   {"json", "application/json"}, {"pdf", "application/pdf"},
        {"zip", "application/zip"},
    };
    const std::string name = lastPathComponent(path);
    const size_t dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".png" gets the generic type.
    if (dot == std::string::npos || dot == 0)
        return "application/octet-stream";
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = types.find(extension);
    return found == types.end() ? "application/octet-stream" : found->second;
}

void FormDataRequest::didSendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend)
{
    // Without a positive total there is no fraction to report; 50 of 200 bytes gives 0.25.
    if (totalBytesExpectedToSend <= 0)
        return;
    if (auto delegate = delegate_.lock())
        delegate->requestSentProgress(*this, static_cast<float>(totalBytesSent) / static_cast<float>(totalBytesExpectedToSend));
}

void FormDataRequest::didReceiveResponse(const URLResponse& response)
{
    response_ = response;
    // A further response starts the body afresh, so the bytes of two never mix.
    responseData_.clear();
}

void FormDataRequest::didReceiveData(const std::string& chunk) { responseData_ += chunk; }

// The status is not checked here: a 404 that loads in full also counts as finished, so the
// delegate must look at responseStatusCode().
void FormDataRequest::didFinishLoading()
{
    if (auto delegate = delegate_.lock())
        delegate->requestFinished(*this);
}

void FormDataRequest::didFailWithError(const URLError& error)
{
    // Stored before the delegate is called, so that it can read error() from within
    // requestFailed().
    error_ = error;
    if (auto delegate = delegate_.lock())
        delegate->requestFailed(*this);
}

} // namespace platform
