#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the app server lives and what the app never writes to its log.
namespace QXServer {

// The app server's base address (scheme and host, no trailing slash): the "server_url" setting.
std::string baseUrl();
// The base address followed by a path under /wapi/, as every call site writes its URL.
std::string url(std::string_view path);

// Parameter names whose values are credentials: masked wherever a URL, form or reply is logged.
const std::vector<std::string>& credentialKeys();
// The text with the value of every credential parameter masked.
std::string maskCredentials(std::string_view urlOrQuery);
// A reply body as the log shows it: compact JSON with credentials masked wherever they sit; a
// body that is not a JSON object shows as the failure reply it is read as.
std::string loggedReply(std::string_view body);

} // namespace QXServer
