#pragma once

#include "platform/foundation/URLFormPart.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What a URL connection sends. The URL text goes out as written; text that is not a valid
// http(s) URL makes the connection fail. A POST body without a Content-Type header goes as
// application/x-www-form-urlencoded. A multipart form replaces the body: its parts go out in
// order as multipart/form-data, and a file part whose file cannot be read makes the connection
// fail. timeoutInterval is an idle time-out: the connection fails when no byte goes out or
// comes in for that long. timeoutIntervalForResource is an overall one: the connection fails as
// timed out that long after its start however busy it is, a server that trickles too (0: none);
// it counts on the main loop's clock, for a blocking request too. timeoutIntervalForReply is an
// overall one on the reply alone, for an upload: it counts from the moment the server has taken
// the whole body (or the reply has begun, if sooner; from the start for a request with nothing to
// send), so a large body going out slowly is bounded by the idle time-out only, and a server that
// then trickles its answer still ends in a time-out (0: none); once it runs, it alone bounds the
// answer: the idle time-out no longer counts, so a server may think over a whole body for longer
// than that. A body's progress (the delegate's
// didSendBodyData, a blocking request's SendProgress) counts the bytes the server has taken, not
// those handed to the socket's buffers, and each of them is activity for the idle time-out. A reply body longer than
// maximumBodyLength fails the connection (URLError::DataLengthExceedsMaximum), at once when the
// server announces a longer one, and no more than that many bytes are ever taken in (0: any).
// With a bodyFilePath the body goes to that file (made anew, private to the user) as it comes,
// on the network thread, instead of into memory: the delegate hears no chunks, and its
// didFinishLoading comes once the file is whole. A connection that does not finish (it fails, is
// cancelled or cannot write the file: URLError::CannotWriteToFile) leaves no file at the path.
struct URLRequest {
    std::string url;
    std::string method = "GET";
    std::string body;
    std::optional<std::vector<URLFormPart>> multipartForm;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutInterval = 60;
    double timeoutIntervalForResource = 0;
    double timeoutIntervalForReply = 0;
    long long maximumBodyLength = 0;
    std::string bodyFilePath;

    // Bytes go out before the reply: a body or a form (an empty POST has none to send).
    bool hasBodyToSend() const { return !body.empty() || multipartForm.has_value(); }
};

} // namespace platform
