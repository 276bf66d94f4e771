#pragma once

#include "platform/foundation/URLQuery.h"

#include <string>
#include <string_view>

namespace sampleserver {

// One request as the sample server received it. Pairs are decoded the way an app server
// decodes them ("+" reads as a space), in the order they were sent.
struct SampleRequest {
    std::string method;
    std::string path;
    std::string query; // raw text after the "?", exactly as sent
    platform::QueryPairs queryPairs;
    platform::QueryPairs formPairs; // from an application/x-www-form-urlencoded body
    std::string body;
    std::string contentType;

    // The first value of a name, or empty text.
    std::string queryValue(std::string_view name) const;
    std::string formValue(std::string_view name) const;
};

} // namespace sampleserver
