#include "platform/services/GeocoderControl.h"

#include <algorithm>

namespace platform {

namespace {

// Position of the oldest pending forward request for the text, or the end.
size_t findAddress(const std::vector<Geocoder::Request>& requests, const std::string& addressString)
{
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const Geocoder::Request& request) {
        return request.kind == Geocoder::Request::Kind::Forward && request.addressString == addressString;
    });
    return static_cast<size_t>(found - requests.begin());
}

} // namespace

std::vector<Geocoder::Request> GeocoderControl::pendingRequests() const
{
    std::vector<Geocoder::Request> requests;
    for (const auto& pending : Geocoder::pending())
        requests.push_back(pending.request);
    return requests;
}

bool GeocoderControl::answer(size_t index, std::vector<Placemark> placemarks)
{
    if (index >= Geocoder::pending().size())
        return false;
    Geocoder::finish(index, std::move(placemarks), std::nullopt);
    return true;
}

bool GeocoderControl::fail(size_t index, LocationError error)
{
    if (index >= Geocoder::pending().size())
        return false;
    Geocoder::finish(index, {}, std::move(error));
    return true;
}

bool GeocoderControl::answerAddress(const std::string& addressString, std::vector<Placemark> placemarks)
{
    return answer(findAddress(pendingRequests(), addressString), std::move(placemarks));
}

bool GeocoderControl::failAddress(const std::string& addressString, LocationError error)
{
    return fail(findAddress(pendingRequests(), addressString), std::move(error));
}

} // namespace platform
