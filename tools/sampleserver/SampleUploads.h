#pragma once

#include "tools/sampleserver/SampleRequest.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace sampleserver {

class SampleServer;

// What users send along with what they publish (covers, lesson and show pictures, show videos),
// served back from then on under /uploads/, one place for every kind.
class SampleUploads {
public:
    // The server's uploads, made when first asked for.
    static std::shared_ptr<SampleUploads> of(SampleServer& server);

    explicit SampleUploads(SampleServer& server) : server_(server) {}

    // Serves the file part under a new name of the stem ("picture", "show") and the extension,
    // from the file the upload left on disk; the link comes back in the data's "{{server}}" form.
    std::string keep(std::string_view stem, const SampleRequest::Part& file, const char* contentType, const char* extension);
    // The multipart file part of the name whose bytes start as the kind says ("\xff\xd8" for a
    // JPEG, "ftyp" within the first 16 bytes for an MP4), or null.
    static const SampleRequest::Part* filePart(const SampleRequest& request, std::string_view name, std::string_view magic);
    static const SampleRequest::Part* jpegPart(const SampleRequest& request, std::string_view name);
    // A picture the form sent as a JPEG part of the name, kept; empty when it sent none.
    std::string keepJpeg(const SampleRequest& request, std::string_view name);
    // A file part that is a JPEG or PNG picture, kept; empty when it is neither.
    std::string keepPicture(const SampleRequest::Part& file);

private:
    SampleServer& server_;
    std::atomic<int> kept_ = 0;
};

} // namespace sampleserver
