/*
 * Writes bytes to a file that the first append creates, readable and writable by its owner only,
 * counts them as they land, reads them back by path, and unlinks the file on destruction.
 */
#include "tools/sampleserver/SampleUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace sampleserver {

SampleUpload::~SampleUpload()
{
    finish();
    ::unlink(path_.c_str());
}

std::string SampleUpload::bytes(size_t count) const
{
    std::ifstream file(path_, std::ios::binary);
    if (count == std::string::npos)
        return std::string(std::istreambuf_iterator<char>(file), {});
    std::string head(count, '\0');
    file.read(head.data(), std::streamsize(count));
    // The file may be shorter than count, so the string is cut to what was read; a file that did
    // not open gives an empty one.
    head.resize(size_t(std::max<std::streamsize>(file.gcount(), 0)));
    return head;
}

bool SampleUpload::append(const char* data, size_t length)
{
    if (!opened_) {
        opened_ = true;
        // opened_ is set before the attempt, so a failed open is not tried again and later appends
        // return false. O_EXCL makes a path that already exists such a failure.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd_ < 0)
        return false;
    while (length > 0) {
        const ssize_t written = ::write(fd_, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
        size_ += size_t(written);
    }
    return true;
}

bool SampleUpload::finish()
{
    // An empty file part still leaves an empty file behind.
    if (!opened_)
        append(nullptr, 0);
    if (fd_ < 0)
        return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
}

} // namespace sampleserver
