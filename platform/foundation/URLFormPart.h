#pragma once

#include <string>

namespace platform {

// One part of a multipart/form-data body. A text part has a name and its value in data; a file
// part also has a file name and a content type, and takes its bytes from data or, when filePath
// is set, from that file when the request goes out.
struct URLFormPart {
    std::string name;
    std::string data;
    std::string fileName;
    std::string contentType;
    std::string filePath;

    bool isFile() const { return !fileName.empty() || !filePath.empty(); }
};

} // namespace platform
