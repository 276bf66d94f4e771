#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the app server lives, how much of it the app takes in and what the app never writes to
// its log.
namespace QXServer {

// The app server's base address (scheme and host, no trailing slash): the "server_url" setting.
std::string baseUrl();
// The base address followed by a path under /wapi/, as every call site writes its URL.
std::string url(std::string_view path);

// The largest reply body in bytes the app accepts from the app server: the "reply_size_limit"
// setting, 4 MiB when unset or unreadable. A larger reply is the connection-failure reply.
size_t replySizeLimit();

// Parameter names whose values are credentials: masked wherever a URL, form or reply is logged.
const std::vector<std::string>& credentialKeys();
// The text with the value of every credential parameter masked.
std::string maskCredentials(std::string_view urlOrQuery);

// About how many bytes a log line shows of server JSON or of an address; the rest is cut off and
// marked "…".
constexpr size_t kLogTextLength = 1024;
// The one way server JSON reaches the log: compact text in which the value of every credential
// key is masked, at any depth (and so is every credential parameter of a URL in a text), cut
// to about kLogTextLength bytes between two characters.
std::string logText(const platform::Json& value);
// The one way an address reaches the log: its credential parameters masked, cut to about
// kLogTextLength bytes between two characters, so a long query (a pasted text) stays one line.
std::string logUrl(std::string_view urlOrQuery);

} // namespace QXServer
