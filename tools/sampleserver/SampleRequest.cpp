#include "tools/sampleserver/SampleRequest.h"

namespace sampleserver {

namespace {
std::string firstValue(const platform::QueryPairs& pairs, std::string_view name)
{
    for (const auto& [key, value] : pairs) {
        if (key == name)
            return value;
    }
    return {};
}
}

std::string SampleRequest::queryValue(std::string_view name) const { return firstValue(queryPairs, name); }

std::string SampleRequest::formValue(std::string_view name) const { return firstValue(formPairs, name); }

} // namespace sampleserver

namespace sampleserver {

const SampleRequest::Part* SampleRequest::part(std::string_view name) const
{
    for (const auto& each : parts) {
        if (each.name == name)
            return &each;
    }
    return nullptr;
}

} // namespace sampleserver
