/*
 * Feeds multipart form bodies to the streaming reader and checks the parts it reports, the bodies
 * it refuses and the boundary it finds in a content type. A helper cuts a body into pieces of a
 * chosen size and writes down the reader's calls: a header starts a new entry and data is added to
 * the last one. The entries are therefore the same text wherever the cuts fall, and can be
 * compared whole. Feeding stops at the first refusal, and completeness is asked for afterwards in
 * either case.
 */
#include "tools/sampleserver/SampleMultipart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sampleserver::SampleMultipart;

namespace {

// What the reader made of a body: each part as "name|file name|content type=bytes".
struct Read {
    std::vector<std::string> parts;
    bool accepted = true;
    bool complete = false;
};

Read readInPieces(const std::string& boundary, const std::string& body, size_t pieceBytes)
{
    Read read;
    SampleMultipart reader(
        boundary,
        [&](const SampleMultipart::PartHeader& header) {
            read.parts.push_back(header.name + "|" + header.fileName + "|" + header.contentType + "=");
            return true;
        },
        [&](std::string_view bytes) {
            // Data is added to the last entry, so this relies on the header call having come
            // before the data of its part.
            read.parts.back().append(bytes);
            return true;
        });
    // The last piece may be short, as substr stops at the end: ten bytes in pieces of four go as
    // 4, 4 and 2. The piece size must be above zero, or the loop would not move on.
    for (size_t at = 0; at < body.size() && read.accepted; at += pieceBytes)
        read.accepted = reader.feed(std::string_view(body).substr(at, pieceBytes));
    read.complete = reader.isComplete();
    return read;
}

// The picture's bytes hold near misses of the boundary: line breaks followed by --a, by a single
// dash and by two dashes, which must all come through as data. The third part has spaces after its
// boundary, a header name in lower case, its parameters in another order and no bytes at all.
const std::string kForm =
    "--b\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nfirst\r\n"
    "--b\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a b.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
    "\xff\xd8\r\n--a\r\n-\r\n--\r\n"
    "--b  \r\ncontent-disposition: FORM-DATA; filename=\"\"; name=\"empty\"\r\n\r\n\r\n"
    "--b\r\nContent-Disposition: form-data; name=\"z\"\r\n\r\nlast\r\n--b--\r\n";
// The part without bytes has its entry all the same, because the header is reported even when no
// data follows.
const std::vector<std::string> kParts = {"note||=first", "img|a b.jpg|image/jpeg=\xff\xd8\r\n--a\r\n-\r\n--",
                                         "empty||=", "z||=last"};

// The parts come in the order sent, with their names, file names and types and every byte between
// the boundaries, however the body is cut into pieces: at every byte, and whole.
TEST(SampleMultipartTest, ReadsThePartsInOrderHoweverTheBodyIsCut)
{
    for (size_t pieceBytes = 1; pieceBytes <= kForm.size(); ++pieceBytes) {
        const Read read = readInPieces("b", kForm, pieceBytes);
        ASSERT_TRUE(read.accepted) << pieceBytes;
        EXPECT_TRUE(read.complete) << pieceBytes;
        EXPECT_EQ(read.parts, kParts) << pieceBytes;
    }
}

TEST(SampleMultipartTest, SkipsThePreambleAndTheEpilogueAndSaysWhenTheBodyStopsShort)
{
    // A body that stops short is not refused: feed() goes on accepting it, and only isComplete()
    // tells that the closing boundary has not come.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> parts;
        bool complete;
    } cases[] = {
        {"a preamble and an epilogue",
         "ignored\r\n--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\nignored too",
         {"a||=1"},
         true},
        {"no boundary at all", std::string(5000, 'x'), {}, false},
        {"a part that never ends", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n12345", {"a||=12345"}, false},
        {"no closing boundary", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b\r\n", {"a||=1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t pieceBytes : {size_t(1), size_t(7), c.body.size()}) {
            const Read read = readInPieces("b", c.body, pieceBytes);
            EXPECT_TRUE(read.accepted);
            EXPECT_EQ(read.complete, c.complete);
            // What a part that never ends has so far may still wait behind a boundary to come.
            if (c.complete || c.parts.empty())
                EXPECT_EQ(read.parts, c.parts);
            else
                EXPECT_EQ(read.parts.size(), c.parts.size());
        }
    }
}

TEST(SampleMultipartTest, RefusesABodyThatDoesNotReadAsAForm)
{
    // The last case has no end to its header line, so size alone must stop it: some 20,000 bytes
    // go in by the hundred and are refused before they run out.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"a part without its disposition", "--b\r\nContent-Type: text/plain\r\n\r\n1\r\n--b--\r\n"},
        {"a part of another disposition", "--b\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\n1\r\n--b--\r\n"},
        {"a header line without a colon", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nnonsense\r\n\r\n1\r\n--b--\r\n"},
        {"text after a boundary on its line", "--bx\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n"},
        {"headers past the largest size", "--b\r\nContent-Disposition: form-data; name=\"" + std::string(20000, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = readInPieces("b", c.body, 100);
        EXPECT_FALSE(read.accepted);
        EXPECT_FALSE(read.complete);
    }
}

TEST(SampleMultipartTest, AHandlerThatSaysStopEndsTheReading)
{
    size_t given = 0;
    // The first part holds the five bytes of "first", so the count passes three inside it and the
    // handler says stop. The second feed shows that the refusal lasts.
    SampleMultipart reader(
        "b", [](const SampleMultipart::PartHeader&) { return true; },
        [&](std::string_view bytes) {
            given += bytes.size();
            return given < 3;
        });
    EXPECT_FALSE(reader.feed(kForm));
    EXPECT_FALSE(reader.feed("more"));
    EXPECT_EQ(given, 5u) << "the first part's bytes, and nothing after";
}

TEST(SampleMultipartTest, FindsTheBoundaryOfAFormsContentType)
{
    // A boundary that cannot be used comes back empty while the type still counts as a form: one
    // that is missing, empty, ends in a space or has 71 characters, one more than the format
    // allows. Quotes are taken off, and a backslash inside them keeps the character after it. For
    // types that are no form the boundary is empty even where one is written.
    const struct {
        std::string contentType;
        const char* boundary;
        bool form;
    } cases[] = {
        {"multipart/form-data; boundary=b", "b", true},
        {"multipart/form-data; boundary=----WebKitFormBoundary7MA4YWxk", "----WebKitFormBoundary7MA4YWxk", true},
        {"Multipart/Form-Data; charset=utf-8; Boundary=\"a b;c\"", "a b;c", true},
        {"multipart/form-data;boundary=\"q\\\"x\"", "q\"x", true},
        {"multipart/form-data", "", true},
        {"multipart/form-data; boundary=", "", true},
        {"multipart/form-data; boundary=\"ends in a space \"", "", true},
        {"multipart/form-data; boundary=" + std::string(71, 'x'), "", true},
        {"multipart/mixed; boundary=b", "", false},
        {"text/plain; boundary=b", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SampleMultipart::boundaryOf(c.contentType), c.boundary) << c.contentType;
        EXPECT_EQ(SampleMultipart::isMultipartForm(c.contentType), c.form) << c.contentType;
    }
}

} // namespace
