#include "platform/foundation/LazyLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace platform {

LazyLibrary::LazyLibrary(const char* const* sonames, const unsigned* ends, size_t libraryCount, const char* names)
    : sonames_(sonames), ends_(ends), libraryCount_(libraryCount), handles_(libraryCount, nullptr)
{
    const unsigned count = libraryCount > 0 ? ends[libraryCount - 1] : 0;
    names_.reserve(count);
    for (unsigned i = 0; i < count; ++i, names += std::strlen(names) + 1)
        names_.push_back(names);
}

bool LazyLibrary::openLocked(size_t library, std::string& error)
{
    if (handles_[library])
        return true;
    handles_[library] = ::dlopen(sonames_[library], RTLD_LAZY | RTLD_LOCAL);
    if (!handles_[library]) {
        const char* reason = ::dlerror();
        error = std::string("cannot load ") + sonames_[library] + ": " + (reason ? reason : "unknown error");
        return false;
    }
    return true;
}

bool LazyLibrary::load(std::string& error)
{
    std::lock_guard lock(mutex_);
    for (size_t library = 0; library < libraryCount_; ++library) {
        if (!openLocked(library, error))
            return false;
    }
    return true;
}

void* LazyLibrary::resolve(unsigned index)
{
    std::lock_guard lock(mutex_);
    size_t owner = 0;
    while (owner + 1 < libraryCount_ && index >= ends_[owner])
        ++owner;
    if (std::string error; !openLocked(owner, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    void* function = ::dlsym(handles_[owner], names_[index]);
    if (!function) {
        std::fprintf(stderr, "%s has no %s\n", sonames_[owner], names_[index]);
        std::abort();
    }
    return function;
}

} // namespace platform
