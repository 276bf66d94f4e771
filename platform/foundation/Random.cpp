#include "platform/foundation/Random.h"

#include <mutex>
#include <random>

namespace platform {

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<uint32_t()>& testingSource()
{
    static std::function<uint32_t()> source;
    return source;
}

} // namespace

uint32_t arc4random()
{
    {
        std::lock_guard lock(sourceMutex());
        if (testingSource())
            return testingSource()();
    }
    static thread_local std::random_device device;
    return static_cast<uint32_t>(device());
}

void setRandomSourceForTesting(std::function<uint32_t()> source)
{
    std::lock_guard lock(sourceMutex());
    testingSource() = std::move(source);
}

} // namespace platform
