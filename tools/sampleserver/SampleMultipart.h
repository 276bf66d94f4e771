#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sampleserver {

// Reads a multipart/form-data body as it arrives, in pieces of any size: each part in the order
// sent, its headers (name, file name, content type) once they are whole, then its bytes as they
// come, so that a file part can go straight to disk. A preamble before the first boundary and an
// epilogue after the last are skipped, as the format asks; nothing is kept but what a boundary or
// a part's headers split between two pieces need (a part's headers at most 16 KiB). Any boundary
// the format allows is read, one character long or quoted.
class SampleMultipart {
public:
    struct PartHeader {
        std::string name;
        std::string fileName;    // empty for a text part
        std::string contentType; // empty when the part names none
    };
    // Each returns false to stop the reading.
    using PartBegins = std::function<bool(const PartHeader& header)>;
    using PartBytes = std::function<bool(std::string_view bytes)>;

    // Whether the content type is multipart/form-data (whatever its parameters).
    static bool isMultipartForm(std::string_view contentType);
    // The boundary it names; empty when it names none the format allows.
    static std::string boundaryOf(std::string_view contentType);

    SampleMultipart(std::string_view boundary, PartBegins begins, PartBytes bytes);
    // False once the body does not read as the format (or a call said stop): nothing more is read.
    bool feed(std::string_view piece);
    // Whether the closing boundary has been read.
    bool isComplete() const { return state_ == State::Epilogue; }

private:
    enum class State { Preamble, AfterBoundary, Headers, Body, Epilogue, Failed };
    bool beginPart(std::string_view block);
    bool fail();

    std::string delimiter_; // CRLF, "--" and the boundary
    std::string pending_;
    State state_ = State::Preamble;
    PartBegins begins_;
    PartBytes bytes_;
};

} // namespace sampleserver
