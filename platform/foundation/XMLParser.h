#pragma once

#include "platform/foundation/XMLParserDelegate.h"

#include <string>

namespace platform {

// An event parser over XML bytes, synchronous: parse() reports the whole document to the
// delegate before it returns. A document that is not well formed (or has no single root element)
// reports only the error, never a part of its content. No DTD is read and no external entity
// is fetched.
class XMLParser {
public:
    explicit XMLParser(std::string data) : data_(std::move(data)) {}

    // True when the document was well formed and reported in full.
    bool parse(XMLParserDelegate& delegate);

private:
    std::string data_;
};

} // namespace platform
