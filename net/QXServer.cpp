/*
 * Reads the server address and reply limit from the settings, and turns replies and addresses into
 * short log text with credentials masked. credentialKeys() serves both kinds of text: logText()
 * walks the JSON with a LogTextWriter that masks by key, while logUrl() masks query parameters
 * through maskCredentials(). Both cut at kLogTextLength with utf8Prefix() and add "…" after a cut.
 */
#include "net/QXServer.h"

#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"

#include <algorithm>

namespace QXServer {

namespace {

constexpr size_t kDefaultReplySizeLimit = 4 * 1024 * 1024;
constexpr std::string_view kMask = "***";

bool isCredential(std::string_view key)
{
    const auto& keys = credentialKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The longest start of the text, at most size bytes, that does not end inside a UTF-8 character.
std::string_view utf8Prefix(std::string_view text, size_t size)
{
    if (size >= text.size())
        return text;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a first byte: size
    // 2 in a text of one three-byte character gives an empty prefix.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

std::string jsonText(std::string_view text)
{
    return platform::toJsonString(platform::Json(std::string(text)));
}

// Writes compact JSON with credentials masked and stops for good once the budget is spent, so a
// huge reply costs no more than the part that is shown.
class LogTextWriter {
public:
    explicit LogTextWriter(size_t budget) : budget_(budget) {}

    void write(const platform::Json& value, size_t depth)
    {
        if (cut_)
            return;
        // Bounds the recursion, so deep nesting cannot exhaust the stack. Once cut_ is set, the
        // closing brackets of the outer levels are dropped too.
        if (depth > platform::kMaxJsonDepth) {
            append("…");
            cut_ = true;
        } else if (value.is_object() || value.is_array()) {
            const bool object = value.is_object();
            append(object ? "{" : "[");
            for (auto it = value.begin(); it != value.end() && !cut_; ++it) {
                append(it == value.begin() ? "" : ",");
                if (object)
                    append(jsonText(it.key()) + ":");
                // The value under a credential key is never visited, so an object or array there
                // is hidden whole.
                if (object && isCredential(it.key()))
                    append(jsonText(kMask));
                else
                    write(it.value(), depth + 1);
            }
            append(object ? "}" : "]");
        } else if (value.is_string()) {
            // Only what can still be shown is escaped; escaping never makes a text shorter.
            std::string_view text = utf8Prefix(value.get_ref<const std::string&>(), budget_ - out_.size());
            // A text without "=" holds no name=value pair, so only the others go through the query
            // masking.
            append(jsonText(text.find('=') == std::string_view::npos ? std::string(text) : maskCredentials(text)));
        } else {
            append(platform::toJsonString(value));
        }
    }

    std::string take()
    {
        if (cut_)
            out_ += "…";
        return std::move(out_);
    }

private:
    void append(std::string_view text)
    {
        if (cut_)
            return;
        // out_ stays within budget_ while writing, so the subtraction for the room left cannot
        // wrap. With a budget of 10 and 8 bytes written, a 5-byte ASCII text adds 2 bytes and sets
        // cut_.
        if (out_.size() + text.size() <= budget_) {
            out_ += text;
            return;
        }
        out_ += utf8Prefix(text, budget_ - out_.size());
        cut_ = true;
    }

    size_t budget_;
    std::string out_;
    bool cut_ = false;
};

} // namespace

std::string baseUrl()
{
    std::string base = platform::Settings::get("server_url", "http://127.0.0.1:8080");
    // Removes every trailing slash, so a base ending in "//" still joins a path starting with "/"
    // by a single slash.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string url(std::string_view path) { return baseUrl() + std::string(path); }

size_t replySizeLimit()
{
    const long long limit = platform::longLongValue(std::string_view(platform::Settings::get("reply_size_limit")));
    // A zero or negative setting also gives the default, so the limit is never zero.
    return limit > 0 ? static_cast<size_t>(limit) : kDefaultReplySizeLimit;
}

const std::vector<std::string>& credentialKeys()
{
    static const std::vector<std::string> keys{"accessToken", "token", "passWord", "oldPassword", "newPassword",
                                               "oldPwd", "newPwd", "payPwd", "codeNum"};
    return keys;
}

std::string maskCredentials(std::string_view urlOrQuery)
{
    return platform::maskQueryValues(std::string(urlOrQuery), credentialKeys(), kMask);
}

std::string logText(const platform::Json& value)
{
    LogTextWriter writer(kLogTextLength);
    // The outermost value counts as depth 1.
    writer.write(value, 1);
    return writer.take();
}

std::string logUrl(std::string_view urlOrQuery)
{
    // Masked whole first: a cut never leaves part of a credential to show.
    const std::string masked = maskCredentials(urlOrQuery);
    const std::string_view shown = utf8Prefix(masked, kLogTextLength);
    return shown.size() < masked.size() ? std::string(shown) + "…" : masked;
}

} // namespace QXServer
