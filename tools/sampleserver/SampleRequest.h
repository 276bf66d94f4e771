#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/URLQuery.h"
#include "tools/sampleserver/SampleUpload.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sampleserver {

// One request as the sample server received it. Pairs are decoded the way an app server
// decodes them ("+" reads as a space), in the order they were sent.
struct SampleRequest {
    // One part of a multipart/form-data body, as it arrived. A file's bytes wait on disk.
    struct Part {
        std::string name;
        std::string fileName; // empty for a text part
        std::string contentType; // empty when the part named none
        std::string content; // the text value; empty for a file
        std::shared_ptr<const SampleUpload> upload; // the file's bytes
        size_t size() const { return upload ? upload->size() : content.size(); }
        bool isFile() const { return !fileName.empty(); }
        // The text value, or the file's bytes read from disk.
        std::string bytes() const { return upload ? upload->bytes() : content; }
        // At most the first count bytes, without reading the rest of a large file.
        std::string head(size_t count) const { return upload ? upload->bytes(count) : content.substr(0, count); }
    };

    std::string method;
    std::string path;
    std::string query; // raw text after the "?", exactly as sent
    platform::QueryPairs queryPairs;
    platform::QueryPairs formPairs; // from an application/x-www-form-urlencoded body
    std::string body; // empty for a multipart body, which is in parts
    std::string contentType;
    std::vector<Part> parts; // a multipart/form-data body, in the order sent

    // Whether the body is an application/x-www-form-urlencoded form (its pairs in formPairs).
    bool hasFormBody() const;
    // The first value of a name, or empty text.
    std::string queryValue(std::string_view name) const;
    std::string formValue(std::string_view name) const;
    // A GET carries its values in the query, a POST in its form body: the query's, else the form's.
    std::string value(std::string_view name) const;
    // The first multipart part of a name, or null.
    const Part* part(std::string_view name) const;
    // The page of the rows that "page" (from 1) and the size (20 when missing, at most 100) ask
    // for, as a paged list answers it: {"pageCount", "pageList"}. Most lists name the size
    // "pageSize"; a few spell it otherwise.
    platform::Json page(const platform::Json& rows, std::string_view sizeName = "pageSize") const;
};

// Whether a value is digits only, at least one.
bool sampleDigitsOnly(std::string_view text);
// The whole number a value is written as, in digits only and at most so many of them (so that it
// fits); none for anything else.
std::optional<int> sampleWholeNumber(std::string_view text, size_t mostDigits = 9);

} // namespace sampleserver
