/*
 * Parses a multipart/form-data body with a state machine over a small buffer. feed() appends each
 * piece to pending_, moves from Preamble through AfterBoundary, Headers and Body, returns to
 * AfterBoundary for the next part, and finally erases what it has used. Headers go through
 * beginPart() to begins_, and body bytes to bytes_ as soon as they cannot belong to a delimiter. A
 * malformed body or a callback returning false leads to Failed, which is final. The caller gets
 * the boundary from boundaryOf() and asks isComplete() after the last piece, since feed() also
 * returns true for a body cut short.
 */
#include "tools/sampleserver/SampleMultipart.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace sampleserver {

namespace {

constexpr size_t kLargestPartHeaders = 16 * 1024;
constexpr size_t kLongestBoundary = 70;

bool sameText(std::string_view a, std::string_view b)
{
    // The sizes are compared first because equal() reads as many characters of b as a has. The
    // characters are taken unsigned because tolower() is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A header's value split at its semicolons, quoted text kept whole: the first is the value
// itself, the rest its parameters as written.
std::vector<std::string_view> splitParameters(std::string_view value)
{
    std::vector<std::string_view> pieces;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Inside quotes a backslash takes the next character with it, so an escaped quote does not
        // end the quoted text. For example, form-data; name="a;b" gives the two pieces form-data
        // and name="a;b".
        if (quoted && value[i] == '\\')
            ++i;
        else if (value[i] == '"')
            quoted = !quoted;
        else if (!quoted && value[i] == ';') {
            pieces.push_back(trimmed(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Added even when empty, so there is at least one piece and callers may use front() on any
    // input.
    pieces.push_back(trimmed(value.substr(std::min(start, value.size()))));
    return pieces;
}

// A parameter's value, unquoted when quoted.
std::string parameterValue(std::string_view text)
{
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::string(text);
    std::string value;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // Drops the backslash and keeps the character after it: "a\"b" becomes a"b. A backslash
        // just before the closing quote has nothing to escape and is kept.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        value += text[i];
    }
    return value;
}

// The named parameter among a header's pieces; none when absent.
bool findParameter(const std::vector<std::string_view>& pieces, std::string_view name, std::string& value)
{
    // Starts at 1 because piece 0 is the value itself. The first match wins, and without one the
    // caller's value is left untouched.
    for (size_t i = 1; i < pieces.size(); ++i) {
        const size_t equals = pieces[i].find('=');
        if (equals != std::string_view::npos && sameText(trimmed(pieces[i].substr(0, equals)), name)) {
            value = parameterValue(pieces[i].substr(equals + 1));
            return true;
        }
    }
    return false;
}

} // namespace

bool SampleMultipart::isMultipartForm(std::string_view contentType)
{
    return sameText(trimmed(splitParameters(contentType).front()), "multipart/form-data");
}

std::string SampleMultipart::boundaryOf(std::string_view contentType)
{
    const auto pieces = splitParameters(contentType);
    std::string boundary;
    if (!sameText(pieces.front(), "multipart/form-data") || !findParameter(pieces, "boundary", boundary) ||
        boundary.size() > kLongestBoundary)
        return {};
    // The format ends a boundary with no space; line breaks in it could never match a line.
    if (!boundary.empty() && boundary.back() == ' ')
        return {};
    if (boundary.find_first_of("\r\n") != std::string::npos)
        return {};
    return boundary;
}

SampleMultipart::SampleMultipart(std::string_view boundary, PartBegins begins, PartBytes bytes)
    : delimiter_("\r\n--" + std::string(boundary)), pending_("\r\n"), begins_(std::move(begins)), bytes_(std::move(bytes))
{
    // The line break before the first boundary is the one put in pending_: the body may open
    // with its boundary straight away.
}

bool SampleMultipart::fail()
{
    state_ = State::Failed;
    pending_.clear();
    return false;
}

bool SampleMultipart::feed(std::string_view piece)
{
    if (state_ == State::Failed)
        return false;
    if (state_ == State::Epilogue)
        return true;
    pending_.append(piece);
    // A view into pending_, so the buffer must not change during the loop: at only marks what is
    // used, and the erase comes after the loop. The bytes given to the callbacks lie in the same
    // buffer and are good only during the call.
    const std::string_view seen = pending_;
    // What a delimiter split at the end of the piece may still need.
    const size_t keptForDelimiter = delimiter_.size() - 1;
    size_t at = 0;
    for (bool more = true; more;) {
        switch (state_) {
        case State::Preamble: {
            const size_t found = seen.find(delimiter_, at);
            if (found == std::string_view::npos) {
                // The max() keeps at from moving back over bytes already used when fewer than the
                // kept number remain.
                at = std::max(at, seen.size() > keptForDelimiter ? seen.size() - keptForDelimiter : 0);
                more = false;
            } else {
                at = found + delimiter_.size();
                state_ = State::AfterBoundary;
            }
            break;
        }
        case State::AfterBoundary:
            // It takes two bytes to tell the closing "--" from a line break, so with fewer the
            // state waits.
            if (seen.size() - at < 2) {
                more = false;
            } else if (seen.substr(at, 2) == "--") {
                state_ = State::Epilogue;
                at = seen.size();
                more = false;
            } else {
                // Spaces may pad the boundary's line before its line break.
                const size_t end = seen.find_first_not_of(" \t", at);
                if (end == std::string_view::npos || seen.size() - end < 2) {
                    at = end == std::string_view::npos ? seen.size() : end;
                    more = false;
                } else if (seen.substr(end, 2) != "\r\n") {
                    return fail();
                } else {
                    at = end + 2;
                    state_ = State::Headers;
                }
            }
            break;
        case State::Headers: {
            // A part without headers has its blank line at once.
            const size_t blank = seen.substr(at, 2) == "\r\n" ? at : seen.find("\r\n\r\n", at);
            if (blank == std::string_view::npos || (blank == at && seen.size() - at < 2)) {
                if (seen.size() - at > kLargestPartHeaders)
                    return fail();
                more = false;
            } else if (!beginPart(seen.substr(at, blank - at))) {
                return fail();
            } else {
                // A part without headers has only the blank line's 2 bytes to skip; otherwise 4
                // go, the last header's line break and the blank line.
                at = blank + (blank == at ? 2 : 4);
                state_ = State::Body;
            }
            break;
        }
        case State::Body: {
            const size_t found = seen.find(delimiter_, at);
            const size_t end = found != std::string_view::npos
                                   ? found
                                   : std::max(at, seen.size() > keptForDelimiter ? seen.size() - keptForDelimiter : 0);
            // An empty part has its delimiter right at the start, so begins_ is called for it but
            // bytes_ is not.
            if (end > at && !bytes_(seen.substr(at, end - at)))
                return fail();
            if (found == std::string_view::npos) {
                at = end;
                more = false;
            } else {
                at = found + delimiter_.size();
                state_ = State::AfterBoundary;
            }
            break;
        }
        case State::Epilogue:
            at = seen.size();
            more = false;
            break;
        case State::Failed: return false;
        }
    }
    pending_.erase(0, at);
    return true;
}

// Reads the header lines of one part, given without the blank line, and announces the part. A line
// without a colon or a part without a form-data disposition fails the body; headers of other names
// are ignored.
bool SampleMultipart::beginPart(std::string_view block)
{
    PartHeader header;
    bool disposed = false;
    size_t start = 0;
    while (start < block.size()) {
        // The last line has no line break after it: find() gives npos there and min() turns it
        // into the block's end. start then passes the end, which stops the loop.
        const size_t end = std::min(block.find("\r\n", start), block.size());
        const std::string_view line = block.substr(start, end - start);
        start = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string_view name = trimmed(line.substr(0, colon));
        const auto pieces = splitParameters(line.substr(colon + 1));
        if (sameText(name, "Content-Disposition")) {
            if (!sameText(pieces.front(), "form-data"))
                return false;
            disposed = true;
            findParameter(pieces, "name", header.name);
            findParameter(pieces, "filename", header.fileName);
        } else if (sameText(name, "Content-Type")) {
            header.contentType = std::string(trimmed(line.substr(colon + 1)));
        }
    }
    return disposed && begins_(header);
}

} // namespace sampleserver
