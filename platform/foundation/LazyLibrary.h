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
    // Library i (sonames[i]) has the functions from ends[i - 1] (0 for the first) up to ends[i];
    // names holds the functions' names one after another, each ending in a zero. The arrays
    // outlive the object.
    LazyLibrary(const char* const* sonames, const unsigned* ends, size_t libraryCount, const char* names);
    // The address of function `index`, opening its library the first time. A library or function
    // that cannot be found ends the program, as it would have at start had it been linked.
    void* resolve(unsigned index);

private:
    const char* const* sonames_;
    const unsigned* ends_;
    size_t libraryCount_;
    std::vector<const char*> names_;
    std::vector<void*> handles_;
    std::mutex mutex_;
};

} // namespace platform
