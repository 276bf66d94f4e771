#pragma once

#include <optional>
#include <string>

// Told by the upload helper how a form upload ended: the server's reply body, or none when the
// request failed.
class QXUploadVideoDelegate {
public:
    virtual ~QXUploadVideoDelegate() = default;

    virtual void getUploadData(const std::optional<std::string>& data) {}
};
