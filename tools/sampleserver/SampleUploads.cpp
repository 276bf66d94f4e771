/*
 * Gives uploaded file parts a GET route of their own and returns the link to it. A caller's part
 * is first checked by its leading bytes, which choose the content type and extension, and then
 * registered with the server under a numbered path. The number comes from one counter shared by
 * all stems.
 */
#include "tools/sampleserver/SampleUploads.h"

#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUpload.h"

namespace sampleserver {

std::shared_ptr<SampleUploads> SampleUploads::of(SampleServer& server)
{
    // The cast is unchecked, so nothing of another type may be stored under "uploads".
    return std::static_pointer_cast<SampleUploads>(server.sharedState("uploads", [&server] { return std::make_shared<SampleUploads>(server); }));
}

// The route captures contentType as a bare pointer, so it must outlive the route, as a string
// literal does.
std::string SampleUploads::keep(std::string_view stem, const SampleRequest::Part& file, const char* contentType, const char* extension)
{
    // The atomic increment gives handlers on different threads different numbers: a first picture
    // is picture-1.jpeg, and a show kept next is show-2.
    const std::string path = "/uploads/" + std::string(stem) + "-" + std::to_string(++kept_) + "." + extension;
    // The route holds the upload's file, so it stays on disk (not in memory) while it is served.
    server_.setRoute("GET", path, [upload = file.upload, text = file.content, contentType](const SampleRequest&) {
        // A part without an upload is answered from the copy of its text.
        return upload ? SampleReply::fromFile(upload->path(), contentType) : SampleReply::text(text, 200, contentType);
    });
    return "{{server}}" + path;
}

const SampleRequest::Part* SampleUploads::filePart(const SampleRequest& request, std::string_view name, std::string_view magic)
{
    for (const SampleRequest::Part& part : request.parts) {
        // The magic may start anywhere in these 16 bytes, and the first matching part wins.
        if (part.name == name && part.isFile() && part.head(16).find(magic) != std::string_view::npos)
            return &part;
    }
    return nullptr;
}

const SampleRequest::Part* SampleUploads::jpegPart(const SampleRequest& request, std::string_view name)
{
    for (const SampleRequest::Part& part : request.parts) {
        if (part.name == name && part.isFile() && part.head(2) == "\xff\xd8")
            return &part;
    }
    return nullptr;
}

std::string SampleUploads::keepJpeg(const SampleRequest& request, std::string_view name)
{
    const SampleRequest::Part* jpeg = jpegPart(request, name);
    return jpeg ? keep("picture", *jpeg, "image/jpeg", "jpeg") : std::string();
}

std::string SampleUploads::keepPicture(const SampleRequest::Part& file)
{
    if (!file.isFile())
        return {};
    const std::string head = file.head(8);
    if (head.starts_with("\xff\xd8"))
        return keep("picture", file, "image/jpeg", "jpeg");
    // Equality needs all eight signature bytes, so a shorter file is turned away.
    if (head == "\x89PNG\r\n\x1a\n")
        return keep("picture", file, "image/png", "png");
    return {};
}

} // namespace sampleserver
