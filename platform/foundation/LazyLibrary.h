#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

// Shared libraries the program is not linked with but opened on the first call into one of
// them: the build (qx_lazy_link) gives each of their functions a stub that asks resolve() for
// the real function once, then jumps straight to it. A process that never records, plays or
// converts a movie never loads the media libraries and everything they bring.
class LazyLibrary {
public:
    // sonames[i] is opened for the symbols whose owner is i; symbol k is the text at
    // names + offsets[k]. The arrays outlive the object.
    LazyLibrary(const char* const* sonames, size_t libraryCount, const char* names, const unsigned* offsets,
                const unsigned short* owners);
    // The address of symbol `index`, opening its library the first time. A library or symbol
    // that cannot be found ends the program, as it would have at start had it been linked.
    void* resolve(unsigned index);

private:
    const char* const* sonames_;
    const char* names_;
    const unsigned* offsets_;
    const unsigned short* owners_;
    std::vector<void*> handles_;
    std::mutex mutex_;
};

} // namespace platform
