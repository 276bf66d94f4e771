#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// The load function of a qx_lazy_link group, for a caller that reports a missing library instead
// of letting the first call end the program: QX_LAZY_GROUP(network); ... qx_lazy_network_load(error).
#define QX_LAZY_GROUP(group) extern "C" __attribute__((visibility("hidden"))) bool qx_lazy_##group##_load(std::string& error)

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
    // Opens every library now; false, with the loader's reason in `error`, when one cannot be.
    bool load(std::string& error);

private:
    bool openLocked(size_t library, std::string& error);

    const char* const* sonames_;
    const unsigned* ends_;
    size_t libraryCount_;
    std::vector<const char*> names_;
    std::vector<void*> handles_;
    std::mutex mutex_;
};

} // namespace platform
