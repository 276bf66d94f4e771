#include "tools/sampleserver/SampleSecrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace sampleserver {

namespace {

void fillFromSystem(void* buffer, size_t length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t got = ::getrandom(bytes, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // No randomness is no reason to hand out a guessable secret.
            std::abort();
        }
        bytes += got;
        length -= size_t(got);
    }
}

} // namespace

std::string sampleSecretHex(size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<unsigned char> bytes(count);
    fillFromSystem(bytes.data(), bytes.size());
    std::string text;
    text.reserve(count * 2);
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

uint32_t sampleSecretBelow(uint32_t bound)
{
    if (bound < 2)
        return 0;
    // Values past the last whole multiple of the bound would favour the low numbers.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    uint32_t value = 0;
    do
        fillFromSystem(&value, sizeof value);
    while (value >= limit);
    return value % bound;
}

} // namespace sampleserver
