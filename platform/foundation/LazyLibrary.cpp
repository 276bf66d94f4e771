#include "platform/foundation/LazyLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace platform {

LazyLibrary::LazyLibrary(const char* const* sonames, size_t libraryCount, const char* names, const unsigned* offsets,
                         const unsigned short* owners)
    : sonames_(sonames), names_(names), offsets_(offsets), owners_(owners), handles_(libraryCount, nullptr)
{
}

void* LazyLibrary::resolve(unsigned index)
{
    std::lock_guard lock(mutex_);
    const unsigned owner = owners_[index];
    if (!handles_[owner]) {
        handles_[owner] = ::dlopen(sonames_[owner], RTLD_LAZY | RTLD_LOCAL);
        if (!handles_[owner]) {
            std::fprintf(stderr, "cannot load %s: %s\n", sonames_[owner], ::dlerror());
            std::abort();
        }
    }
    const char* name = names_ + offsets_[index];
    void* function = ::dlsym(handles_[owner], name);
    if (!function) {
        std::fprintf(stderr, "%s has no %s\n", sonames_[owner], name);
        std::abort();
    }
    return function;
}

} // namespace platform
