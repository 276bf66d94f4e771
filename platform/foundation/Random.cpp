#include "platform/foundation/Random.h"

#include <random>

namespace platform {

namespace {

std::mt19937& engine()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

uint32_t randomUInt32() { return engine()(); }

uint32_t randomUniform(uint32_t upperBound)
{
    if (upperBound < 2)
        return 0;
    return std::uniform_int_distribution<uint32_t>(0, upperBound - 1)(engine());
}

} // namespace platform
