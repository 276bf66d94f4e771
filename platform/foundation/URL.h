#pragma once

#include <string>

namespace platform {

// A URL as a value of its own, where a list holds URLs among things of other kinds (a photo
// browser's pictures and links): the text it was made from.
struct URL {
    std::string absoluteString;

    static URL URLWithString(std::string text) { return {std::move(text)}; }
    bool operator==(const URL&) const = default;
};

} // namespace platform
