#include "platform/foundation/LazyLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace platform {

namespace {

// OpenSSL registers its teardown at exit when it is first set up. Opened on first use, that comes
// after the statics and threads the program started before, so the teardown would run before they
// end, under their feet (and leave their per-thread state behind). Set up as soon as it is loaded
// without that teardown, it stays until the process is gone, as it did when loaded at start.
void keepOpenSSLToExit()
{
    static std::once_flag once;
    void* crypto = ::dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (!crypto)
        return;
    std::call_once(once, [crypto] {
        constexpr uint64_t noExitTeardown = 0x00080000L; // OPENSSL_INIT_NO_ATEXIT
        using Init = int (*)(uint64_t, const void*);
        if (auto init = reinterpret_cast<Init>(::dlsym(crypto, "OPENSSL_init_crypto")))
            init(noExitTeardown, nullptr);
    });
    ::dlclose(crypto);
}

} // namespace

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
    keepOpenSSLToExit();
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
