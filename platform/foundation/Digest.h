#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Digests of raw bytes (texts hash as their UTF-8 bytes), written as hex.
std::string md5Hex(std::string_view bytes);      // lowercase, 32 digits
std::string md5HexUpper(std::string_view bytes); // uppercase, as payment signatures want it
std::string sha1Hex(std::string_view bytes);     // lowercase, 40 digits

// Standard alphabet with padding, on one line.
std::string base64Encode(std::string_view bytes);
// Nothing when the text is not base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform
