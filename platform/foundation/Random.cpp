/*
 * Draws numbers from a generator that each thread owns and seeds once, so only the replaceable
 * test source needs a lock.
 */
#include "platform/foundation/Random.h"

#include <mutex>
#include <random>

namespace platform {

namespace {

std::mt19937& engine()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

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

uint32_t randomUInt32()
{
    {
        std::lock_guard lock(sourceMutex());
        // Runs with the mutex held, so a test source must not call randomUInt32 or
        // setRandomSourceForTesting itself.
        if (testingSource())
            return testingSource()();
    }
    return engine()();
}

uint32_t randomUniform(uint32_t upperBound)
{
    // A bound of 0 must stop here, as upperBound - 1 would wrap to 4294967295.
    if (upperBound < 2)
        return 0;
    return std::uniform_int_distribution<uint32_t>(0, upperBound - 1)(engine());
}

void setRandomSourceForTesting(std::function<uint32_t()> source)
{
    std::lock_guard lock(sourceMutex());
    testingSource() = std::move(source);
}

} // namespace platform
