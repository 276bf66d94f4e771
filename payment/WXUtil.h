#pragma once

#include <map>
#include <optional>
#include <string>

// The digests and the blocking XML post of WeChat Pay.
class WXUtil {
public:
    // MD5 of the text's bytes up to the first zero byte, 32 upper-case hex digits.
    static std::string md5(const std::string& text);
    // SHA-1 of all the text's bytes, 40 lower-case hex digits.
    static std::string sha1(const std::string& text);
    // The WeChat Pay signature of a parameter set: the upper-case MD5 of "k=v&" for each key in
    // numeric order (runs of digits by value), leaving out empty values and the keys "sign" and
    // "key", then "key=" and the merchant key. The signed text goes nowhere else.
    static std::string paySign(const std::map<std::string, std::string>& params, const std::string& key);
    // Sends the data as text/xml in UTF-8 and waits up to 5 seconds of silence for the reply: its
    // body, or none when the request failed. Blocks the calling thread: never the main one.
    static std::optional<std::string> httpSend(const std::string& url, const std::string& method, const std::string& data);
};
